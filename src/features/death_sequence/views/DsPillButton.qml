import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The portals' outlined pill: icon and label in the foreground colour (the
// main text colour unless given), a border of that colour at 40 % (the subtle
// border without one), on the given fill (the card colour unless given).
TavButtonBase {
    id: control
    property string label
    property string iconName
    // Colours, or undefined for the palette's.
    property var foreground: undefined
    property var fill: undefined
    property bool fullWidth: false
    readonly property color ink: foreground !== undefined ? foreground : TavTheme.palette.text
    readonly property color edge: foreground !== undefined ? TavTheme.alpha(foreground, 0.4) : TavTheme.palette.borderSubtle

    leftPadding: 20
    rightPadding: 20
    topPadding: 12
    bottomPadding: 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Layout.fillWidth: fullWidth
    text: label

    background: Rectangle {
        objectName: "dsPillFace"
        radius: height / 2
        color: control.fill !== undefined ? control.fill : TavTheme.palette.card
        border.width: 1
        border.color: control.edge
        TavRipple {
            control: control
            anchors.fill: parent
            clipRadius: height / 2
        }
    }
    contentItem: TavButtonContent {
        iconName: control.iconName
        iconSize: 14
        iconColor: control.ink
        gap: 8
        label: control.label
        labelSize: 13
        labelWeight: Font.DemiBold
        labelColor: control.ink
    }
}
