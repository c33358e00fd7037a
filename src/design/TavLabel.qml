import QtQuick
import Testavia.Design

// Text in one of the theme's text styles (TavTheme.textTheme.titleMedium, ...).
Text {
    property var textStyle: TavTheme.textTheme.bodyMedium

    textFormat: Text.PlainText
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    font.letterSpacing: textStyle.letterSpacing
    lineHeightMode: Text.FixedHeight
    lineHeight: textStyle.lineHeight
    color: textStyle.color
    verticalAlignment: Text.AlignVCenter
}
