import QtQuick
import Testavia

// The hint of an empty text input.
Text {
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.pixelSize: 14
    color: TavTheme.palette.textMuted
}
