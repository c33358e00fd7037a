import QtQuick
import Testavia.Design

// Text in one of the theme's text styles (TavTheme.textTheme.titleMedium,
// TavTheme.textTheme.note.semibold, ...): the one item pages set text in. A
// style without a line height keeps the font's own.
Text {
    property var textStyle: TavTheme.textTheme.bodyMedium

    textFormat: Text.PlainText
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    font.letterSpacing: textStyle.letterSpacing
    lineHeightMode: textStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle.lineHeight > 0 ? textStyle.lineHeight : 1
    color: textStyle.color
    verticalAlignment: Text.AlignVCenter
}
