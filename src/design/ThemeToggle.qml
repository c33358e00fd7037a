import QtQuick
import Testavia.L10n
import Testavia.Prefs

// Moves the theme mode dark -> light -> system -> dark; its icon shows the
// current mode (a sun while dark, a moon while light, automatic for system).
TavIconButton {
    id: toggle
    objectName: "themeToggle"
    iconName: Prefs.themeMode === ThemeMode.Dark ? "light_mode"
            : Prefs.themeMode === ThemeMode.Light ? "dark_mode" : "brightness_auto"
    tooltip: L10n.tr.themeToggleTooltip
    onClicked: Prefs.toggleThemeMode()
}
