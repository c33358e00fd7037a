import QtQuick
import Testavia.Design

// The hint of an empty text input, at the layout's start edge.
Text {
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    elide: Text.ElideRight
    font.pixelSize: 14
    color: TavTheme.palette.textMuted
}
