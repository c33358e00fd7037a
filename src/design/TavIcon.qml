import QtQuick
import Testavia.Design

// A glyph of the outlined icon set by its ligature name ("dashboard", "logout", ...).
Text {
    id: icon
    property string name
    property real size: 20

    width: size
    height: size
    text: name
    textFormat: Text.PlainText
    font.family: TavTheme.iconFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: TavTheme.palette.textSecondary
    Accessible.ignored: true
}
