pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The people who may receive business-scoped content: a form that adds or
// edits a business recipient (with suggestions from the personal vault while
// adding), the count, and one row per business recipient with its invitation
// state. The page's state and every rule are the BusinessRecipientsPage's;
// this file only lays them out.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "businessRecipientsScreen"
    readonly property string locale: Navigator.locale
    readonly property var pal: TavTheme.palette

    function openInvite(recipientId, mode) {
        InviteRecipientModals.show(screen, screen.scopes, mode, page.ownerName(), recipientId);
    }
    function save() {
        const added = page.save();
        if (added !== "")
            openInvite(added, "send");
    }
    function startEdit(recipientId) {
        page.startEdit(recipientId);
        scrollUp.restart();
    }
    function askRemove(recipientId) {
        const ask = page.removal(recipientId);
        if (!ask.title)
            return;
        TavDialogs.confirm(screen, ask.title, ask.message, ask.confirm, true).then(function (confirmed) {
            if (confirmed && screen)
                page.remove(recipientId);
        });
    }

    BusinessRecipientsPage {
        id: page
        scopes: screen.scopes
        objectName: "businessRecipientsState"
        locale: screen.locale
    }
    // An edit assigns the input's text, which would undo a plain binding;
    // these follow the page's texts through every edit, suggestion and reset.
    Binding { target: nameInput; property: "text"; value: page.nameText }
    Binding { target: companyInput; property: "text"; value: page.company }
    Binding { target: emailInput; property: "text"; value: page.email }
    Binding { target: phoneInput; property: "text"; value: page.phone }
    Binding { target: notesInput; property: "text"; value: page.notes }

    NumberAnimation {
        id: scrollUp
        target: flick
        property: "contentY"
        to: 0
        duration: TavTheme.duration(300)
        easing.type: Easing.OutCubic
    }

    TavScrollPage {
        id: flick
        objectName: "businessRecipientsScroll"
        spacing: 20

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            TavLabel {
                objectName: "businessRecipientsEyebrow"
                Layout.fillWidth: true
                text: L10n.tr.businessRecipientsEyebrow.toUpperCase()
                color: screen.pal.gold
                textStyle: TavTheme.textTheme.small.semibold.relaxed
                font.letterSpacing: L10n.rtl ? 0 : 2
                horizontalAlignment: Text.AlignLeft
            }
            TavPageHeading {
                titleObjectName: "businessRecipientsTitle"
                title: L10n.tr.businessRecipientsTitle
                intro: L10n.tr.businessRecipientsIntro
                spacing: 6
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            ColumnLayout {
                Layout.fillWidth: true
                // The heading takes what the pill leaves, whatever its text's length.
                Layout.preferredWidth: 0
                spacing: 4
                TavLabel {
                    objectName: "businessRecipientsBlockTitle"
                    Layout.fillWidth: true
                    text: L10n.tr.businessRecipientsBlockTitle
                    textStyle: TavTheme.textTheme.titleMedium
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.businessRecipientsBlockIntro
                    color: screen.pal.textSecondary
                    textStyle: TavTheme.textTheme.note.relaxed
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            GhostPillButton {
                objectName: "businessRecipientsImport"
                Layout.alignment: Qt.AlignTop
                label: L10n.tr.pelloryImportFromPersonal
                iconName: page.gatheringImport ? "hourglass_empty" : "download"
                enabled: !page.gatheringImport
                onClicked: page.openImport(screen)
            }
        }

        PremiumCard {
            objectName: "businessRecipientsForm"
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 16
                TavLabel {
                    objectName: "businessRecipientsFormCaption"
                    Layout.fillWidth: true
                    text: (page.editing ? L10n.tr.businessRecipientsFormEdit : L10n.tr.businessRecipientsFormAdd).toUpperCase()
                    textStyle: TavTheme.textTheme.titleSmall
                    font.letterSpacing: L10n.rtl ? 0 : 1.5
                    horizontalAlignment: Text.AlignLeft
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TavLabeledInput {
                        id: nameInput
                        objectName: "businessRecipientsName"
                        Layout.fillWidth: true
                        label: L10n.tr.businessRecipientsFullName
                        errorText: page.errors.fullName
                        onEdited: typed => page.nameText = typed
                    }
                    Rectangle {
                        objectName: "businessRecipientsSuggestions"
                        visible: page.suggestions.count > 0
                        Layout.fillWidth: true
                        implicitHeight: suggestionColumn.implicitHeight + 16
                        radius: 12
                        color: screen.pal.surfaceRaised
                        border.width: 1
                        border.color: screen.pal.border
                        ColumnLayout {
                            id: suggestionColumn
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 2
                            TavLabel {
                                Layout.fillWidth: true
                                leftPadding: 6
                                rightPadding: 6
                                text: L10n.tr.businessRecipientsSuggestions.toUpperCase()
                                color: screen.pal.textMuted
                                textStyle: TavTheme.textTheme.caption.semibold.relaxed
                                horizontalAlignment: Text.AlignLeft
                            }
                            Repeater {
                                model: page.suggestions
                                TavButtonBase {
                                    id: suggestion
                                    required property string recipientId
                                    required property string line
                                    objectName: "businessRecipientsSuggestion_" + recipientId
                                    Layout.fillWidth: true
                                    text: line
                                    focusRadius: 8
                                    padding: 8
                                    leftPadding: 10
                                    rightPadding: 10
                                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                                    onClicked: page.applySuggestion(recipientId)
                                    background: Rectangle {
                                        color: suggestion.hovered ? screen.pal.goldTint : "transparent"
                                        radius: 8
                                    }
                                    contentItem: RowLayout {
                                        spacing: 8
                                        TavLabel {
                                            Layout.fillWidth: true
                                            text: suggestion.line
                                            elide: Text.ElideRight
                                            horizontalAlignment: Text.AlignLeft
                                        }
                                        TavIcon {
                                            name: L10n.rtl ? "arrow_back" : "arrow_forward"
                                            size: 16
                                            color: screen.pal.gold
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: screen.width >= 768 ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16
                    TavSelect {
                        objectName: "businessRecipientsRole"
                        Layout.fillWidth: true
                        Layout.preferredWidth: (parent.width - parent.columnSpacing * (parent.columns - 1)) / parent.columns
                        label: L10n.tr.businessRecipientsRole
                        value: page.role
                        items: page.roleOptions
                        errorText: page.errors.role
                        onChosen: value => page.selectRole(value)
                    }
                    TavLabeledInput {
                        id: companyInput
                        objectName: "businessRecipientsCompany"
                        Layout.fillWidth: true
                        Layout.preferredWidth: (parent.width - parent.columnSpacing * (parent.columns - 1)) / parent.columns
                        label: L10n.tr.businessRecipientsCompany
                        onEdited: typed => page.company = typed
                    }
                    TavLabeledInput {
                        id: emailInput
                        objectName: "businessRecipientsEmail"
                        Layout.fillWidth: true
                        Layout.preferredWidth: (parent.width - parent.columnSpacing * (parent.columns - 1)) / parent.columns
                        label: L10n.tr.businessRecipientsEmail
                        keyboardType: "email"
                        errorText: page.errors.email
                        onEdited: typed => page.email = typed
                    }
                    TavLabeledInput {
                        id: phoneInput
                        objectName: "businessRecipientsPhone"
                        Layout.fillWidth: true
                        Layout.preferredWidth: (parent.width - parent.columnSpacing * (parent.columns - 1)) / parent.columns
                        label: L10n.tr.businessRecipientsPhone
                        keyboardType: "phone"
                        onEdited: typed => page.phone = typed
                    }
                }
                TavSelect {
                    objectName: "businessRecipientsLanguage"
                    Layout.fillWidth: true
                    label: L10n.tr.businessRecipientsLanguage
                    value: page.language
                    items: page.languageOptions
                    onChosen: value => page.language = value
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    TavFieldLabel { Layout.fillWidth: true; caption: L10n.tr.businessRecipientsSections; bottomPadding: 8 }
                    SectionToggleGrid {
                        objectName: "businessRecipientsSectionGrid"
                        Layout.fillWidth: true
                        keys: page.sectionKeys
                        selected: page.sections
                        onToggled: key => page.toggleSection(key)
                    }
                    TavFieldError {
                        objectName: "businessRecipientsSectionsError"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: page.errors.deliverySections
                    }
                }
                TavLabeledInput {
                    id: notesInput
                    objectName: "businessRecipientsNotes"
                    Layout.fillWidth: true
                    label: L10n.tr.businessRecipientsNotes
                    hint: L10n.tr.businessRecipientsNotesHint
                    maxLines: 3
                    onEdited: typed => page.notes = typed
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    GoldPillButton {
                        objectName: "businessRecipientsSave"
                        label: page.editing ? L10n.tr.businessRecipientsUpdate : L10n.tr.businessRecipientsAdd
                        iconName: "add"
                        onClicked: screen.save()
                    }
                    GhostPillButton {
                        objectName: "businessRecipientsCancelEdit"
                        visible: page.editing
                        label: L10n.tr.businessRecipientsCancelEdit
                        iconName: "close"
                        onClicked: page.resetForm()
                    }
                }
            }
        }

        TavLabel {
            objectName: "businessRecipientsCount"
            Layout.fillWidth: true
            text: page.countText.toUpperCase()
            color: screen.pal.textMuted
            textStyle: TavTheme.textTheme.small.semibold.relaxed
            font.letterSpacing: L10n.rtl ? 0 : 1.5
            horizontalAlignment: Text.AlignLeft
        }

        TavEmptyMessage {
            objectName: "businessRecipientsEmpty"
            visible: page.rows.count === 0
            Layout.fillWidth: true
            iconName: "business"
            body: L10n.tr.businessRecipientsEmpty
        }

        Repeater {
            model: page.rows
            RecipientRow {
                id: rowView
                required property string roleChip
                required property string importedChip
                required property list<string> sectionChips
                Layout.fillWidth: true
                onEditRequested: screen.startEdit(recipientId)
                onRemoveRequested: screen.askRemove(recipientId)
                onInviteRequested: screen.openInvite(recipientId, page.inviteMode(recipientId))
                onCopyRequested: page.copyLink(recipientId)
                Flow {
                    width: parent.width
                    spacing: 6
                    Chip {
                        visible: rowView.roleChip !== ""
                        label: rowView.roleChip
                        kind: "role"
                    }
                    Chip {
                        visible: rowView.importedChip !== ""
                        label: rowView.importedChip
                        kind: "imported"
                    }
                    Repeater {
                        model: rowView.sectionChips
                        Chip {
                            required property string modelData
                            label: modelData
                            kind: "section"
                        }
                    }
                }
            }
        }
    }

    // The page's own chip: its label in capitals; the role outlined, the
    // imported mark outlined and tinted, a section tinted.
    component Chip: Rectangle {
        property string label
        property string kind
        readonly property bool outlined: kind !== "section"
        readonly property bool tinted: kind !== "role"
        objectName: "businessRecipientsChip_" + kind
        implicitWidth: chipText.implicitWidth + 20
        implicitHeight: 24
        radius: 12
        color: tinted ? screen.pal.goldTint : "transparent"
        border.width: outlined ? 1 : 0
        border.color: kind === "imported" ? TavTheme.alpha(screen.pal.gold, 0.5) : screen.pal.border
        TavLabel {
            id: chipText
            anchors.centerIn: parent
            text: parent.label.toUpperCase()
            textStyle: TavTheme.textTheme.caption.semibold.relaxed
            color: parent.tinted ? screen.pal.gold : screen.pal.textSecondary
        }
    }
}
