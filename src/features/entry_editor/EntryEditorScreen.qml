// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n
import Testavia.Navigation

// The page on which the owner creates an entry of a schema, or edits or
// deletes one: the schema's group cards of field controls over one form, and
// the actions. It leaves by back only when nothing unsaved would be lost, or
// the owner agrees to discard it.
Item {
    id: page
    objectName: "entryEditorScreen"

    required property string locale
    required property PageScopes scopes
    required property string schemaSlug
    property string entryId: ""
    property string documentType: ""
    // A field to focus on arrival ("focus" of the route), once every card is made.
    property string focusKey: ""

    // Two fields share a row from a window 720 wide.
    readonly property bool twoColumns: (Window.window ? Window.window.width : width) >= 720

    // While the form's first cards are being made: the cards that cannot be
    // in view yet are made in turn after the first frame. A later rebuild
    // (a card shown or hidden) makes every card at once.
    readonly property bool opening: !firstBuildDone && editor.groups.count > 0
    property bool firstBuildDone: false
    property int cardsMade: 0
    onFirstBuildDoneChanged: {
        if (firstBuildDone && focusKey !== "")
            scroller.TavFocusScroll.focusNamedOnArrival("field-" + focusKey);
    }

    // Whether the card at `index` starts below the first screen for sure: its
    // top, reckoned with the least room a card and its rows of fields can
    // take, lies past the page (the view's height).
    function belowFirstScreen(index) {
        const groups = editor.groups;
        // The eyebrow and the title; the card's padding, title and gap; a
        // row of the lowest control and the gap under it.
        let top = 24 + 60;
        for (let i = 0; i < index && i < groups.count; ++i) {
            const rows = groups.fieldRows(i, page.twoColumns);
            top += 24 + 14 + 16 + 24 + 16 + rows * (DesignRules.fieldHeight + 16) - 16;
        }
        return top > page.height;
    }

    function backToSection() {
        if (Navigator.canGoBack)
            Navigator.back();
        else
            Navigator.open(Routes.vaultSection(editor.sectionId));
    }

    EntryEditorModel {
        id: editor
        scopes: page.scopes
        schemaSlug: page.schemaSlug
        entryId: page.entryId
        documentType: page.documentType
        onLeave: page.backToSection()
        // Brings the field at fault into view.
        onValidationFailed: fieldKey => scroller.TavFocusScroll.revealNamed("field-" + fieldKey)
    }
    Component.onDestruction: editor.close()

    TavBackGuard {
        objectName: "entryEditorBackGuard"
        onRequested: editor.requestLeave(page)
    }

    BusyIndicator {
        objectName: "entryEditorLoading"
        anchors.centerIn: parent
        visible: editor.status === EntryEditorModel.Loading
        running: visible
    }
    TavLabel {
        objectName: "entryEditorNotFound"
        anchors.centerIn: parent
        visible: editor.status === EntryEditorModel.NotFound
        text: L10n.tr.entryEditorNotFound
        textFormat: Text.PlainText
        textStyle: TavTheme.textTheme.lead
        color: TavTheme.palette.textSecondary
    }

    TavScrollPage {
        id: scroller
        objectName: "entryEditorScroll"
        visible: editor.status === EntryEditorModel.Ready
        maxContentWidth: 712
        topMargin: 24
        bottomMargin: 24

        TavLabel {
            objectName: "entryEditorEyebrow"
            Layout.fillWidth: true
            text: L10n.tr.entryEditorEyebrow.toUpperCase()
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.caption.semibold
            font.letterSpacing: L10n.rtl ? 0 : 2
            color: TavTheme.alpha(TavTheme.palette.goldSecondary, 0.8)
        }
        TavLabel {
            objectName: "entryEditorTitle"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.format(editor.isNew ? "entryEditorNewTitle" : "entryEditorEditTitle",
                                 {title: editor.schemaTitle})
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font.family: TavTheme.serifFamily
            textStyle: TavTheme.textTheme.grand
            color: TavTheme.palette.text
        }
        TavLabel {
            objectName: "entryEditorSubtitle"
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 24
            visible: text !== ""
            text: editor.schemaSubtitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            textStyle: TavTheme.textTheme.body
            color: TavTheme.palette.textSecondary
        }

        Repeater {
            id: cards
            // Made once the page has its size, which tells what is in view.
            model: page.height > 0 ? editor.groups : null
            // Each card in a slot: the cards that start below the first
            // screen of a form that opens are made after its first frame.
            Loader {
                id: slot
                required property string title
                required property bool details
                required property var fields
                required property int index
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                visible: status === Loader.Ready
                asynchronous: page.opening && page.belowFirstScreen(index)
                onLoaded: {
                    if (++page.cardsMade >= editor.groups.count)
                        page.firstBuildDone = true;
                }
                sourceComponent: PremiumCard {
                    id: card
                    readonly property int index: slot.index
                    objectName: "entryEditorGroup-" + index

                    Column {
                        spacing: 16
                        TavLabel {
                            objectName: "entryEditorGroupTitle-" + card.index
                            width: parent.width
                            text: (slot.details ? L10n.tr.entryEditorDetails : slot.title).toUpperCase()
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            textStyle: TavTheme.textTheme.small.bold
                            font.letterSpacing: L10n.rtl ? 0 : 1.5
                            color: TavTheme.palette.gold
                        }
                        Flow {
                            id: fieldFlow
                            width: parent.width
                            spacing: 16
                            Repeater {
                                model: slot.fields
                                FieldRenderer {
                                    required property string key
                                    required property bool fullWidth
                                    form: editor.form
                                    records: editor.records
                                    scopes: page.scopes
                                    fieldKey: key
                                    width: page.twoColumns && !fullWidth
                                           ? (fieldFlow.width - 16) / 2 : fieldFlow.width
                                    height: implicitHeight
                                }
                            }
                        }
                    }
                }
            }
        }

        TavLabel {
            objectName: "entryEditorFixMessage"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: editor.fixMessageShown
            text: L10n.tr.entryEditorFixFields
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body.semibold
            color: TavTheme.palette.danger
        }
        TavLabel {
            objectName: "entryEditorSaveFailed"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: editor.saveFailed
            text: L10n.tr.entryEditorSaveFailed
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            textStyle: TavTheme.textTheme.body.semibold
            color: TavTheme.palette.danger
        }
        TavLabel {
            objectName: "entryEditorDeleteFailed"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: editor.deleteFailed
            text: L10n.tr.entryEditorDeleteFailed
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body.semibold
            color: TavTheme.palette.danger
        }

        Flow {
            objectName: "entryEditorActions"
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            readonly property bool busy: editor.saving || editor.deleting

            GoldCtaButton {
                objectName: "entryEditorSave"
                label: editor.isNew ? L10n.tr.entryEditorSave : L10n.tr.entryEditorUpdate
                iconName: "save"
                enabled: !parent.busy
                onClicked: editor.save()
            }
            Rectangle {
                objectName: "entryEditorDraftSaved"
                visible: editor.isNew && editor.form !== null && editor.form.draftSaved
                height: DesignRules.buttonHeight
                width: draftRow.implicitWidth + 24
                radius: height / 2
                color: Qt.rgba(0x10 / 255, 0xB9 / 255, 0x81 / 255, 0.10)
                Row {
                    id: draftRow
                    anchors.centerIn: parent
                    spacing: 6
                    TavIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check"
                        size: 14
                        color: "#6EE7B7"
                    }
                    TavLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.tr.entryEditorSavedLocally
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.small.medium
                        color: "#6EE7B7"
                    }
                }
            }
            GhostButton {
                objectName: "entryEditorCancel"
                label: L10n.tr.entryEditorCancel
                enabled: !parent.busy
                onClicked: editor.requestLeave(page)
            }
            DeletePill {
                objectName: "entryEditorDelete"
                visible: !editor.isNew && !editor.confirmingDelete
                label: L10n.tr.entryEditorDelete
                iconName: "delete_outline"
                enabled: !parent.busy
                onClicked: editor.askDelete()
            }
            Rectangle {
                objectName: "entryEditorConfirmDelete"
                visible: !editor.isNew && editor.confirmingDelete
                height: DesignRules.buttonHeight
                width: confirmRow.implicitWidth + 24
                radius: height / 2
                color: TavTheme.palette.dangerTint
                border.width: 1
                border.color: TavTheme.palette.dangerBorder
                Row {
                    id: confirmRow
                    anchors.centerIn: parent
                    spacing: 10
                    TavLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.tr.entryEditorDeleteQuestion
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.note.semibold
                        color: TavTheme.palette.danger
                    }
                    DeletePill {
                        objectName: "entryEditorYesDelete"
                        anchors.verticalCenter: parent.verticalCenter
                        compact: true
                        label: editor.deleting ? L10n.tr.entryEditorDeleting : L10n.tr.entryEditorYesDelete
                        enabled: !editor.deleting
                        onClicked: editor.confirmDelete()
                    }
                    TavTextButton {
                        objectName: "entryEditorCancelDelete"
                        anchors.verticalCenter: parent.verticalCenter
                        label: L10n.tr.entryEditorCancel
                        labelColor: TavTheme.palette.textSecondary
                        enabled: !editor.deleting
                        onClicked: editor.cancelDelete()
                    }
                }
            }
        }
    }

    // A pill in the error colours; dimmed while it cannot act.
    component DeletePill: TavButtonBase {
        id: pill
        property string label
        property string iconName
        property bool compact: false

        opacity: enabled ? 1 : 0.6
        leftPadding: compact ? 14 : 20
        rightPadding: compact ? 14 : 20
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: compact ? 32 : DesignRules.buttonHeight
        text: label
        Accessible.name: label

        background: Rectangle {
            radius: height / 2
            color: pill.hovered ? TavTheme.alpha(TavTheme.palette.danger, 0.18) : TavTheme.palette.dangerTint
            border.width: 1
            border.color: TavTheme.palette.dangerBorder
        }
        contentItem: TavButtonContent {
            iconName: pill.iconName
            iconSize: 16
            iconColor: TavTheme.palette.danger
            gap: 6
            label: pill.label
            labelSize: pill.compact ? 13 : 14
            labelWeight: Font.DemiBold
            labelColor: TavTheme.palette.danger
        }
    }
}
