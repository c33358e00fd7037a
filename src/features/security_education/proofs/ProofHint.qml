import QtQuick
import Testavia.Design

// A short note of a proof, in italic monospace.
Text {
    objectName: "proofHint"
    width: parent ? parent.width : implicitWidth
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    font.family: TavTheme.monoFamily
    font.italic: true
    font.pixelSize: 11
    lineHeightMode: Text.ProportionalHeight
    lineHeight: 1.35
    color: TavTheme.palette.textMuted
}
