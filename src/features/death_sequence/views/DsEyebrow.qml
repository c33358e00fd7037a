import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// A small heading in capitals (the text is stored in normal case), with an
// optional icon before it.
RowLayout {
    id: eyebrow
    property string text
    property color color: TavTheme.palette.textSecondary
    property string iconName
    property int weight: Font.Bold
    property real tracking: 1.8

    spacing: 6
    TavIcon {
        visible: eyebrow.iconName !== ""
        name: eyebrow.iconName
        size: 11
        color: eyebrow.color
    }
    Text {
        objectName: "dsEyebrowText"
        Layout.fillWidth: true
        text: eyebrow.text.toUpperCase()
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 10
        font.weight: eyebrow.weight
        // Tracking pulls joined scripts apart; Arabic keeps its own spacing.
        font.letterSpacing: L10n.rtl ? 0 : eyebrow.tracking
        color: eyebrow.color
    }
}
