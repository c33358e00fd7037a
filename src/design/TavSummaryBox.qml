pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design

// Figures at a glance: one line per row of `rows` (an item model with the
// roles `label` and `value`), the label at the start in the secondary
// colour, the value at the end in semi-bold, wrapped when it is long.
Rectangle {
    id: summary
    property var rows: null
    // Each line's object name is this followed by its index.
    property string rowName: "tavSummaryRow_"

    Layout.fillWidth: true
    implicitHeight: lines.implicitHeight + 28
    radius: 14
    color: TavTheme.palette.card
    border.width: 1
    border.color: TavTheme.palette.borderSubtle

    ColumnLayout {
        id: lines
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 8
        Repeater {
            model: summary.rows
            delegate: RowLayout {
                id: line
                required property string label
                required property string value
                required property int index
                objectName: summary.rowName + index
                Layout.fillWidth: true
                spacing: 12
                TavLabel {
                    objectName: "summaryLabel"
                    Layout.alignment: Qt.AlignTop
                    text: line.label
                    color: TavTheme.palette.textSecondary
                    textStyle: TavTheme.textTheme.body.relaxed
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "summaryValue"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: line.value
                    textStyle: TavTheme.textTheme.body.semibold.relaxed
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
