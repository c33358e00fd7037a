pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Recipients
import Testavia.L10n

// Copies people from the business recipients into the owner's personal
// recipients: a filter, a selection kept through it, and the import; then
// the count imported. Opened by showImportFromBusinessDialog, destroyed once
// closed; "Done" answers the count, "Cancel" and the close control 0, Esc or a
// press outside nothing. The state and rules are the model's.
TavPickDialog {
    id: dialog
    required property ImportFromBusinessModel model
    readonly property bool selecting: model.phase === "select"

    objectName: "importFromBusinessDialog"
    heading: selecting ? L10n.tr.recipientsImport : L10n.tr.recipientsImportSuccessTitle
    closeTip: L10n.tr.recipientsImportClose
    closeAction: () => closeWith(0)
    error: selecting ? model.error : ""
    errorName: "importError"

    function closeWith(count) {
        model.answerWith(count);
        close();
    }

    // Select: the filter and the candidates.
    TavLabel {
        visible: dialog.selecting
        Layout.fillWidth: true
        text: L10n.tr.recipientsImportIntro
        color: TavTheme.palette.textSecondary
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    TavTextInput {
        objectName: "importSearch"
        visible: dialog.selecting
        Layout.fillWidth: true
        hint: L10n.tr.recipientsImportSearchHint
        accessibleName: L10n.tr.recipientsImportSearchHint
        onTextEdited: dialog.model.search = text
    }
    ListView {
        id: list
        objectName: "importList"
        visible: dialog.selecting
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 4
        model: dialog.model.rows
        boundsBehavior: Flickable.StopAtBounds
        TavFocusScroll.enabled: true
        ScrollBar.vertical: ScrollBar {}
        delegate: TavTickRow {
            required property string key
            required name
            required line
            required selected
            objectName: "importRow_" + key
            width: ListView.view.width
            onClicked: dialog.model.toggle(key)
        }
        TavLabel {
            objectName: "importNoMatch"
            anchors.centerIn: parent
            visible: list.count === 0
            text: L10n.tr.recipientsImportNoMatch
            color: TavTheme.palette.textSecondary
        }
    }
    // Success: the count and what follows.
    ColumnLayout {
        visible: !dialog.selecting
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 12
        TavIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "check_circle"
            size: 48
            color: TavTheme.palette.success
        }
        TavLabel {
            objectName: "importImportedCount"
            Layout.fillWidth: true
            text: L10n.tr.format("recipientsImportedCount", {count: String(dialog.model.imported)})
            textStyle: TavTheme.textTheme.titleMedium
            horizontalAlignment: Text.AlignHCenter
        }
        TavLabel {
            Layout.fillWidth: true
            text: L10n.tr.recipientsImportSuccessBody
            color: TavTheme.palette.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Item { Layout.fillHeight: true }
        GoldPillButton {
            objectName: "importDone"
            Layout.alignment: Qt.AlignRight
            label: L10n.tr.recipientsImportDone
            onClicked: dialog.closeWith(dialog.model.imported)
        }
    }

    actions: RowLayout {
        visible: dialog.selecting
        Layout.fillWidth: true
        spacing: 10
        TavLabel {
            objectName: "importSelectedCount"
            Layout.fillWidth: true
            text: L10n.tr.format("recipientsImportSelected", {count: String(dialog.model.selectedCount)})
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
        }
        GhostPillButton {
            objectName: "importCancel"
            label: L10n.tr.recipientsImportCancel
            onClicked: dialog.closeWith(0)
        }
        GoldPillButton {
            objectName: "importRun"
            label: dialog.model.busy ? L10n.tr.recipientsImportBusy
                                     : L10n.tr.format("recipientsImportRun", {count: String(dialog.model.selectedCount)})
            iconName: "download"
            enabled: !(dialog.model.busy || dialog.model.selectedCount === 0)
            onClicked: dialog.model.runImport()
        }
    }
}
