import QtQuick
import Testavia.Design
import Testavia.L10n

// A rounded pill on a gold tint with a gold outline at 45 %: its label on
// one line, cut with an ellipsis, and an arrow pointing the way the text
// reads. A tap emits clicked.
TavButtonBase {
    id: control
    property string label

    leftPadding: 18
    rightPadding: 18
    topPadding: 10
    bottomPadding: 10
    implicitWidth: pillLabel.implicitWidth + arrow.implicitWidth + 10 + leftPadding + rightPadding
    implicitHeight: Math.max(40, pillLabel.implicitHeight + topPadding + bottomPadding)
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: height / 2
        color: TavTheme.palette.goldTint
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, control.hovered ? 0.8 : 0.45)
    }
    contentItem: Row {
        spacing: 10
        Text {
            id: pillLabel
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, control.availableWidth - arrow.implicitWidth - 10))
            textFormat: Text.PlainText
            text: control.label
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: TavTheme.monoFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.letterSpacing: L10n.rtl ? 0 : 1.2
            color: TavTheme.palette.gold
        }
        Text {
            id: arrow
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: L10n.forwardArrow
            font.pixelSize: 14
            color: TavTheme.palette.gold
        }
    }
}
