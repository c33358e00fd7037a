import QtQuick
import Testavia.Design

// A round icon button of the headers. It has no text of its own: its tooltip
// is its accessible name, and shows on hover and on keyboard focus.
TavButtonBase {
    id: control
    property string iconName
    property real iconSize: 20
    property color iconColor: TavTheme.palette.textSecondary
    property string tooltip

    implicitWidth: 40
    implicitHeight: 40
    focusOffset: 2
    Accessible.name: tooltip

    background: Rectangle {
        radius: width / 2
        color: control.down ? TavTheme.alpha(TavTheme.palette.gold, 0.18)
             : control.hovered ? TavTheme.palette.goldTint : "transparent"
    }
    contentItem: Item {
        TavIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.iconColor
        }
    }
    // Whether the tooltip shows; it is built the first time it does.
    readonly property bool tooltipShown: (control.hovered || control.visualFocus) && control.tooltip !== ""
    readonly property var tooltipItem: tooltipOnDemand.item
    TavToolTipOnDemand {
        id: tooltipOnDemand
        control: control
        text: control.tooltip
        shown: control.tooltipShown
    }
}
