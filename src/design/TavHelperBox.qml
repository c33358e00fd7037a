import QtQuick
import QtQuick.Layouts
import Testavia.Design

// A note set apart from the controls around it: an information box, a gold
// icon on a gold tint, or with `warning` an amber icon on an amber tint. The
// text is plain; `icon` takes another icon of the same tone (a lock for a
// note on who may change something).
Rectangle {
    id: box
    property bool warning: false
    property string icon: warning ? "warning_amber" : "info"
    property string text
    readonly property color tone: warning ? "#FBBF24" : TavTheme.palette.gold

    Layout.fillWidth: true
    implicitHeight: boxRow.implicitHeight + 24
    radius: 12
    color: TavTheme.alpha(tone, warning ? 0.12 : 0.08)
    border.width: 1
    border.color: TavTheme.alpha(tone, 0.35)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    RowLayout {
        id: boxRow
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10
        TavIcon {
            objectName: box.objectName + "Icon"
            Layout.alignment: Qt.AlignTop
            name: box.icon
            size: 18
            color: box.tone
        }
        TavLabel {
            objectName: box.objectName + "Text"
            Layout.fillWidth: true
            text: box.text
            textStyle: TavTheme.textTheme.note.relaxed
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.2
        }
    }
}
