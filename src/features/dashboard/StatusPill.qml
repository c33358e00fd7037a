import QtQuick
import Testavia.Design

// A completed state: a small icon and an upper-cased word in green on a
// fully rounded pill with a light green fill and border.
Rectangle {
    id: pill
    property string text
    property string icon: "circle"
    readonly property color green: TavTheme.palette.success

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 28
    radius: height / 2
    color: Qt.rgba(green.r, green.g, green.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(green.r, green.g, green.b, 0.40)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        TavIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.icon
            size: 12
            color: pill.green
        }
        TavLabel {
            objectName: "statusPillText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text.toUpperCase()
            textFormat: Text.PlainText
            color: pill.green
            textStyle: TavTheme.textTheme.caption.semibold
            font.letterSpacing: 0.6
        }
    }
}
