import QtQuick
import Testavia.Design

// The small green "Saved" pill of a wizard step. It fades in and out over
// 300 ms as `shown` changes and never takes taps; when it shows is the
// page state's rule.
Rectangle {
    id: pill
    property bool shown: false
    property string label

    objectName: "wizardSavedFlash"
    readonly property color green: "#34D399"
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity {
        enabled: !TavTheme.reduceMotion
        NumberAnimation { duration: 300 }
    }
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: TavTheme.alpha(green, 0.14)
    border.width: 1
    border.color: TavTheme.alpha(green, 0.5)
    Accessible.ignored: !shown

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        TavIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "check_circle"
            size: 14
            color: pill.green
        }
        TavLabel {
            objectName: "wizardSavedFlashText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.small.semibold
            color: pill.green
        }
    }
}
