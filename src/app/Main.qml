import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia

ApplicationWindow {
    id: window
    objectName: "rootWindow"
    width: 1280
    height: 900
    visible: true
    title: L10n.tr.appTitle

    // The path to open first; the router takes it once it exists.
    property string initialRoute: ""

    Material.theme: Prefs.dark ? Material.Dark : Material.Light
    Material.accent: "#C9A227"

    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    StartPage {
        anchors.fill: parent
    }
}
