pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n

// Copies personal recipients into the business recipients in three steps:
// pick people (a search, a selection kept through it), give each a role and
// sections, then the count imported. Opened by showImportFromPersonalDialog
// and destroyed once closed; the state and rules are the model's.
TavPickDialog {
    id: dialog
    required property ImportFromPersonalModel model
    readonly property string step: model.step

    objectName: "importFromPersonalDialog"
    maxWidth: 672
    maxHeight: 640
    eyebrow: L10n.tr.format("pelloryImportStep", {number: String(model.stepNumber)}).toUpperCase()
    heading: step === "select" ? L10n.tr.pelloryImportSelectTitle
           : step === "configure" ? L10n.tr.pelloryImportConfigureTitle : L10n.tr.pelloryImportSuccessTitle
    closeTip: L10n.tr.pelloryInviteClose
    error: model.error
    errorName: "importError"

    // Select: the search and the candidates.
    TavTextInput {
        objectName: "importSearch"
        visible: dialog.step === "select"
        Layout.fillWidth: true
        startSpace: 28
        hint: L10n.tr.pelloryImportSearchHint
        accessibleName: L10n.tr.pelloryImportSearchHint
        onTextEdited: dialog.model.search = text
        TavIcon {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            color: TavTheme.palette.textSecondary
        }
    }
    ListView {
        id: list
        objectName: "importList"
        visible: dialog.step === "select"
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
            text: L10n.tr.pelloryImportNoMatch
            color: TavTheme.palette.textSecondary
        }
    }

    // Configure: a role and sections per person.
    ListView {
        objectName: "importPeople"
        visible: dialog.step === "configure"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 10
        model: dialog.step === "configure" ? dialog.model.people : null
        boundsBehavior: Flickable.StopAtBounds
        TavFocusScroll.enabled: true
        ScrollBar.vertical: ScrollBar {}
        delegate: Rectangle {
            id: card
            required property string personId
            required property string name
            required property string email
            required property string role
            required property list<string> sections
            objectName: "importPerson_" + personId
            width: ListView.view.width
            implicitHeight: cardColumn.implicitHeight + 28
            radius: 14
            color: "transparent"
            border.width: 1
            border.color: TavTheme.palette.border
            ColumnLayout {
                id: cardColumn
                anchors.fill: parent
                anchors.margins: 14
                spacing: 8
                TavLabel {
                    Layout.fillWidth: true
                    text: card.name
                    textStyle: TavTheme.textTheme.bodyMedium.semibold
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: card.email !== "" ? card.email : L10n.tr.pelloryImportNoEmail
                    color: TavTheme.palette.textSecondary
                    textStyle: TavTheme.textTheme.small.relaxed
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                TavSelect {
                    objectName: "importRole_" + card.personId
                    Layout.fillWidth: true
                    label: L10n.tr.pelloryImportRole
                    items: dialog.model.roleOptions
                    value: card.role
                    onChosen: value => dialog.model.setRole(card.personId, value)
                }
                TavFieldLabel {
                    text: L10n.tr.pelloryImportSections
                }
                SectionToggleGrid {
                    objectName: "importSections_" + card.personId
                    Layout.fillWidth: true
                    keys: dialog.model.sectionKeys
                    capitals: true
                    selected: card.sections
                    onToggled: key => dialog.model.toggleSection(card.personId, key)
                }
            }
        }
    }

    // Success: the count and what follows.
    ColumnLayout {
        visible: dialog.step === "success"
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 12
        Item { Layout.fillHeight: true }
        TavIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "check_circle"
            size: 48
            color: TavTheme.palette.success
        }
        TavLabel {
            objectName: "importImportedCount"
            Layout.fillWidth: true
            text: L10n.tr.format("pelloryImportedCount", {count: String(dialog.model.imported)})
            textStyle: TavTheme.textTheme.titleMedium
            horizontalAlignment: Text.AlignHCenter
        }
        TavLabel {
            Layout.fillWidth: true
            text: L10n.tr.pelloryImportSuccessBody
            color: TavTheme.palette.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Item { Layout.fillHeight: true }
    }

    actions: RowLayout {
        Layout.fillWidth: true
        spacing: 10
        TavLabel {
            objectName: "importSelectedCount"
            visible: dialog.step === "select"
            Layout.fillWidth: true
            text: L10n.tr.format("pelloryImportSelected", {count: String(dialog.model.selectedCount)})
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
        }
        Item {
            visible: dialog.step !== "select"
            Layout.fillWidth: true
        }
        GhostPillButton {
            objectName: "importCancel"
            visible: dialog.step === "select"
            label: L10n.tr.pelloryImportCancel
            onClicked: dialog.close()
        }
        GoldPillButton {
            objectName: "importNext"
            visible: dialog.step === "select"
            label: L10n.tr.pelloryInviteNext
            iconName: L10n.rtl ? "arrow_back" : "arrow_forward"
            enabled: dialog.model.selectedCount > 0
            onClicked: dialog.model.goConfigure()
        }
        GhostPillButton {
            objectName: "importBack"
            visible: dialog.step === "configure"
            label: L10n.tr.pelloryInviteBack
            onClicked: dialog.model.back()
        }
        GoldPillButton {
            objectName: "importRun"
            visible: dialog.step === "configure"
            label: L10n.tr.format("pelloryImportRun", {count: String(dialog.model.selectedCount)})
            iconName: "download"
            onClicked: dialog.model.runImport()
        }
        GoldPillButton {
            objectName: "importDone"
            visible: dialog.step === "success"
            label: L10n.tr.pelloryInviteDone
            onClicked: dialog.close()
        }
    }
}
