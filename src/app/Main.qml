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
    width: 1280
    height: 900
    visible: true
    title: L10n.tr.appTitle

    // The path to open first; "/" when empty, which the router's redirect
    // turns into onboarding, the vault or sign-in.
    property string initialRoute: ""
    // Turns the page fades off.
    property bool reducedMotion: false

    readonly property color themeBackground: Prefs.dark ? "#060E1E" : "#F0EDE6"
    readonly property color gold: Prefs.dark ? "#C9A35C" : "#B8975C"

    locale: Qt.locale(L10n.language)
    color: animatedBackground
    property color animatedBackground: themeBackground
    Behavior on animatedBackground {
        ColorAnimation { duration: 200; easing.type: Easing.Linear }
    }

    Material.theme: Prefs.dark ? Material.Dark : Material.Light
    Material.background: animatedBackground
    Material.accent: gold
    Material.primary: gold

    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    RouterView {
        id: routerView
        objectName: "routerView"
        anchors.fill: parent
        reducedMotion: window.reducedMotion
    }

    Component.onCompleted: Router.go(initialRoute !== "" ? initialRoute : "/")
}
