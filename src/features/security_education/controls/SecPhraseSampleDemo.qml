pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.SecurityEducation
import Testavia.L10n

// What a recovery phrase looks like: an illustrative sample of 33 words,
// three to a row, each with the four letters that identify it highlighted.
// The grid runs left to right in every language, Arabic included: a phrase
// is written down in its own order.
ColumnLayout {
    id: demo
    spacing: 14

    SecPhraseSample {
        id: sample
    }

    SecEyebrow {
        objectName: "secSampleEyebrow"
        Layout.fillWidth: true
        text: L10n.tr.securityEducationSampleEyebrow.toUpperCase()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        TavIcon {
            Layout.alignment: Qt.AlignTop
            name: "visibility"
            size: 18
            color: TavTheme.palette.goldSecondary
        }
        Text {
            objectName: "secSampleNote"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: L10n.tr.securityEducationSampleNote
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font.family: TavTheme.serifFamily
            font.italic: true
            font.pixelSize: 15
            color: TavTheme.palette.textSecondary
        }
    }

    Grid {
        id: grid
        objectName: "secSampleGrid"
        readonly property real cellWidth: (width - 16) / 3
        Layout.fillWidth: true
        columns: 3
        columnSpacing: 8
        rowSpacing: 8
        // Left to right, also in Arabic: the grid alone is not mirrored.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.List
        Accessible.name: L10n.tr.securityEducationSampleEyebrow

        Repeater {
            model: sample.cells
            Rectangle {
                id: cell
                required property int number
                required property string head
                required property string tail
                objectName: "secSampleCell" + number
                width: grid.cellWidth
                height: 34
                radius: 8
                color: TavTheme.palette.surface
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.border, 0.8)
                Accessible.role: Accessible.StaticText
                Accessible.name: cell.number + ". " + cell.head + cell.tail

                Text {
                    id: cellNumber
                    x: 6
                    width: 24
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: cell.number + "."
                    horizontalAlignment: Text.AlignRight
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 11
                    color: TavTheme.palette.textMuted
                    Accessible.ignored: true
                }
                Row {
                    anchors.left: cellNumber.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    clip: true
                    Text {
                        objectName: "secSampleHead"
                        textFormat: Text.PlainText
                        text: cell.head
                        font.family: TavTheme.monoFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: TavTheme.palette.goldSecondary
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "secSampleTail"
                        textFormat: Text.PlainText
                        text: cell.tail
                        font.family: TavTheme.monoFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: TavTheme.palette.textSecondary
                        Accessible.ignored: true
                    }
                }
            }
        }
    }

    Text {
        objectName: "secSampleExplanation"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: L10n.tr.securityEducationSampleExplanation
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 13
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.35
        color: TavTheme.palette.textSecondary
    }
}
