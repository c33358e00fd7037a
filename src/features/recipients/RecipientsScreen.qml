pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Beneficiaries
import Testavia.Features.EntryEditor
import Testavia.Features.Recipients
import Testavia.L10n
import Testavia.Navigation

// The owner's recipients: a form to add or edit one, the list from the
// inheritor service with each one's status and actions, a refresh and the
// import from the business vault. The state and every rule are the
// RecipientsPage's; this file lays them out.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "recipientsScreen"
    readonly property string locale: Navigator.locale
    readonly property var pal: TavTheme.palette

    function askRevoke(id) {
        if (!page.canRevoke())
            return;
        TavDialogs.confirm(screen, L10n.tr.recipientsRevokeTitle, page.revokeQuestion(id), L10n.tr.recipientsRevoke, true)
            .then(function (confirmed) {
                if (confirmed && screen)
                    page.revoke(id);
            });
    }

    RecipientsPage {
        id: page
        scopes: screen.scopes
        objectName: "recipientsState"
        locale: screen.locale
        onSnack: title => TavSnacks.show(title)
    }
    // Owner notifications are read once the page has been drawn.
    Connections {
        target: screen.Window.window
        enabled: !page.notificationsRead
        function onFrameSwapped() { page.markNotificationsRead() }
    }

    TavScrollPage {
        id: scroll
        objectName: "recipientsScroll"
        maxContentWidth: 768
        spacing: 20

        // Header: one row when wide, the title over the controls when narrow.
        GridLayout {
            objectName: "recipientsHeader"
            readonly property bool wide: scroll.width > 768
            Layout.fillWidth: true
            columns: wide ? 2 : 1
            LayoutMirroring.enabled: L10n.rtl
            columnSpacing: 12
            rowSpacing: 10
            TavLabel {
                objectName: "recipientsTitle"
                Layout.fillWidth: true
                textStyle: TavTheme.textTheme.headlineSmall
                text: L10n.tr.recipientsTitle
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Flow {
                Layout.fillWidth: !parent.wide
                spacing: 8
                GhostPillButton {
                    objectName: "recipientsImport"
                    label: L10n.tr.recipientsImport
                    iconName: "download"
                    onClicked: page.openImport(screen)
                }
                TavIconButton {
                    objectName: "recipientsRefresh"
                    iconName: "refresh"
                    tooltip: L10n.tr.recipientsRefresh
                    onClicked: page.refresh()
                }
            }
        }
        TavLabel {
            objectName: "recipientsIntro"
            Layout.fillWidth: true
            text: L10n.tr.recipientsIntro
            color: screen.pal.textSecondary
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.3
        }

        RecipientForm { Layout.fillWidth: true }

        // The list.
        ColumnLayout {
            objectName: "recipientsList"
            Layout.fillWidth: true
            spacing: 10
            Item {
                visible: page.listState !== "data"
                Layout.fillWidth: true
                implicitHeight: 96
                TavPageStatus {
                    loading: page.listState === "loading"
                    failed: page.listState === "error"
                    errorText: page.listError
                    loadingObjectName: "recipientsListLoading"
                    errorObjectName: "recipientsListError"
                }
            }
            TavLabel {
                objectName: "recipientsCount"
                visible: page.listState === "data"
                Layout.fillWidth: true
                text: L10n.tr.format("recipientsCount", {count: String(page.count)})
                textStyle: TavTheme.textTheme.titleSmall
                horizontalAlignment: Text.AlignLeft
            }
            TavEmptyMessage {
                objectName: "recipientsEmpty"
                visible: page.listState === "data" && page.count === 0
                Layout.fillWidth: true
                iconName: "group"
                title: L10n.tr.recipientsEmpty
            }
            Repeater {
                model: page.listState === "data" ? page.rows : []
                PersonalRecipientRow { Layout.fillWidth: true }
            }
        }
    }

    // The add and edit form, in a card.
    component RecipientForm: PremiumCard {
        objectName: "recipientsForm"
        ColumnLayout {
            spacing: 14
            TavLabel {
                objectName: "recipientsFormHeading"
                Layout.fillWidth: true
                text: (page.editing ? L10n.tr.recipientsEditHeading : L10n.tr.recipientsAddHeading).toUpperCase()
                textStyle: TavTheme.textTheme.titleSmall
                font.letterSpacing: L10n.rtl ? 0 : 1.5
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            FormInput {
                objectName: "recipientsName"
                field: "name"
                label: L10n.tr.recipientsFullName
                errorText: page.nameError
                reserveErrorLine: true
            }
            FormInput {
                objectName: "recipientsRelationship"
                field: "relationship"
                label: L10n.tr.recipientsRelationship
                hint: L10n.tr.recipientsRelationshipHint
            }
            FormInput {
                objectName: "recipientsEmail"
                field: "email"
                label: L10n.tr.recipientsEmail
                keyboardType: "email"
                errorText: page.emailError
                reserveErrorLine: true
            }
            FormInput {
                objectName: "recipientsPhone"
                field: "phone"
                label: L10n.tr.recipientsPhone
                keyboardType: "phone"
            }
            TavSelect {
                objectName: "recipientsLanguage"
                Layout.fillWidth: true
                label: L10n.tr.recipientsLanguage
                value: page.preferredLanguage
                items: page.languageOptions
                onChosen: value => page.preferredLanguage = value
            }
            TavSelect {
                objectName: "recipientsRole"
                Layout.fillWidth: true
                label: L10n.tr.recipientsRole
                value: page.role
                items: page.roleOptions
                onChosen: value => page.role = value
            }
            FormInput {
                objectName: "recipientsNotes"
                field: "notes"
                label: L10n.tr.recipientsNotes
                hint: L10n.tr.recipientsNotesHint
                maxLines: 3
            }
            GroupHeading { text: L10n.tr.recipientsConsentHeading.toUpperCase() }
            SwitchRow {
                objectName: "recipientsConsent"
                label: L10n.tr.recipientsConsentReceived
                checked: page.consentReceived
                onFlipped: on => page.consentReceived = on
            }
            ColumnLayout {
                visible: page.consentReceived
                Layout.fillWidth: true
                spacing: 0
                FormInput {
                    id: consentDate
                    objectName: "recipientsConsentDate"
                    field: "consentDate"
                    label: L10n.tr.recipientsConsentDate
                    hint: L10n.tr.recipientsConsentDateHint
                    onTapped: consentPicker.openOn(page.consentDate)
                }
                GhostPillButton {
                    objectName: "recipientsConsentDatePick"
                    label: L10n.tr.fieldDateOpenPicker
                    iconName: "calendar_today"
                    onClicked: consentPicker.openOn(page.consentDate)
                }
                DatePickerPopup {
                    id: consentPicker
                    namePrefix: "recipientsConsentPicker"
                    yearsAhead: 5
                    onChosen: date => page.consentDate = date
                    onClosed: consentDate.input.forceActiveFocus()
                }
            }
            GroupHeading { text: L10n.tr.recipientsJurisdictionHeading.toUpperCase() }
            FormInput {
                objectName: "recipientsJurisdiction"
                field: "jurisdictionNotes"
                label: L10n.tr.recipientsJurisdiction
                hint: L10n.tr.recipientsJurisdictionHint
                maxLines: 2
            }
            SwitchRow {
                objectName: "recipientsLocalCounsel"
                label: L10n.tr.recipientsLocalCounsel
                checked: page.localCounselRequired
                onFlipped: on => page.localCounselRequired = on
            }
            RowLayout {
                visible: page.formError !== ""
                Layout.fillWidth: true
                spacing: 8
                TavIcon { name: "error"; size: 18; color: screen.pal.danger; Layout.alignment: Qt.AlignTop }
                TavLabel {
                    objectName: "recipientsFormError"
                    Layout.fillWidth: true
                    text: page.formError
                    color: screen.pal.danger
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 12
                GoldPillButton {
                    objectName: "recipientsSave"
                    label: page.saving ? L10n.tr.recipientsSaving
                                       : page.editing ? L10n.tr.recipientsUpdate : L10n.tr.recipientsSave
                    iconName: page.editing ? "check" : "person_add"
                    enabled: !page.saving
                    onClicked: page.save()
                }
                GhostPillButton {
                    objectName: "recipientsCancelEdit"
                    visible: page.editing
                    enabled: !page.saving
                    label: L10n.tr.recipientsCancelEdit
                    onClicked: page.resetForm()
                }
            }
        }
    }

    // A one-line or multi-line field of the form, following the page's text.
    component FormInput: TavLabeledInput {
        id: formInput
        property string field
        Layout.fillWidth: true
        onEdited: typed => page[field] = typed
        Binding on text { value: page[formInput.field] }
    }

    component GroupHeading: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 6
        textStyle: TavTheme.textTheme.labelLarge
        color: screen.pal.gold
        font.letterSpacing: L10n.rtl ? 0 : 1.2
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // A switch with its label at the start; flipped reports the new state.
    component SwitchRow: RowLayout {
        id: switchRow
        property string label
        property bool checked
        signal flipped(bool on)
        Layout.fillWidth: true
        spacing: 12
        TavLabel {
            Layout.fillWidth: true
            text: switchRow.label
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        TavSwitch {
            objectName: switchRow.objectName + "Switch"
            checked: switchRow.checked
            text: switchRow.label
            onFlipped: on => switchRow.flipped(on)
        }
    }

    // One recipient: badge, name, status, contact line, role chip, controls.
    component PersonalRecipientRow: PremiumCard {
        id: row
        required property double recipientId
        required property string displayName
        required property string initial
        required property int status
        required property string contact
        required property string roleLabel
        required property bool revoked
        required property bool canResend
        required property bool needsEmail
        objectName: "recipientsRow_" + recipientId
        padding: 16
        RowLayout {
            spacing: 14
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: screen.pal.goldTint
                TavLabel {
                    objectName: "recipientsRowBadge"
                    anchors.centerIn: parent
                    text: row.initial
                    textStyle: TavTheme.textTheme.titleMedium
                    color: screen.pal.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavLabel {
                    objectName: "recipientsRowName"
                    Layout.fillWidth: true
                    text: row.displayName
                    textStyle: TavTheme.textTheme.titleMedium
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                BeneficiaryStatusDot {
                    objectName: "recipientsRowStatus"
                    status: row.status
                }
                TavLabel {
                    objectName: "recipientsRowContact"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: row.contact
                    color: screen.pal.textSecondary
                    textStyle: TavTheme.textTheme.note.relaxed
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "recipientsRowNeedsEmail"
                    visible: row.needsEmail
                    Layout.fillWidth: true
                    text: L10n.tr.recipientsNeedsEmail
                    color: screen.pal.textMuted
                    textStyle: TavTheme.textTheme.note.relaxed
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Rectangle {
                    objectName: "recipientsRowRole"
                    visible: row.roleLabel !== ""
                    implicitWidth: roleText.implicitWidth + 20
                    implicitHeight: 24
                    radius: 12
                    color: TavTheme.alpha(screen.pal.textMuted, 0.12)
                    border.width: 1
                    border.color: screen.pal.borderSubtle
                    TavLabel {
                        id: roleText
                        anchors.centerIn: parent
                        text: row.roleLabel
                        textStyle: TavTheme.textTheme.caption.semibold.relaxed
                        color: screen.pal.textSecondary
                    }
                }
            }
            Row {
                visible: !row.revoked
                Layout.alignment: Qt.AlignTop
                spacing: 2
                TavIconButton {
                    objectName: "recipientsRowResend"
                    visible: row.canResend || row.needsEmail
                    enabled: row.canResend
                    iconName: "forward_to_inbox"
                    tooltip: L10n.tr.recipientsResend
                    onClicked: page.resend(row.recipientId)
                }
                TavIconButton {
                    objectName: "recipientsRowEdit"
                    iconName: "edit"
                    tooltip: L10n.tr.recipientsEdit
                    onClicked: {
                        page.startEdit(row.recipientId);
                        scroll.contentY = 0;
                    }
                }
                TavIconButton {
                    objectName: "recipientsRowRevoke"
                    iconName: "person_remove"
                    iconColor: screen.pal.danger
                    tooltip: L10n.tr.recipientsRevoke
                    onClicked: screen.askRevoke(row.recipientId)
                }
            }
        }
    }
}
