#pragma once

#include "core/tav_exception.h"

#include <QString>

#include <memory>
#include <optional>

class QMimeData;

namespace tav {

// The clipboard could not be read or written.
using ClipboardException = NamedException<"ClipboardException">;

// The system clipboard, as a seam: the scope's options carry the one in use,
// and a test gives its own.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The plain text on the clipboard; nothing when it holds no text. Throws
    // ClipboardException when it cannot be read.
    virtual std::optional<QString> readText() = 0;
    // Replaces the whole content. Throws ClipboardException when it cannot be
    // written.
    virtual void setMimeData(std::unique_ptr<QMimeData> data) = 0;
};

// The clipboard of the running QGuiApplication.
class SystemClipboard final : public Clipboard {
public:
    std::optional<QString> readText() override;
    void setMimeData(std::unique_ptr<QMimeData> data) override;
};

// A secret as it goes on the clipboard: the plain text, unchanged, and the
// markers by which the platform's clipboard managers and clipboard history
// leave it unrecorded (on Windows the formats that exclude content from
// clipboard monitors, from the history and from cloud upload; elsewhere the
// password-manager hint that KDE's clipboard honours).
std::unique_ptr<QMimeData> secretMimeData(const QString& text);

} // namespace tav
