import QtQuick
import Testavia.Design

// The secondary action: a transparent pill with a hairline border that fills
// with gold tint on hover. Disabled it is drawn at half opacity.
TavButtonBase {
    id: control
    property string label
    property string iconName

    opacity: enabled ? 1 : 0.5
    leftPadding: 24
    rightPadding: 24
    topPadding: 14
    bottomPadding: 14
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: DesignRules.buttonHeight
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: height / 2
        color: control.hovered ? TavTheme.palette.goldTint : "transparent"
        border.width: 1
        border.color: control.hovered ? TavTheme.palette.borderActive : TavTheme.palette.border
        Behavior on color { ColorAnimation { duration: TavTheme.duration(200) } }
        Behavior on border.color { ColorAnimation { duration: TavTheme.duration(200) } }
    }
    contentItem: TavButtonContent {
        iconName: control.iconName
        iconSize: 18
        iconColor: TavTheme.palette.gold
        gap: 8
        label: control.label
        labelSize: 15
        labelWeight: Font.DemiBold
        labelColor: TavTheme.palette.text
    }
}
