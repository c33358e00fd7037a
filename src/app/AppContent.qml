import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia
import Testavia.Design
import Testavia.L10n

// Everything the window shows: the routed pages and the notices above them,
// with the language's locale and mirroring and the theme's palette for the
// controls inside. The controls inherit all three from this root.
Control {
    id: content

    // Turns the page fades off; the window passes its own.
    property bool reducedMotion: TavTheme.reduceMotion

    padding: 0
    locale: Qt.locale(L10n.locale)
    // The toolkit's theme from the palette of the theme mode, which swaps
    // half-way through its 200 ms change.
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
        reducedMotion: content.reducedMotion
    }

    // The one place short notices show, above both page frames.
    TavSnackHost {
        reducedMotion: content.reducedMotion
    }
}
