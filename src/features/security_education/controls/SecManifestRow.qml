import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// A label in gold monospace in a column 92 wide, then its text wrapping
// beside it. The caller passes the label in capitals.
RowLayout {
    id: row
    property string label
    property string text

    spacing: 12

    Text {
        Layout.preferredWidth: 92
        Layout.maximumWidth: 92
        Layout.alignment: Qt.AlignTop
        textFormat: Text.PlainText
        text: row.label
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.family: TavTheme.monoFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: L10n.rtl ? 0 : 1.4
        topPadding: 3
        color: TavTheme.palette.gold
    }
    Text {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        textFormat: Text.PlainText
        text: row.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 14
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.35
        color: TavTheme.palette.textSecondary
    }
}
