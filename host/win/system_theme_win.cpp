/*
 * Reads the per-user app mode from the registry afresh on each call and sets two compositor
 * attributes of a window: its dark title bar and its cloaking.
 */
#ifdef _WIN32

#include "host/win/system_theme_win.h"

#include "host/system_theme.h"

#include <dwmapi.h>

namespace testavia {

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";
// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers do not name.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

} // namespace

std::optional<std::uint32_t> ReadAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // The type filter makes a value that is not a DWORD fail just as a missing one does, so both
    // give no answer.
    if (::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme, RRF_RT_REG_DWORD, nullptr, &value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void ApplySystemTheme(HWND window)
{
    const std::optional<bool> dark = DarkTitleBarFor(ReadAppsUseLightTheme());
    if (!dark)
        return;
    // The attribute is read as a four-byte BOOL, so a C++ bool must not be passed directly.
    const BOOL enable = *dark ? TRUE : FALSE;
    (void)::DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enable, sizeof enable);
}

void SetCloaked(HWND window, bool cloaked)
{
    const BOOL value = cloaked ? TRUE : FALSE;
    (void)::DwmSetWindowAttribute(window, DWMWA_CLOAK, &value, sizeof value);
}

} // namespace testavia

#endif // _WIN32
