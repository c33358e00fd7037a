import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Testavia.Design

// One entry of a select's list: its label as plain text in the theme's text
// colour; the entry under the pointer takes the gold tint, the one the arrow
// keys reach a stronger gold with a bar at its start edge, and the chosen one
// is set in a heavier weight.
T.ItemDelegate {
    id: entry
    required property T.ComboBox control
    required property int index
    property string label

    readonly property bool chosen: control.currentIndex === index
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: 40
    leftPadding: 14
    rightPadding: 14
    hoverEnabled: true
    highlighted: control.highlightedIndex === index
    Accessible.name: label

    contentItem: Text {
        objectName: "tavSelectEntryText"
        text: entry.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 14
        font.weight: entry.chosen ? Font.DemiBold : Font.Normal
        color: TavTheme.palette.text
    }
    background: Rectangle {
        objectName: "tavSelectEntryBackground"
        radius: 8
        color: entry.highlighted ? TavTheme.alpha(TavTheme.palette.gold, 0.28)
             : entry.hovered ? TavTheme.palette.goldTint : "transparent"
        Rectangle {
            visible: entry.highlighted
            x: entry.mirrored ? parent.width - width : 0
            width: 3
            height: parent.height - 12
            anchors.verticalCenter: parent.verticalCenter
            radius: 1.5
            color: TavTheme.palette.gold
        }
    }
}
