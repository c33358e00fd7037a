#include "platform/secret_display/secret_clipboard.h"

#include "core/scope_registry.h"
#include "platform/secret_display/clipboard.h"

#include <QMimeData>

namespace tav {

namespace {

// Empties the clipboard if it still holds exactly text: something else there
// was copied by the user and stays. A clipboard that cannot be read is
// emptied anyway; a failure to empty it is ignored. Nothing is thrown.
void clearIfStillOurs(Clipboard& clipboard, const QString& text)
{
    try {
        const std::optional<QString> current = clipboard.readText();
        if (!current || *current != text)
            return;
    } catch (...) {
    }
    try {
        auto empty = std::make_unique<QMimeData>();
        empty->setText(QString());
        clipboard.setMimeData(std::move(empty));
    } catch (...) {
    }
}

} // namespace

SecretClipboard::SecretClipboard(ScopeRegistry& scope) : SecretClipboard(scope.get<Clipboard>(), scope.get<Clock>()) {}

std::shared_ptr<ClockTimer> SecretClipboard::copyWithAutoClear(const QString& text)
{
    m_clipboard.setMimeData(secretMimeData(text));
    Clipboard& clipboard = m_clipboard;
    return m_clock.startSingleShot(clearAfter, [&clipboard, text] { clearIfStillOurs(clipboard, text); });
}

} // namespace tav
