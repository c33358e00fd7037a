import QtQuick
import Testavia.Design

// A form's error message whose line stays reserved while there is none, so
// that what stands below it (the form's buttons) never moves under the
// pointer when a message comes or goes. A message longer than a line still
// takes the room it needs.
Item {
    id: slot
    property string text
    // The message item's objectName, for the tests and the screenshot tool.
    property alias messageName: message.objectName
    implicitHeight: message.visible ? message.implicitHeight : line.height + message.topPadding

    TavFieldError {
        id: message
        width: slot.width
        visible: text !== ""
        text: slot.text
    }
    FontMetrics {
        id: line
        font: message.font
    }
}
