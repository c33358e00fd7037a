import QtQuick
import Testavia.Design
import Testavia.Features.SecurityEducation
import Testavia.L10n

// One party of a proof (the owner's device, the server, a lawyer, an heir):
// a header row with the icon, the title in the serif over the subtitle in
// capitals and the tone's pill at the end, a line, then the content given as
// children. Alert takes the danger frame over muted; the line and the icon
// follow muted alone.
Rectangle {
    id: frame
    objectName: "proofPanelFrame"
    required property string icon
    required property string title
    required property string subtitle
    required property int tone
    required property string pillText
    required property bool muted
    required property bool alert
    default property alias content: holder.data

    readonly property var pal: TavTheme.palette
    readonly property var look: ProofLooks.frame(frame.muted, frame.alert, frame.pal)

    implicitHeight: header.height + 1 + holder.childrenRect.height + 32
    radius: 2
    color: frame.look.fill
    border.width: 1
    border.color: frame.look.border

    Item {
        id: header
        x: 14
        y: 0
        width: frame.width - 28
        height: Math.max(48, titles.implicitHeight + 22)

        TavIcon {
            id: iconItem
            objectName: "proofPanelFrameIcon"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: frame.icon
            size: 18
            color: frame.look.icon
        }
        Column {
            id: titles
            anchors.left: iconItem.right
            anchors.leftMargin: 10
            anchors.right: pill.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: frame.title
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.family: TavTheme.serifFamily
                font.pixelSize: 16
                color: frame.pal.text
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: frame.subtitle.toUpperCase()
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.family: TavTheme.monoFamily
                font.pixelSize: 9
                font.letterSpacing: L10n.rtl ? 0 : 1.4
                color: frame.pal.textMuted
            }
        }
        ProofPill {
            id: pill
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            tone: frame.tone
            text: frame.pillText
        }
    }
    Rectangle {
        objectName: "proofPanelFrameLine"
        y: header.height
        x: 1
        width: frame.width - 2
        height: 1
        color: frame.look.line
    }
    Item {
        id: holder
        x: 14
        y: header.height + 1 + 16
        width: frame.width - 28
        height: childrenRect.height
    }
}
