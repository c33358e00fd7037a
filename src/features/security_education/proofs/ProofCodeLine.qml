import QtQuick
import Testavia.Design

// One full-width line of technical text in monospace (its figures are the
// face's own, all of one width), on the page background at 60 %.
Rectangle {
    id: line
    objectName: "proofCodeLine"
    required property string text

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 14
    radius: 2
    color: TavTheme.alpha(TavTheme.palette.background, 0.6)
    border.width: 1
    border.color: TavTheme.palette.borderSubtle
    // Code reads left to right in every language.
    LayoutMirroring.enabled: false

    Text {
        id: label
        x: 10
        y: 7
        width: line.width - 20
        textFormat: Text.PlainText
        text: line.text
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        horizontalAlignment: Text.AlignLeft
        font.family: TavTheme.monoFamily
        font.pixelSize: 11
        color: TavTheme.palette.text
    }
}
