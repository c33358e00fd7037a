import QtQuick
import QtQuick.Controls.Material
import Testavia.Design

// The controls' Material theme on `target` (the window's content), from the
// palette of the theme mode, which swaps half-way through its 200 ms change;
// the controls inside inherit it. Its own file, loaded by address: importing
// the style compiles the controls' module, which the start page does without.
Item {
    id: theme
    property Item target: null

    Binding {
        target: theme.target
        property: "Material.theme"
        value: TavTheme.dark ? Material.Dark : Material.Light
    }
    Binding {
        target: theme.target
        property: "Material.background"
        value: TavTheme.roles.scaffoldBackground
    }
    Binding {
        target: theme.target
        property: "Material.foreground"
        value: TavTheme.roles.onSurface
    }
    Binding {
        target: theme.target
        property: "Material.accent"
        value: TavTheme.roles.primary
    }
    Binding {
        target: theme.target
        property: "Material.primary"
        value: TavTheme.roles.primary
    }
}
