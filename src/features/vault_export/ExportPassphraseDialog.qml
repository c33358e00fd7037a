pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.VaultExport
import Testavia.L10n

// "Encrypt your export": the passphrase and its confirmation, both masked,
// the strength of the passphrase under it while it holds anything, and the
// error of the last submission, which stays while the user types. Enter in
// the confirmation submits. The exporter checks the device passphrase rule;
// a passphrase it accepts starts the export and closes the dialog. Every way
// of closing it clears both fields; "Cancel", Esc and a press outside start
// nothing.
T.Dialog {
    id: dialog
    required property ExportVaultModel exporter
    property string errorKey

    function submit() {
        const problem = dialog.exporter.submitPassphrase(passphraseField.text, confirmField.text);
        dialog.errorKey = problem;
        if (problem === "")
            dialog.close();
    }

    objectName: "exportPassphraseDialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    padding: 24
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    onOpened: passphraseField.input.forceActiveFocus()
    onClosed: {
        passphraseField.text = "";
        confirmField.text = "";
        dialog.errorKey = "";
    }

    background: Rectangle {
        radius: 24
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.border
    }
    T.Overlay.modal: TavScrim {
        objectName: "exportPassphraseBarrier"
    }

    contentItem: ColumnLayout {
        spacing: 0
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true

        TavLabel {
            objectName: "exportPassphraseTitle"
            Layout.fillWidth: true
            text: L10n.tr.vaultExportPassTitle
            textStyle: TavTheme.textTheme.titleMedium
            color: TavTheme.palette.text
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        TavLabel {
            objectName: "exportPassphraseBody"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.vaultExportPassBody
            textStyle: TavTheme.textTheme.note.relaxed
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        TavLabeledInput {
            id: passphraseField
            objectName: "exportPassphraseField"
            Layout.fillWidth: true
            Layout.topMargin: 16
            label: L10n.tr.vaultExportPassLabel
            masked: true
        }
        StrengthMeter {
            objectName: "exportPassphraseStrength"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: passphraseField.text.length > 0
            passphrase: passphraseField.text
        }
        TavLabeledInput {
            id: confirmField
            objectName: "exportPassphraseConfirm"
            Layout.fillWidth: true
            Layout.topMargin: 12
            label: L10n.tr.vaultExportPassConfirmLabel
            masked: true
            onAccepted: dialog.submit()
        }
        TavErrorLine {
            messageName: "exportPassphraseError"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: dialog.errorKey !== ""
            text: dialog.errorKey !== "" ? L10n.tr[dialog.errorKey] : ""
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 16
            spacing: 8
            TavTextButton {
                objectName: "exportPassphraseCancel"
                label: L10n.tr.vaultExportCancel
                labelColor: TavTheme.palette.textSecondary
                onClicked: dialog.close()
            }
            TavTextButton {
                objectName: "exportPassphraseSubmit"
                label: L10n.tr.vaultExportPassSubmit
                labelColor: TavTheme.palette.goldSecondary
                labelWeight: Font.DemiBold
                onClicked: dialog.submit()
            }
        }
    }
}
