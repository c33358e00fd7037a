import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The portals' gold pill: near-black icon and label on the gold gradient.
TavButtonBase {
    id: control
    property string label
    property string iconName
    property bool fullWidth: false

    leftPadding: 20
    rightPadding: 20
    topPadding: 12
    bottomPadding: 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Layout.fillWidth: fullWidth
    text: label

    background: TavGradientRect {
        radius: height / 2
        gradient: TavTheme.goldGradient
        opacity: control.down ? 0.85 : 1
        TavRipple {
            control: control
            anchors.fill: parent
            clipRadius: height / 2
        }
    }
    contentItem: TavButtonContent {
        iconName: control.iconName
        iconSize: 15
        iconColor: Qt.rgba(0, 0, 0, 0.87)
        gap: 8
        label: control.label
        labelSize: 13
        labelWeight: Font.DemiBold
        labelColor: Qt.rgba(0, 0, 0, 0.87)
    }
}
