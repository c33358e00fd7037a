import QtQuick
import QtQuick.Controls

// What a location that matches no route shows inside the frame.
Item {
    id: notFound
    objectName: "notFoundPage"

    property string path
    property string message

    Label {
        objectName: "notFoundText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, notFound.width - 48)
        text: notFound.message
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        horizontalAlignment: Text.AlignHCenter
    }
}
