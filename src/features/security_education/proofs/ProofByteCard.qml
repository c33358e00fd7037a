import QtQuick
import Testavia.Design
import Testavia.Features.SecurityEducation
import Testavia.L10n

// One labelled value of a proof: the label in capitals with the tone's pill
// at the end of the row, the value in monospace under it, then the footnote
// when there is one. The value is in the danger colour when alert, else in
// the secondary gold for a safe tone, else in the secondary text colour.
Rectangle {
    id: card
    objectName: "proofByteCard"
    required property string label
    required property string value
    required property int tone
    required property string pillText
    property string footnote: ""
    required property bool alert

    readonly property var pal: TavTheme.palette

    implicitHeight: body.implicitHeight + 24
    radius: 2
    color: TavTheme.alpha(pal.background, 0.4)
    border.width: 1
    border.color: pal.border

    Column {
        id: body
        x: 12
        y: 12
        width: card.width - 24
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(labelText.implicitHeight, pill.implicitHeight)
            Text {
                id: labelText
                anchors.left: parent.left
                anchors.right: pill.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: card.label.toUpperCase()
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.family: TavTheme.monoFamily
                font.pixelSize: 10
                font.letterSpacing: L10n.rtl ? 0 : 1.6
                color: card.pal.textMuted
            }
            ProofPill {
                id: pill
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                tone: card.tone
                text: card.pillText
            }
        }
        Text {
            objectName: "proofByteCardValue"
            width: parent.width
            textFormat: Text.PlainText
            text: card.value
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignLeft
            font.family: TavTheme.monoFamily
            font.pixelSize: 13
            color: ProofLooks.byteValue(card.alert, card.tone, card.pal)
        }
        Text {
            objectName: "proofByteCardFootnote"
            visible: card.footnote !== ""
            width: parent.width
            textFormat: Text.PlainText
            text: card.footnote
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 11
            color: card.pal.textMuted
        }
    }
}
