import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// The panel of an empty list: the caller's message centred in a faint gold
// panel inside a dashed gold outline.
DottedBorderBox {
    id: root
    default property alias content: holder.data

    color: TavTheme.alpha(TavTheme.palette.gold, 0.32)
    radius: 18
    dashLength: 6
    gap: 4
    strokeWidth: 1

    T.Pane {
        anchors.fill: parent
        padding: 32
        implicitWidth: holder.implicitWidth + leftPadding + rightPadding
        implicitHeight: holder.implicitHeight + topPadding + bottomPadding
        background: Rectangle {
            radius: 18
            color: TavTheme.alpha(TavTheme.palette.gold, 0.04)
        }
        Item {
            anchors.fill: parent
            Item {
                id: holder
                anchors.centerIn: parent
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
                width: implicitWidth
                height: implicitHeight
            }
        }
    }
}
