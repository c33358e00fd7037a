#pragma once

#include "core/clock.h"

#include <QString>

#include <chrono>
#include <memory>

namespace tav {

class Clipboard;
class ScopeRegistry;

// Copies a secret (the recovery phrase, a code) so that it does not linger:
// the clipboard is emptied 60 seconds later if it still holds exactly that text.
class SecretClipboard {
public:
    static constexpr std::chrono::seconds clearAfter{60};

    SecretClipboard(Clipboard& clipboard, Clock& clock) : m_clipboard(clipboard), m_clock(clock) {}
    // Over the scope's clipboard and clock.
    explicit SecretClipboard(ScopeRegistry& scope);

    // Puts text on the clipboard now, as plain text with the markers of
    // secretMimeData(), and starts the one-shot timer that clears it. The timer
    // belongs to the caller, who may cancel it to keep the text; nothing here
    // cancels it. Throws ClipboardException, starting no timer, when the
    // clipboard cannot be written.
    std::shared_ptr<ClockTimer> copyWithAutoClear(const QString& text);

private:
    Clipboard& m_clipboard;
    Clock& m_clock;
};

} // namespace tav
