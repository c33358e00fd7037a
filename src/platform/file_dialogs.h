#pragma once

#include "core/tav_exception.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tav {

// A file dialog that could not be shown.
class FileDialogException : public TavException {
public:
    explicit FileDialogException(const QString& message) : TavException(QStringLiteral("FileDialogException"), message)
    {
    }
};

// The operating system's file dialogs, behind one seam: the application shows
// the platform's own, tests answer with a path or a cancel.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Asks where to save a file of any type, with `suggestedFileName` filled
    // in. The local path chosen, or nothing when the dialog was cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedFileName) = 0;
};

// The FileDialog of QtQuick.Dialogs (the platform's native dialog where there
// is one), shown over the application's window: the focused Qt Quick window,
// else the first visible one, whose engine makes the dialog. Without such a
// window it fails with FileDialogException.
class QuickFileDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedFileName) override;
};

} // namespace tav
