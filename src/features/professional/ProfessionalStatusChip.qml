import QtQuick
import Testavia.Design

// A status of a connection or a report in a small pill tinted in its accent.
Rectangle {
    id: chip
    property string text
    property color accent: TavTheme.palette.gold
    implicitWidth: chipText.implicitWidth + 20
    implicitHeight: 24
    radius: 12
    color: TavTheme.alpha(accent, 0.14)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    TavLabel {
        id: chipText
        objectName: "statusChipText"
        anchors.centerIn: parent
        text: chip.text
        textStyle: TavTheme.textTheme.note
        color: chip.accent
        Accessible.ignored: true
    }
}
