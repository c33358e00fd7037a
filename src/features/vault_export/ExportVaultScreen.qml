pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.VaultExport
import Testavia.L10n
import Testavia.Navigation

// "Export My Vault": the whole vault in one file, as JSON, a summary, CSV or
// JSON encrypted under a passphrase. A plain file asks for a yes first, the
// encrypted one for a passphrase; while an export runs its button says
// "Preparing…", the progress stands under the buttons with "Cancel", and
// nothing else reacts. The outcome is one message at the foot of the window.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "exportVaultScreen"
    readonly property var pal: TavTheme.palette

    function choose(formatId) {
        if (exportModel.running)
            return;
        if (formatId === "encrypted")
            passphraseDialog.open();
        else
            exportModel.exportPlaintext(formatId, screen);
    }

    ExportVaultModel {
        id: exportModel
        objectName: "exportVaultState"
        scopes: screen.scopes
        locale: Navigator.locale
    }

    TavScrollPage {
        id: scroll
        objectName: "exportVaultScroll"
        columnObjectName: "exportVaultColumn"
        maxContentWidth: 720
        sideMargin: 24
        topMargin: 40
        bottomMargin: 40
        spacing: 0

        // The download symbol in a gold-tinted rounded square.
        Rectangle {
            objectName: "exportVaultIconTile"
            implicitWidth: 56
            implicitHeight: 56
            radius: 16
            color: screen.pal.goldTint
            border.width: 1
            border.color: TavTheme.alpha(screen.pal.gold, 0.35)
            TavIcon {
                anchors.centerIn: parent
                name: "file_download"
                size: 28
                color: screen.pal.gold
            }
        }
        TavLabel {
            objectName: "exportVaultTitle"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: L10n.tr.vaultExportTitle
            textStyle: TavTheme.textTheme.headlineSmall
            color: screen.pal.text
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        TavLabel {
            objectName: "exportVaultIntro"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.vaultExportIntro
            textStyle: TavTheme.textTheme.body.relaxed
            color: screen.pal.textSecondary
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        TavHelperBox {
            objectName: "exportVaultWarning"
            Layout.topMargin: 20
            icon: "warning_amber"
            text: L10n.tr.vaultExportWarning
        }

        // Include attachment files, with its switch at the end.
        Rectangle {
            objectName: "exportVaultAttachmentsRow"
            Layout.fillWidth: true
            Layout.topMargin: 20
            implicitHeight: attachmentsRow.implicitHeight + 28
            radius: 14
            color: screen.pal.card
            border.width: 1
            border.color: screen.pal.border

            RowLayout {
                id: attachmentsRow
                x: 16
                y: 14
                width: parent.width - 32
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    TavLabel {
                        objectName: "exportVaultAttachmentsTitle"
                        Layout.fillWidth: true
                        text: L10n.tr.vaultExportAttachmentsTitle
                        textStyle: TavTheme.textTheme.body.semibold
                        color: screen.pal.text
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                    }
                    TavLabel {
                        objectName: "exportVaultAttachmentsBody"
                        Layout.fillWidth: true
                        text: L10n.tr.vaultExportAttachmentsBody
                        textStyle: TavTheme.textTheme.small.relaxed
                        color: screen.pal.textMuted
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                    }
                }
                TavSwitch {
                    objectName: "exportVaultAttachmentsSwitch"
                    Layout.alignment: Qt.AlignVCenter
                    text: L10n.tr.vaultExportAttachmentsTitle
                    checked: exportModel.attachmentsShownOn
                    enabled: exportModel.attachmentsEnabled
                    onFlipped: on => exportModel.flipAttachments(on)
                }
            }
        }

        // The four formats.
        Repeater {
            model: exportModel.formats
            delegate: ExportFormatButton {
                required property int index
                objectName: "exportVaultFormat_" + formatId
                Layout.fillWidth: true
                Layout.topMargin: index === 0 ? 24 : 12
                busy: exportModel.running
                onClicked: screen.choose(formatId)
            }
        }

        // While an export runs: its progress and "Cancel".
        RowLayout {
            objectName: "exportVaultProgressRow"
            Layout.fillWidth: true
            Layout.topMargin: 20
            visible: exportModel.running
            spacing: 16
            Rectangle {
                objectName: "exportVaultProgressTrack"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                implicitHeight: 6
                radius: 3
                color: screen.pal.border
                Accessible.role: Accessible.ProgressBar
                Accessible.name: L10n.tr.vaultExportProgress
                Rectangle {
                    objectName: "exportVaultProgressBar"
                    // Mirrored with the layout: the bar grows from the start edge.
                    anchors.left: parent.left
                    height: parent.height
                    width: parent.width * exportModel.progress
                    radius: 3
                    color: screen.pal.gold
                }
            }
            TavTextButton {
                objectName: "exportVaultCancel"
                label: L10n.tr.vaultExportCancel
                onClicked: exportModel.cancel()
            }
        }
    }

    ExportPassphraseDialog {
        id: passphraseDialog
        exporter: exportModel
    }
}
