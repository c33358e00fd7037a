import QtQuick
import QtQuick.Layouts
import Testavia.Design

// One person in a list to pick from: a tick box, the name and a line of
// details under it; a press toggles. Shown as plain text.
TavButtonBase {
    id: row
    property bool selected: false
    property string name
    property string line

    text: name
    focusRadius: 10
    focusOffset: -2
    padding: 10
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: selected
    background: Rectangle {
        radius: 10
        color: row.selected ? TavTheme.palette.goldTint
             : row.hovered ? TavTheme.alpha(TavTheme.palette.textMuted, 0.08) : "transparent"
    }
    contentItem: RowLayout {
        spacing: 12
        TavIcon {
            objectName: "importRowCheck"
            name: row.selected ? "check_box" : "check_box_outline_blank"
            size: 22
            color: row.selected ? TavTheme.palette.gold : TavTheme.palette.textSecondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            TavLabel {
                Layout.fillWidth: true
                text: row.name
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                Layout.fillWidth: true
                text: row.line
                color: TavTheme.palette.textSecondary
                font.pixelSize: 12
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
