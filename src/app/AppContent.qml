import QtQuick
import QtQuick.Templates as T
import Testavia
import Testavia.Design
import Testavia.L10n

// Everything the window shows: the routed pages and the notices above them,
// with the language's locale and mirroring and the theme's palette for the
// controls inside. The controls inherit all three from this root.
T.Control {
    id: content

    // Turns the page fades off; the window passes its own.
    property bool reducedMotion: TavTheme.reduceMotion
    // Whether the controls' theme is applied; the window turns it on, at
    // start-up once the first page is on screen, as no page on the start path
    // uses the styled controls. Off until then: a binding set from outside
    // lands only after this item is complete, and the theme's loader would
    // otherwise load the style while the start page is being built.
    property bool controlsTheme: false
    // False while the start page is built, which shows at once; the window
    // turns it on once it is, and the pages after it fade in.
    property bool pageFades: false

    padding: 0
    locale: Qt.locale(L10n.locale) // qmllint disable type

    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    RouterView {
        id: routerView
        objectName: "routerView"
        anchors.fill: parent
        reducedMotion: content.reducedMotion
        fades: content.pageFades
    }

    // The one place short notices show, above both page frames.
    TavSnackHost {
        reducedMotion: content.reducedMotion
    }

    // By address, so that the content's own load does not import the style.
    Loader {
        objectName: "controlsTheme"
        active: content.controlsTheme
        source: "ControlsTheme.qml"
        onLoaded: item.target = content
    }
}
