import QtQuick
import Testavia

// The message under a form field while it has an error.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 12
    color: TavTheme.palette.danger
    topPadding: 4
    wrapMode: Text.Wrap
}
