import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// One side of a demonstration: the device (gold outline, label in the
// secondary gold) or, with `server`, our server (plain outline, label in the
// secondary text colour). The caller passes the label in normal case.
Rectangle {
    id: card
    property string label
    property string note
    property bool server: false

    implicitHeight: body.implicitHeight + 36
    radius: 14
    color: TavTheme.palette.card
    border.width: 1
    border.color: server ? TavTheme.palette.border : TavTheme.alpha(TavTheme.palette.gold, 0.3)

    ColumnLayout {
        id: body
        x: 18
        y: 18
        width: card.width - 36
        spacing: 8
        Text {
            objectName: "secSideCardLabel"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: card.label.toUpperCase()
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font.family: TavTheme.monoFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: L10n.rtl ? 0 : 1.6
            color: card.server ? TavTheme.palette.textSecondary : TavTheme.palette.goldSecondary
        }
        Text {
            objectName: "secSideCardNote"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: card.note
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 14
            color: TavTheme.palette.text
        }
    }
}
