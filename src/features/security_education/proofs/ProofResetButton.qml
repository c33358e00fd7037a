import QtQuick
import Testavia.Design
import Testavia.L10n

// A proof's reset: outlined, a replay icon and the label in capitals; always
// enabled. A tap emits clicked.
TavButtonBase {
    id: button
    objectName: "proofResetButton"
    required property string label

    readonly property var pal: TavTheme.palette

    leftPadding: 14
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
    focusRadius: 2
    text: button.label
    Accessible.name: button.label

    background: Rectangle {
        radius: 2
        color: button.hovered ? button.pal.goldTint : "transparent"
        border.width: 1
        border.color: button.pal.border
    }
    contentItem: Row {
        spacing: 8
        TavIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "replay"
            size: 15
            color: button.pal.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: button.label.toUpperCase()
            font.family: TavTheme.monoFamily
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: L10n.rtl ? 0 : 1.8
            color: button.pal.textSecondary
        }
    }
}
