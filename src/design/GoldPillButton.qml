import QtQuick
import Testavia.Design

// The compact gold button of forms and dialogs. Disabled the whole button is
// drawn at opacity 0.6 and does nothing.
TavButtonBase {
    id: control
    property string label
    property string iconName

    opacity: enabled ? 1 : 0.6
    leftPadding: 20
    rightPadding: 20
    topPadding: 10
    bottomPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: DesignRules.compactButtonHeight
    text: label
    Accessible.name: label

    background: Item {
        TavGradientRect {
            anchors.fill: parent
            radius: height / 2
            gradient: TavTheme.goldPillGradient
        }
        TavRipple {
            control: control
            clipRadius: height / 2
            color: TavTheme.alpha(TavTheme.palette.shade, 0.12)
        }
    }
    contentItem: TavButtonContent {
        iconName: control.iconName
        iconSize: 16
        iconColor: TavTheme.palette.inkOnGold
        gap: 8
        label: control.label
        labelSize: 14
        labelWeight: Font.DemiBold
        labelColor: TavTheme.palette.inkOnGold
    }
}
