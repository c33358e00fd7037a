import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia

// Shown until the routed application takes the root's place: proves that the
// module, its messages and the settings are in place.
Page {
    id: page
    objectName: "startPage"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            objectName: "startPageTitle"
            Layout.alignment: Qt.AlignHCenter
            text: L10n.tr.appTitle
            textFormat: Text.PlainText
            font.pixelSize: 44
            font.weight: Font.DemiBold
        }
        Label {
            objectName: "startPageTagline"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: page.width - 64
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: L10n.tr.startPageTagline
            textFormat: Text.PlainText
            font.pixelSize: 18
            opacity: 0.8
        }
    }
}
