import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The primary call to action: a gold pill, its icon before the label or, with
// iconAtEnd, after it. Disabled it is drawn at half opacity and ignores
// presses.
TavButtonBase {
    id: control
    property string label
    property string iconName
    property bool iconAtEnd: false
    property bool fullWidth: false

    readonly property bool emphasised: hovered && !TavTheme.reduceMotion
    property real hoverProgress: emphasised ? 1 : 0
    Behavior on hoverProgress {
        NumberAnimation { duration: TavTheme.duration(200); easing.type: Easing.OutQuad }
    }

    opacity: enabled ? 1 : 0.5
    leftPadding: 24
    rightPadding: 24
    topPadding: 14
    bottomPadding: 14
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: DesignRules.buttonHeight
    width: fullWidth && parent ? parent.width : implicitWidth
    Layout.fillWidth: fullWidth
    text: label
    Accessible.name: label

    background: Item {
        TavShadow {
            anchors.fill: parent
            anchors.margins: -extent
            radius: height / 2
            progress: control.hoverProgress
            restShadows: [{ color: TavTheme.alpha(TavTheme.palette.gold, 0.28), x: 0, y: 6, blur: 14, spread: 0 }]
            liftedShadows: [{ color: TavTheme.alpha(TavTheme.palette.gold, 0.45), x: 0, y: 6, blur: 24, spread: 0 }]
        }
        TavGradientRect {
            anchors.fill: parent
            radius: height / 2
            gradient: TavTheme.goldCtaGradient
        }
    }
    contentItem: TavButtonContent {
        iconName: control.iconName
        iconAtEnd: control.iconAtEnd
        iconSize: 18
        iconColor: TavTheme.onGold
        gap: 8
        label: control.label
        labelSize: 15
        labelWeight: Font.Bold
        letterSpacing: 0.2
        labelColor: TavTheme.onGold
    }
}
