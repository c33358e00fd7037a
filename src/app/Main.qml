import QtQuick
import Testavia
import Testavia.Design
import Testavia.L10n

// The root of the routed application: the UI language follows the language
// code that leads the page's path (the router sets it; the stored language is
// left alone), Arabic mirrors the whole window, and the theme mode comes from
// the preference with a 200 ms change. Neither a change of theme nor one of
// language rebuilds a page.
//
// The window itself is only its backdrop; what it shows is built by the
// content loader, at once, or, when start-up asks for it, once the window has
// shown its first frame.
Window {
    id: window
    objectName: "rootWindow"
    // At 10, 10 with 1280 by 720 logical pixels; Qt scales them per monitor.
    x: 10
    y: 10
    width: 1280
    height: 720
    visible: true
    title: L10n.appTitle
    color: TavTheme.roles.scaffoldBackground

    // The path to open first; "/" when empty, which the router's redirect
    // turns into onboarding, the vault or sign-in.
    property string initialRoute: ""
    // Turns the page fades off; follows the design system's switch.
    property bool reducedMotion: TavTheme.reduceMotion
    // False builds the window without its content; it is built when this
    // turns true.
    property bool contentActive: true
    // False leaves the controls' theme off the content (nothing on the
    // start path uses the styled controls); it is applied when this turns true.
    property bool controlsThemeActive: true
    // Whether the content is built (false while inactive or when it failed).
    readonly property bool contentReady: content.status === Loader.Ready

    Loader {
        id: content
        objectName: "appContent"
        anchors.fill: parent
        active: window.contentActive
        // By address, so that the window's own load does not load the
        // content's types.
        source: "AppContent.qml"
        onLoaded: {
            Router.go(window.initialRoute !== "" ? window.initialRoute : "/");
            // The start page is on; it showed without a fade, those after fade in.
            item.pageFades = true;
        }
    }
    Binding {
        target: content.item
        property: "reducedMotion"
        value: window.reducedMotion
        when: content.item !== null
    }
    Binding {
        target: content.item
        property: "controlsTheme"
        value: window.controlsThemeActive
        when: content.item !== null
    }
}
