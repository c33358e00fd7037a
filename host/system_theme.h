#pragma once

// How the window's title bar follows the system's app mode. The rule is plain
// C++; Windows reads the value and applies the answer (win/system_theme_win.h).

#include <cstdint>
#include <optional>

namespace testavia {

// Whether the title bar should be dark, given the per-user value
// "AppsUseLightTheme": dark for 0, light for any other value, and no answer
// (leave the title bar as it is) when the value could not be read.
constexpr std::optional<bool> DarkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

} // namespace testavia
