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
T.Dialog {
    id: dialog
    required property ImportFromBusinessModel model
    readonly property bool selecting: model.phase === "select"

    objectName: "importFromBusinessDialog"
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 32)
    height: Math.min(620, (parent ? parent.height : 620) - 32)
    padding: 24
    onClosed: destroy()

    function closeWith(count) {
        model.answerWith(count);
        close();
    }

    background: Rectangle {
        radius: 20
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.45)
    }
    T.Overlay.modal: TavScrim {}

    contentItem: ColumnLayout {
        spacing: 14
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            TavLabel {
                objectName: "importTitle"
                Layout.fillWidth: true
                text: dialog.selecting ? L10n.tr.recipientsImport : L10n.tr.recipientsImportSuccessTitle
                textStyle: TavTheme.textTheme.titleLarge
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TavIconButton {
                objectName: "importClose"
                iconName: "close"
                tooltip: L10n.tr.recipientsImportClose
                onClicked: dialog.closeWith(0)
            }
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
            delegate: TavButtonBase {
                id: candidate
                required property var modelData
                objectName: "importRow_" + modelData.id
                width: ListView.view.width
                text: modelData.name
                focusRadius: 10
                focusOffset: -2
                padding: 10
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                Accessible.checked: modelData.selected
                onClicked: dialog.model.toggle(modelData.id)
                background: Rectangle {
                    radius: 10
                    color: candidate.modelData.selected ? TavTheme.palette.goldTint
                         : candidate.hovered ? TavTheme.alpha(TavTheme.palette.textMuted, 0.08) : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 12
                    TavIcon {
                        objectName: "importRowCheck"
                        name: candidate.modelData.selected ? "check_box" : "check_box_outline_blank"
                        size: 22
                        color: candidate.modelData.selected ? TavTheme.palette.gold : TavTheme.palette.textSecondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        TavLabel {
                            Layout.fillWidth: true
                            text: candidate.modelData.name
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            text: candidate.modelData.line
                            color: TavTheme.palette.textSecondary
                            font.pixelSize: 12
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
            TavLabel {
                objectName: "importNoMatch"
                anchors.centerIn: parent
                visible: list.count === 0
                text: L10n.tr.recipientsImportNoMatch
                color: TavTheme.palette.textSecondary
            }
        }
        TavLabel {
            objectName: "importError"
            visible: dialog.selecting && dialog.model.error !== ""
            Layout.fillWidth: true
            text: dialog.model.error
            color: TavTheme.palette.danger
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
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
                pressAction: () => dialog.closeWith(0)
            }
            GoldPillButton {
                objectName: "importRun"
                label: dialog.model.busy ? L10n.tr.recipientsImportBusy
                                         : L10n.tr.format("recipientsImportRun", {count: String(dialog.model.selectedCount)})
                iconName: "download"
                pressAction: dialog.model.busy || dialog.model.selectedCount === 0 ? null : () => dialog.model.runImport()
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
                pressAction: () => dialog.closeWith(dialog.model.imported)
            }
        }
    }
}
