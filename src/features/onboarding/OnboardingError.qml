import QtQuick
import QtQuick.Layouts
import Testavia.Design

// A danger banner with a warning icon and the message, which wraps. It stands
// 16 below what precedes it.
Item {
    id: banner
    objectName: "onboardingError"
    property string message

    implicitWidth: 240
    implicitHeight: box.height + 16
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    Rectangle {
        id: box
        y: 16
        width: parent.width
        height: row.implicitHeight + 24
        radius: 12
        color: TavTheme.palette.dangerTint
        border.width: 1
        border.color: TavTheme.palette.dangerBorder

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            TavIcon {
                Layout.alignment: Qt.AlignTop
                name: "error_outline"
                size: 18
                color: TavTheme.palette.danger
            }
            Text {
                objectName: "onboardingErrorText"
                Layout.fillWidth: true
                text: banner.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 14
                color: TavTheme.palette.danger
            }
        }
    }
}
