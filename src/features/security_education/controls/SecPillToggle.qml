import QtQuick
import Testavia.Design

// An outlined pill that opens and closes something: "−" while open, "+"
// while closed, then the label. A tap emits clicked; the caller flips its
// own flag.
TavButtonBase {
    id: control
    property string label
    property bool open: false

    leftPadding: 14
    rightPadding: 16
    topPadding: 7
    bottomPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    text: label
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: open

    background: Rectangle {
        radius: height / 2
        color: control.hovered ? TavTheme.palette.goldTint : "transparent"
        border.width: 1
        border.color: control.open || control.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.6)
                                                      : TavTheme.palette.border
    }
    contentItem: Row {
        spacing: 8
        Text {
            objectName: "secPillToggleSign"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: control.open ? "\u2212" : "+"
            font.family: TavTheme.monoFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: TavTheme.palette.gold
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: control.label
            font.pixelSize: 13
            font.weight: Font.Medium
            color: TavTheme.palette.text
        }
    }
}
