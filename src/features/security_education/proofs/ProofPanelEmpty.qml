import QtQuick
import Testavia.Design

// What a party panel shows before the proof has given that party anything:
// the text centred in the serif italic, at least 110 high.
Item {
    id: empty
    objectName: "proofPanelEmpty"
    required property string text

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(110, label.implicitHeight + 24)

    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width
        textFormat: Text.PlainText
        text: empty.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: TavTheme.serifFamily
        font.italic: true
        font.pixelSize: 15
        color: TavTheme.palette.textMuted
    }
}
