import QtQuick
import Testavia.Design

// The message under a form field while it has an error, at the layout's
// start edge.
Text {
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    font.pixelSize: 12
    color: TavTheme.palette.danger
    topPadding: 4
    wrapMode: Text.Wrap
}
