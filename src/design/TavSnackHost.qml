import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The notice on screen from the snack-bar messenger (TavSnacks), at the foot
// of whatever the root view shows: a title in semibold over an optional
// smaller body, plain text, aligned to the reading edge. The root view mounts
// it once, above both page frames; it takes no input and no space.
Item {
    id: host
    objectName: "tavSnackHost"

    property bool reducedMotion: TavTheme.reduceMotion

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: bar.height + 24
    z: 1000

    Rectangle {
        id: bar
        objectName: "tavSnackBar"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: Math.min(560, host.width - 32)
        height: column.implicitHeight + 28
        radius: 12
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.border
        visible: opacity > 0
        opacity: TavSnacks.showing ? 1 : 0
        Behavior on opacity {
            enabled: !host.reducedMotion
            NumberAnimation { duration: 150 }
        }

        Accessible.role: Accessible.AlertMessage
        Accessible.name: TavSnacks.body === "" ? TavSnacks.title : TavSnacks.title + ". " + TavSnacks.body

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 2
            Text {
                objectName: "tavSnackTitle"
                Layout.fillWidth: true
                text: TavSnacks.title
                visible: text !== ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: TavTheme.palette.text
            }
            Text {
                objectName: "tavSnackBody"
                Layout.fillWidth: true
                text: TavSnacks.body
                visible: text !== ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 12
                color: TavTheme.palette.textSecondary
            }
        }
    }
}
