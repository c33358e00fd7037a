import QtQuick
import Testavia.Design
import Testavia.L10n

// The technical detail behind a proof's step: a header with the label in
// capitals, the summary in the serif italic on one line and "+" (closed) or
// "×" (open); a tap on the header opens or closes it, and the lines given as
// children show under it while open. Closed when made; the flag lives as long
// as the panel.
Rectangle {
    id: panel
    objectName: "proofInspectPanel"
    required property string label
    required property string summary
    default property alias lines: column.data
    property bool open: false

    readonly property var pal: TavTheme.palette

    implicitHeight: header.height + (panel.open ? column.implicitHeight + 14 : 0)
    radius: 2
    color: pal.surfaceRaised
    border.width: 1
    border.color: panel.open ? TavTheme.alpha(pal.gold, 0.4) : pal.border

    TavButtonBase {
        id: header
        objectName: "proofInspectHeader"
        width: panel.width
        implicitHeight: Math.max(46, headerRow.implicitHeight + 24)
        focusRadius: 2
        focusOffset: 1
        text: panel.label
        Accessible.name: panel.label + ": " + panel.summary
        Accessible.checkable: true
        Accessible.checked: panel.open
        onClicked: panel.open = !panel.open

        background: Rectangle {
            color: header.hovered ? TavTheme.alpha(panel.pal.goldTint, 0.6) : "transparent"
        }
        contentItem: Item {
            Row {
                id: headerRow
                x: 14
                width: header.width - 28
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Text {
                    id: labelText
                    objectName: "proofInspectLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: panel.label.toUpperCase()
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    font.letterSpacing: L10n.rtl ? 0 : 1.8
                    color: panel.open ? panel.pal.goldSecondary : panel.pal.textSecondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, headerRow.width - labelText.width - sign.width - 2 * headerRow.spacing)
                    textFormat: Text.PlainText
                    text: panel.summary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    font.family: TavTheme.serifFamily
                    font.italic: true
                    font.pixelSize: 14
                    color: panel.pal.text
                }
                Text {
                    id: sign
                    objectName: "proofInspectSign"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: panel.open ? "\u00D7" : "+"
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 16
                    color: panel.open ? panel.pal.gold : panel.pal.textSecondary
                }
            }
        }
    }
    Column {
        id: column
        objectName: "proofInspectLines"
        visible: panel.open
        x: 14
        y: header.height
        width: panel.width - 28
        spacing: 6
    }
}
