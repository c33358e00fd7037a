import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design

// What a page shows in place of its body while it loads or after it failed
// to: a spinner, or the failure's message, centred in the page.
Item {
    id: root
    property bool loading: false
    property bool failed: false
    property string errorText
    property color errorColor: TavTheme.palette.danger
    // The objectNames of the spinner and the message, for tests that find them.
    property alias loadingObjectName: spinner.objectName
    property alias errorObjectName: message.objectName

    anchors.fill: parent

    BusyIndicator {
        id: spinner
        anchors.centerIn: parent
        visible: root.loading
        running: visible
        Material.accent: TavTheme.palette.gold
    }
    Text {
        id: message
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        visible: root.failed
        text: root.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 14
        color: root.errorColor
    }
}
