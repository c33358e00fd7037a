// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The owner's business vaults: the active ones in their order, each with
// rename in place, move up, move down and archive, then the archived ones
// with restore; "Add a business" asks for a name. The page's state and every
// rule are the BusinessesPage's; this file only lays them out.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "businessesScreen"
    readonly property string locale: Navigator.locale
    readonly property var pal: TavTheme.palette

    function askArchive(vaultId) {
        if (page.mayArchive())
            promptDialog.ask("archive", vaultId, page.archivePrompt(vaultId));
    }

    BusinessesPage {
        id: page
        scopes: screen.scopes
        objectName: "businessesState"
        locale: screen.locale
    }

    TavScrollPage {
        id: flick
        objectName: "businessesScroll"
        maxContentWidth: 768
        spacing: 16

        // The title and its line stand in the page's own column: wrapped
        // text nested one layout deeper keeps a height measured before its
        // width was known when the page lays out again.
        TavLabel {
            objectName: "businessesTitle"
            Layout.fillWidth: true
            textStyle: TavTheme.textTheme.headlineSmall
            text: L10n.tr.businessesTitle
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "businessesIntro"
            Layout.fillWidth: true
            Layout.topMargin: -10
            text: L10n.tr.businessesIntro
            color: screen.pal.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        GoldPillButton {
            objectName: "businessesAdd"
            Layout.alignment: Qt.AlignRight
            label: L10n.tr.businessesAdd
            iconName: "add"
            onClicked: promptDialog.ask("add", "", "")
        }

        SectionLabel {
            objectName: "businessesActiveLabel"
            caption: L10n.tr.businessesActive
        }

        TavEmptyMessage {
            objectName: "businessesEmpty"
            visible: page.activeRows.count === 0
            Layout.fillWidth: true
            iconName: "business_center"
            body: L10n.tr.businessesEmpty
        }

        Repeater {
            model: page.activeRows
            PremiumCard {
                id: activeRow
                required property string vaultId
                required property string name
                required property string created
                required property bool first
                required property bool last
                readonly property bool editing: page.editingId === vaultId
                objectName: "businessRow_" + vaultId
                Layout.fillWidth: true
                padding: 16
                RowLayout {
                    spacing: 12
                    TavIcon {
                        name: "business_center"
                        size: 22
                        color: screen.pal.gold
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        TavLabel {
                            objectName: "businessRowName"
                            visible: !activeRow.editing
                            Layout.fillWidth: true
                            text: activeRow.name
                            textStyle: TavTheme.textTheme.titleSmall
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavTextInput {
                            id: nameInput
                            objectName: "businessRowNameInput"
                            visible: activeRow.editing
                            Layout.fillWidth: true
                            accessibleName: L10n.tr.businessesNameField
                            Binding on text { value: page.editText }
                            onVisibleChanged: if (visible) forceActiveFocus()
                            Component.onCompleted: if (visible) forceActiveFocus()
                            onTextEdited: page.editText = text
                            onAccepted: page.saveEdit()
                        }
                        TavLabel {
                            objectName: "businessRowCreated"
                            visible: text.length > 0
                            Layout.fillWidth: true
                            text: activeRow.created
                            color: screen.pal.textMuted
                            textStyle: TavTheme.textTheme.small.relaxed
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    TavIconButton {
                        objectName: activeRow.editing ? "businessRowSave" : "businessRowRename"
                        iconName: activeRow.editing ? "check" : "edit"
                        iconColor: activeRow.editing ? screen.pal.success : screen.pal.textSecondary
                        tooltip: activeRow.editing ? L10n.tr.businessesSave : L10n.tr.businessesRename
                        onClicked: activeRow.editing ? page.saveEdit() : page.startEdit(activeRow.vaultId)
                    }
                    TavIconButton {
                        objectName: "businessRowUp"
                        enabled: !activeRow.first
                        opacity: enabled ? 1 : 0.3
                        iconName: "arrow_upward"
                        tooltip: L10n.tr.businessesMoveUp
                        onClicked: page.move(activeRow.vaultId, -1)
                    }
                    TavIconButton {
                        objectName: "businessRowDown"
                        enabled: !activeRow.last
                        opacity: enabled ? 1 : 0.3
                        iconName: "arrow_downward"
                        tooltip: L10n.tr.businessesMoveDown
                        onClicked: page.move(activeRow.vaultId, 1)
                    }
                    TavIconButton {
                        objectName: "businessRowArchive"
                        iconName: "archive"
                        tooltip: L10n.tr.businessesArchive
                        onClicked: screen.askArchive(activeRow.vaultId)
                    }
                }
            }
        }

        SectionLabel {
            objectName: "businessesArchivedLabel"
            visible: page.archivedRows.count > 0
            caption: L10n.tr.businessesArchived
        }

        Repeater {
            model: page.archivedRows
            PremiumCard {
                id: archivedRow
                required property string vaultId
                required property string name
                required property string reason
                objectName: "businessArchivedRow_" + vaultId
                Layout.fillWidth: true
                padding: 16
                opacity: 0.7
                RowLayout {
                    spacing: 12
                    TavIcon {
                        name: "business_center"
                        size: 22
                        color: screen.pal.textMuted
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        TavLabel {
                            objectName: "businessRowName"
                            Layout.fillWidth: true
                            text: archivedRow.name
                            color: screen.pal.textSecondary
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            objectName: "businessRowReason"
                            visible: text !== ""
                            Layout.fillWidth: true
                            text: archivedRow.reason
                            color: screen.pal.textMuted
                            textStyle: TavTheme.textTheme.small.relaxed
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    GhostPillButton {
                        objectName: "businessRowRestore"
                        label: L10n.tr.businessesRestore
                        iconName: "unarchive"
                        onClicked: page.restore(archivedRow.vaultId)
                    }
                }
            }
        }
    }

    // The one dialog with a text field: the archive reason or a new name.
    T.Dialog {
        id: promptDialog
        property string mode
        property string vaultId
        property string prompt
        property string error

        function ask(mode, vaultId, prompt) {
            promptDialog.mode = mode;
            promptDialog.vaultId = vaultId;
            promptDialog.prompt = prompt;
            promptDialog.error = "";
            promptInput.text = "";
            open();
        }
        function confirm() {
            if (mode === "add") {
                error = page.add(promptInput.text);
                if (error === "")
                    close();
            } else {
                close();
                page.archive(vaultId, promptInput.text);
            }
        }

        objectName: "businessesDialog"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        anchors.centerIn: parent
        width: Math.min(420, (parent ? parent.width : 420) - 48)
        padding: 24
        bottomPadding: 8
        implicitHeight: implicitContentHeight + implicitFooterHeight + topPadding + bottomPadding
        onOpened: promptInput.forceActiveFocus()

        background: Rectangle {
            radius: 28
            color: screen.pal.surfaceRaised
            border.width: 1
            border.color: screen.pal.border
        }
        T.Overlay.modal: TavScrim {}
        contentItem: ColumnLayout {
            spacing: 12
            LayoutMirroring.enabled: L10n.rtl
            LayoutMirroring.childrenInherit: true
            TavLabel {
                objectName: "businessesDialogTitle"
                Layout.fillWidth: true
                text: promptDialog.mode === "add" ? L10n.tr.businessesAdd : L10n.tr.businessesArchive
                textStyle: TavTheme.textTheme.titleMedium
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                objectName: "businessesDialogPrompt"
                visible: text !== ""
                Layout.fillWidth: true
                text: promptDialog.prompt
                color: screen.pal.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TavFieldLabel {
                visible: promptDialog.mode === "add"
                Layout.fillWidth: true
                caption: L10n.tr.businessesNameField
            }
            TavTextInput {
                id: promptInput
                objectName: "businessesDialogInput"
                Layout.fillWidth: true
                accessibleName: promptDialog.mode === "add" ? L10n.tr.businessesNameField : promptDialog.prompt
                errorText: promptDialog.error
                onTextEdited: promptDialog.error = ""
                onAccepted: promptDialog.confirm()
            }
            TavFieldError {
                objectName: "businessesDialogError"
                visible: text !== ""
                Layout.fillWidth: true
                text: promptDialog.error
            }
        }
        footer: Item {
            implicitHeight: buttons.implicitHeight + 16
            LayoutMirroring.enabled: L10n.rtl
            LayoutMirroring.childrenInherit: true
            RowLayout {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                TavTextButton {
                    objectName: "businessesDialogCancel"
                    label: L10n.tr.businessesCancel
                    labelColor: screen.pal.textSecondary
                    onClicked: promptDialog.close()
                }
                TavTextButton {
                    objectName: "businessesDialogConfirm"
                    label: promptDialog.mode === "add" ? L10n.tr.businessesAddConfirm : L10n.tr.businessesArchive
                    labelColor: screen.pal.goldSecondary
                    labelWeight: Font.DemiBold
                    onClicked: promptDialog.confirm()
                }
            }
        }
    }

    component SectionLabel: TavLabel {
        property string caption
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: caption.toUpperCase()
        color: screen.pal.textMuted
        textStyle: TavTheme.textTheme.small.semibold.relaxed
        font.letterSpacing: L10n.rtl ? 0 : 1.5
        horizontalAlignment: Text.AlignLeft
    }
}
