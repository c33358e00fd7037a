import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// A link to the chapter before or after: a small label over a title, with a
// back arrow before the texts (`leading`) or a forward arrow after them.
// Highlighted, it is filled with gold. A tap emits clicked.
TavButtonBase {
    id: control
    property string label
    property string title
    property bool leading: false
    property bool highlighted: false

    readonly property var pal: TavTheme.palette
    readonly property color ink: highlighted ? pal.background : pal.text

    implicitWidth: linkRow.implicitWidth + 40
    implicitHeight: linkRow.implicitHeight + 32
    focusRadius: 14
    text: title
    Accessible.name: label + ": " + title

    background: Rectangle {
        radius: 14
        color: control.highlighted ? control.pal.gold : control.hovered ? control.pal.card : control.pal.surfaceRaised
        border.width: 1
        border.color: control.highlighted ? control.pal.gold
                                          : control.hovered ? TavTheme.alpha(control.pal.gold, 0.45) : control.pal.border
    }
    contentItem: Item {
        RowLayout {
            id: linkRow
            x: 20
            width: control.width - 40
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            layoutDirection: control.leading ? Qt.LeftToRight : Qt.RightToLeft

            TavIcon {
                objectName: "secPageLinkArrow"
                name: control.leading ? L10n.backIcon : L10n.forwardIcon
                size: 20
                color: control.highlighted ? control.ink : control.pal.goldSecondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "secPageLinkLabel"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: control.label
                    wrapMode: Text.Wrap
                    horizontalAlignment: control.leading ? Text.AlignLeft : Text.AlignRight
                    font.pixelSize: 12
                    color: control.highlighted ? TavTheme.alpha(control.ink, 0.7) : control.pal.textMuted
                }
                Text {
                    objectName: "secPageLinkTitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: control.title
                    wrapMode: Text.Wrap
                    horizontalAlignment: control.leading ? Text.AlignLeft : Text.AlignRight
                    font.family: TavTheme.serifFamily
                    font.pixelSize: 18
                    color: control.ink
                }
            }
        }
    }
}
