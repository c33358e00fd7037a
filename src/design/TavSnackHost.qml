// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The notice on screen from the snack-bar messenger (TavSnacks), at the foot
// of whatever the root view shows: a title in semibold over an optional
// smaller body, plain text, aligned to the reading edge. The root view mounts
// it once, above both page frames; it takes no input and no space. The bar is
// built with the first notice and kept, so a start without one lays out no
// text for it.
Item {
    id: host
    objectName: "tavSnackHost"

    property bool reducedMotion: TavTheme.reduceMotion

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: barLoader.height + 24
    z: 1000

    Loader {
        id: barLoader
        anchors.horizontalCenter: parent.horizontalCenter
        active: TavSnacks.showing
        sourceComponent: bar
        // Once built, the bar stays, to fade out and to show the next notice.
        onLoaded: active = true
    }

    Component {
        id: bar

        Rectangle {
            id: barRect
            objectName: "tavSnackBar"
            width: Math.min(560, host.width - 32)
            height: column.implicitHeight + 28
            radius: 12
            color: TavTheme.palette.surfaceRaised
            border.width: 1
            border.color: TavTheme.palette.border
            visible: opacity > 0
            // Built with its first notice: it fades in from nothing.
            opacity: 0
            Component.onCompleted: opacity = Qt.binding(() => TavSnacks.showing ? 1 : 0)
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
}
