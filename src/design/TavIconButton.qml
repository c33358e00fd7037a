import QtQuick
import QtQuick.Templates as T
import Testavia

// A round icon button of the headers, with the theme's tooltip.
T.AbstractButton {
    id: control
    property string iconName
    property real iconSize: 20
    property color iconColor: TavTheme.palette.textSecondary
    property string tooltip

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    HoverHandler {
        enabled: control.enabled
        cursorShape: Qt.PointingHandCursor
    }
    background: Rectangle {
        radius: width / 2
        color: control.down ? TavTheme.alpha(TavTheme.palette.gold, 0.18)
             : (control.hovered || control.visualFocus) ? TavTheme.palette.goldTint : "transparent"
    }
    contentItem: Item {
        TavIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.iconColor
        }
    }
    TavToolTip {
        text: control.tooltip
        visible: control.hovered && control.tooltip !== ""
    }
}
