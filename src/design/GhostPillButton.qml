import QtQuick
import QtQuick.Controls.Material
import Testavia.Design

// The compact outlined button of forms and dialogs. Disabled it looks the
// same but does nothing, and the Tab key passes it by.
TavButtonBase {
    id: control
    property string label
    property string iconName

    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: DesignRules.compactButtonHeight
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: TavTheme.palette.border
        TavRipple {
            control: control
            clipRadius: height / 2
            pressed: control.pressed && control.enabled
            shown: control.enabled && control.down
            color: control.Material.rippleColor
        }
    }
    contentItem: TavButtonContent {
        iconName: control.iconName
        iconSize: 14
        iconColor: TavTheme.palette.textSecondary
        gap: 6
        label: control.label
        labelSize: 14
        labelWeight: Font.Normal
        labelColor: TavTheme.palette.textSecondary
    }
}
