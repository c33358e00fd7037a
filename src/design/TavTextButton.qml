import QtQuick
import Testavia.Design

// A plain text button, as in dialog actions.
TavButtonBase {
    id: control
    property string label
    property color labelColor: TavTheme.palette.gold
    property int labelWeight: Font.Medium

    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    focusRadius: 20
    focusOffset: 2
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: 20
        color: control.hovered ? TavTheme.alpha(control.labelColor, 0.08) : "transparent"
        TavRipple {
            control: control
            clipRadius: 20
            color: TavTheme.alpha(control.labelColor, 0.16)
        }
    }
    contentItem: Text {
        text: control.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 14
        font.weight: control.labelWeight
        color: control.labelColor
    }
}
