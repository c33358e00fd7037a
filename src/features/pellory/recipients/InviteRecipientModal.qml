pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The four-step invitation of a business recipient: the details, a personal
// message, the validity, then the recorded link with a copy button. Opened by
// showInviteRecipientModal (InviteRecipientModals.show from QML) over a black
// veil; a press outside it, Esc, the close button or "Done" close it at any
// step, and it is destroyed once closed. The rules and texts are the model's.
T.Dialog {
    id: dialog
    // The scopes of the page that opened it.
    required property PageScopes scopes
    property alias recipientId: invite.recipientId
    property alias mode: invite.mode
    property alias ownerName: invite.ownerName
    readonly property InviteRecipientModel model: invite

    objectName: "inviteRecipientModal"
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 32)
    padding: 24
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    onClosed: destroy()

    InviteRecipientModel {
        id: invite
        scopes: dialog.scopes
        locale: L10n.locale
    }

    background: Rectangle {
        radius: 20
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.45)
    }
    T.Overlay.modal: TavScrim {
        objectName: "inviteRecipientBarrier"
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    contentItem: ColumnLayout {
        objectName: "inviteRecipientContent"
        spacing: 0
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true

        // Header: icon, title, addressee line, close.
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 40
                implicitHeight: 40
                radius: 12
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
                TavIcon {
                    objectName: "inviteHeaderIcon"
                    anchors.centerIn: parent
                    name: invite.step === 4 ? "check_circle" : "mail"
                    size: 20
                    color: TavTheme.palette.goldSecondary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "inviteTitle"
                    Layout.fillWidth: true
                    text: invite.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.subtitle.semibold
                    color: TavTheme.palette.text
                }
                TavLabel {
                    objectName: "inviteSubtitle"
                    Layout.fillWidth: true
                    text: invite.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.textSecondary
                }
            }
            TavIconButton {
                objectName: "inviteClose"
                Layout.alignment: Qt.AlignTop
                iconName: "close"
                tooltip: L10n.tr.pelloryInviteClose
                onClicked: dialog.close()
            }
        }

        RecipientStepper {
            objectName: "inviteStepper"
            visible: invite.step < 4
            Layout.fillWidth: true
            Layout.topMargin: 20
            currentStep: invite.step
            labels: invite.stepLabels
        }

        // Step 1: the recipient's details.
        ColumnLayout {
            objectName: "inviteStep1"
            visible: invite.step === 1
            Layout.fillWidth: true
            Layout.topMargin: 20
            spacing: 14
            InviteText {
                text: L10n.tr.pelloryInviteDetailsIntro
            }
            TavLabeledInput {
                id: nameField
                objectName: "inviteName"
                Layout.fillWidth: true
                label: (L10n.tr.pelloryInviteName + " *").toUpperCase()
                text: invite.name
                onEdited: value => invite.name = value
            }
            TavLabeledInput {
                objectName: "inviteEmail"
                Layout.fillWidth: true
                label: (L10n.tr.pelloryInviteEmail + " *").toUpperCase()
                keyboardType: "email"
                text: invite.email
                onEdited: value => invite.email = value
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                TavLabeledInput {
                    objectName: "invitePhone"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: L10n.tr.pelloryInvitePhone.toUpperCase()
                    keyboardType: "phone"
                    text: invite.phone
                    onEdited: value => invite.phone = value
                }
                TavLabeledInput {
                    objectName: "inviteRelationship"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: L10n.tr.pelloryInviteRelationship.toUpperCase()
                    text: invite.relationship
                    onEdited: value => invite.relationship = value
                }
            }
        }

        // Step 2: the personal message.
        ColumnLayout {
            objectName: "inviteStep2"
            visible: invite.step === 2
            Layout.fillWidth: true
            Layout.topMargin: 20
            spacing: 10
            InviteText {
                objectName: "inviteMessageIntro"
                text: invite.messageIntro
            }
            TavLabeledInput {
                id: messageField
                objectName: "inviteMessage"
                Layout.fillWidth: true
                label: L10n.tr.pelloryInviteStepMessage.toUpperCase()
                maxLines: 6
                hint: invite.messageHint
                text: invite.message
                // Typing past the limit is refused: the text goes back to
                // the model's, cut at the limit.
                onEdited: value => {
                    invite.message = value;
                    if (value !== invite.message) {
                        messageField.text = invite.message;
                        messageField.input.cursorPosition = invite.message.length;
                    }
                }
            }
            InviteText {
                objectName: "inviteCounter"
                text: invite.signedBy + " " + invite.counter
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textMuted
            }
        }

        // Step 3: how long the link stays valid.
        ColumnLayout {
            objectName: "inviteStep3"
            visible: invite.step === 3
            Layout.fillWidth: true
            Layout.topMargin: 20
            spacing: 14
            InviteText {
                text: L10n.tr.pelloryInviteExpiryIntro
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: invite.validityOptions
                    TavButtonBase {
                        id: tile
                        required property int days
                        required property string label
                        readonly property bool chosen: invite.validityDays === days
                        objectName: "inviteValidity_" + days
                        focusRadius: 12
                        text: label
                        checkable: false
                        implicitWidth: Math.max(92, tileLabel.implicitWidth + 28)
                        implicitHeight: 48
                        Accessible.checkable: true
                        Accessible.checked: chosen
                        onClicked: invite.validityDays = days
                        background: Rectangle {
                            radius: 12
                            color: tile.chosen ? TavTheme.palette.goldTint
                                 : tile.hovered ? TavTheme.palette.card : "transparent"
                            border.width: tile.chosen ? 1.5 : 1
                            border.color: tile.chosen ? TavTheme.palette.gold : TavTheme.palette.border
                        }
                        contentItem: TavLabel {
                            id: tileLabel
                            text: tile.label
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            textStyle: tile.chosen ? TavTheme.textTheme.note.semibold : TavTheme.textTheme.note
                            color: tile.chosen ? TavTheme.palette.goldSecondary : TavTheme.palette.text
                        }
                    }
                }
            }
            InviteText {
                text: L10n.tr.pelloryInviteExpiryNote
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textMuted
            }
        }

        // Footer of steps 1 to 3.
        RowLayout {
            objectName: "inviteFooter"
            visible: invite.step < 4
            Layout.fillWidth: true
            Layout.topMargin: 24
            spacing: 12
            GhostPillButton {
                objectName: "inviteBack"
                label: L10n.tr.pelloryInviteBack
                iconName: L10n.backChevron
                opacity: enabled ? 1 : 0.4
                enabled: invite.step > 1
                onClicked: { dialog.contentItem.forceActiveFocus(); invite.back(); }
            }
            Item { Layout.fillWidth: true }
            GoldPillButton {
                objectName: "inviteNext"
                visible: invite.step < 3
                label: L10n.tr.pelloryInviteNext
                iconName: L10n.forwardChevron
                // The chevron after the label, on the reading side.
                LayoutMirroring.enabled: !L10n.rtl
                LayoutMirroring.childrenInherit: true
                opacity: enabled ? 1 : 0.4
                enabled: invite.step === 2 || invite.canProceed
                onClicked: invite.next()
            }
            GoldPillButton {
                objectName: "inviteSend"
                visible: invite.step === 3
                label: invite.sendLabel
                iconName: "send"
                opacity: enabled ? 1 : 0.4
                onClicked: invite.send()
            }
        }

        // Step 4: the recorded link.
        ColumnLayout {
            objectName: "inviteStep4"
            visible: invite.step === 4
            Layout.fillWidth: true
            Layout.topMargin: 20
            spacing: 14
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: recorded.implicitHeight + 24
                radius: 12
                color: Qt.rgba(0.204, 0.827, 0.6, 0.14)
                border.width: 1
                border.color: Qt.rgba(0.204, 0.827, 0.6, 0.5)
                InviteText {
                    id: recorded
                    objectName: "inviteRecorded"
                    anchors.fill: parent
                    anchors.margins: 12
                    text: L10n.tr.pelloryInviteRecorded
                }
            }
            TavFieldLabel {
                Layout.fillWidth: true
                caption: L10n.tr.pelloryInviteLinkCaption.toUpperCase()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 40
                    radius: 10
                    color: TavTheme.palette.inputFill
                    border.width: 1
                    border.color: TavTheme.palette.border
                    // An address reads left to right in every language.
                    TavLabel {
                        objectName: "inviteLink"
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        LayoutMirroring.enabled: false
                        text: invite.link
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                        textStyle: TavTheme.textTheme.note
                        font.family: TavTheme.monoFamily
                        color: TavTheme.palette.text
                    }
                }
                GhostPillButton {
                    objectName: "inviteCopy"
                    label: invite.copied ? L10n.tr.pelloryInviteCopied : L10n.tr.pelloryInviteCopy
                    iconName: invite.copied ? "check" : "content_copy"
                    onClicked: invite.copyLink()
                }
            }
            GoldCtaButton {
                objectName: "inviteDone"
                Layout.topMargin: 6
                fullWidth: true
                label: L10n.tr.pelloryInviteDone
                onClicked: dialog.close()
            }
        }
    }

    // The focus goes to the first control of each step.
    Connections {
        target: invite
        function onStepChanged() {
            if (invite.step === 1)
                nameField.input.forceActiveFocus();
            else if (invite.step === 2)
                messageField.input.forceActiveFocus();
        }
    }
    onOpened: nameField.input.forceActiveFocus()

    component InviteText: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.note
        lineHeight: 1.3
        color: TavTheme.palette.textSecondary
    }
}
