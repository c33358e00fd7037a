import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// One format of the export page: its icon, title and description, and at its
// end a download symbol, or "Preparing…" while its own export runs (drawn
// at 60 %). While any export runs no format reacts.
TavButtonBase {
    id: button
    required property string formatId
    required property string title
    required property string desc
    required property string iconName
    required property bool running
    // An export of any format is running.
    property bool busy: false
    readonly property var pal: TavTheme.palette

    enabled: !busy
    opacity: running ? 0.6 : 1
    focusRadius: 16
    text: title
    Accessible.description: desc
    implicitHeight: content.implicitHeight + 32

    background: Rectangle {
        radius: 16
        color: button.hovered && button.enabled ? TavTheme.alpha(button.pal.gold, 0.06) : button.pal.card
        border.width: 1
        border.color: button.hovered && button.enabled ? TavTheme.alpha(button.pal.gold, 0.45) : button.pal.border
    }
    contentItem: Item {
        implicitHeight: content.implicitHeight
        RowLayout {
            id: content
            x: 16
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 12
                color: button.pal.goldTint
                TavIcon {
                    anchors.centerIn: parent
                    name: button.iconName
                    size: 22
                    color: button.pal.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "exportFormatTitle"
                    Layout.fillWidth: true
                    text: button.title
                    textStyle: TavTheme.textTheme.body.semibold
                    color: button.pal.text
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
                TavLabel {
                    objectName: "exportFormatDesc"
                    Layout.fillWidth: true
                    text: button.desc
                    textStyle: TavTheme.textTheme.small.relaxed
                    color: button.pal.textMuted
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
            TavLabel {
                objectName: "exportFormatPreparing"
                visible: button.running
                text: L10n.tr.vaultExportPreparing
                textStyle: TavTheme.textTheme.small.semibold
                color: button.pal.gold
            }
            TavIcon {
                visible: !button.running
                name: "file_download"
                size: 20
                color: button.pal.textSecondary
            }
        }
    }
}
