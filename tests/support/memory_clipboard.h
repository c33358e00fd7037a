/*
 * Stands in for the clipboard by holding one QMimeData that code under test reads and replaces
 * through the interface. Tests reach around the interface to set contents, inspect them or turn on
 * failures.
 */
#pragma once

#include "platform/secret_display/clipboard.h"

#include <QMimeData>
#include <QStringList>

#include <memory>
#include <optional>

namespace tav::test {

// A clipboard in memory that a test can read, change and make fail.
class MemoryClipboard final : public Clipboard {
public:
    std::optional<QString> readText() override
    {
        if (failReads)
            throw ClipboardException(QStringLiteral("read refused"));
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    }
    void setMimeData(std::unique_ptr<QMimeData> replacement) override
    {
        if (failWrites)
            throw ClipboardException(QStringLiteral("write refused"));
        // A refused write throws before this, so the old contents and the count stay as they were.
        data = std::move(replacement);
        ++writes;
    }

    // What the user copies from elsewhere.
    void copyFromElsewhere(const QString& text)
    {
        // Neither counted as a write nor stopped by failWrites.
        data = std::make_unique<QMimeData>();
        data->setText(text);
    }
    // Ignores failReads, so a test can look even while reads are refused.
    std::optional<QString> text() const
    {
        return data && data->hasText() ? std::optional<QString>(data->text()) : std::nullopt;
    }

    std::unique_ptr<QMimeData> data;
    bool failReads = false;
    bool failWrites = false;
    int writes = 0;
};

} // namespace tav::test
