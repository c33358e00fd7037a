import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia

// The root of the routed application: the UI language follows the language
// code that leads the page's path (the router sets it; the stored language is
// left alone), Arabic mirrors the whole window, and the theme mode comes from
// the preference with a 200 ms change. Neither a change of theme nor one of
// language rebuilds a page.
ApplicationWindow {
    id: window
    objectName: "rootWindow"
    // At 10, 10 with 1280 by 720 logical pixels; Qt scales them per monitor.
    x: 10
    y: 10
    width: 1280
    height: 720
    visible: true
    title: L10n.tr.appTitle

    // The path to open first; "/" when empty, which the router's redirect
    // turns into onboarding, the vault or sign-in.
    property string initialRoute: ""
    // Turns the page fades off; follows the design system's switch.
    property bool reducedMotion: TavTheme.reduceMotion

    locale: Qt.locale(L10n.locale)
    // The toolkit's theme from the palette of the theme mode, which swaps
    // half-way through its 200 ms change.
    color: TavTheme.roles.scaffoldBackground
    Material.theme: TavTheme.dark ? Material.Dark : Material.Light
    Material.background: TavTheme.roles.scaffoldBackground
    Material.foreground: TavTheme.roles.onSurface
    Material.accent: TavTheme.roles.primary
    Material.primary: TavTheme.roles.primary

    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    RouterView {
        id: routerView
        objectName: "routerView"
        anchors.fill: parent
        reducedMotion: window.reducedMotion
    }

    // The one place short notices show, above both page frames.
    TavSnackHost {
        reducedMotion: window.reducedMotion
    }

    Component.onCompleted: Router.go(initialRoute !== "" ? initialRoute : "/")
}
