#pragma once

// The title bar's light or dark look on Windows, and hiding a window from the
// screen until it has something to show. No Qt here.

#ifdef _WIN32

#include <windows.h>

#include <cstdint>
#include <optional>

namespace testavia {

// The message a top-level window receives when the system's colourisation
// (and with it the light or dark app mode) changes.
inline constexpr UINT kColourisationChangedMessage = WM_DWMCOLORIZATIONCOLORCHANGED;

// The per-user value "AppsUseLightTheme", or nothing when it cannot be read.
std::optional<std::uint32_t> ReadAppsUseLightTheme();

// Sets the window's immersive dark-mode attribute as DarkTitleBarFor answers
// for the value above; changes nothing when there is no answer.
void ApplySystemTheme(HWND window);

// Cloaks or uncloaks a window: a cloaked window is shown as far as Windows'
// windowing goes, but the desktop compositor draws none of it.
void SetCloaked(HWND window, bool cloaked);

} // namespace testavia

#endif // _WIN32
