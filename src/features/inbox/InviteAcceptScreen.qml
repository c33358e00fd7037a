// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Inbox
import Testavia.L10n
import Testavia.Navigation

// The landing page of an invitation link, outside the shell: the brand mark
// and one of three views for the invitation whose token is the route's: the
// invalid card, the ready card or the sign-up form. The typed name and
// passwords stay in their inputs; they are checked and never kept.
Item {
    id: screen
    objectName: "inviteAcceptScreen"
    required property string locale
    property string token
    // Set by the first press of "Create my inbox"; no error shows before.
    property bool attempted: false
    property bool submitting: false
    // The errors worked out at the last press (or store change), frozen in between.
    property var errors: ({name: "", password: "", confirmation: ""})

    // Follows the store: a change to the recipient invitations reads the invitation again.
    property var invitation: InboxPages.invitation(screen.token, screen.locale)

    function errorText(code) {
        return code === "required" ? L10n.tr.inviteAcceptErrorRequired
             : code === "tooShort" ? L10n.tr.inviteAcceptErrorTooShort
             : code === "mismatch" ? L10n.tr.inviteAcceptErrorMismatch : "";
    }

    Connections {
        target: InboxPages
        function onInvitationsChanged() {
            screen.invitation = InboxPages.invitation(screen.token, screen.locale);
            if (screen.attempted && formLoader.item && typeof formLoader.item.check === "function")
                formLoader.item.check();
        }
    }

    TavScrollPage {
        id: flick
        objectName: "inviteAcceptScroll"
        maxContentWidth: 460
        topMargin: 48
        bottomMargin: 48
        spacing: 32

        // The brand mark.
        ColumnLayout {
            objectName: "inviteBrandMark"
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 52
                implicitHeight: 52
                radius: 26
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                TavIcon {
                    anchors.centerIn: parent
                    name: "all_inbox"
                    size: 24
                    color: TavTheme.palette.gold
                }
            }
            TavLabel {
                Layout.alignment: Qt.AlignHCenter
                text: L10n.tr.inviteAcceptBrand
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small.semibold
                font.letterSpacing: 4
                color: TavTheme.palette.textSecondary
            }
        }

        Loader {
            id: formLoader
            Layout.fillWidth: true
            Layout.preferredHeight: item ? item.implicitHeight : 0
            sourceComponent: screen.invitation.view === "ready" ? readyCard
                           : screen.invitation.view === "signUp" ? signUpForm : invalidCard
        }
    }

    component MessageCard: PremiumCard {
        id: card
        property string iconName
        property color tint
        property string title
        property string body
        property string buttonLabel
        property string buttonName: "inviteReadyOpen"
        signal buttonClicked()
        padding: 32
        ColumnLayout {
            width: card.availableWidth
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 48
                implicitHeight: 48
                radius: 24
                color: TavTheme.alpha(card.tint, 0.14)
                TavIcon {
                    anchors.centerIn: parent
                    name: card.iconName
                    size: 24
                    color: card.tint
                }
            }
            TavLabel {
                objectName: "inviteCardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textStyle: TavTheme.textTheme.title.semibold
                color: TavTheme.palette.text
            }
            TavLabel {
                Layout.fillWidth: true
                text: card.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textStyle: TavTheme.textTheme.body
                lineHeight: 1.3
                color: TavTheme.palette.textSecondary
            }
            GoldCtaButton {
                objectName: card.buttonName
                visible: card.buttonLabel !== ""
                Layout.topMargin: 12
                fullWidth: true
                label: card.buttonLabel
                onClicked: card.buttonClicked()
            }
        }
    }

    Component {
        id: invalidCard
        MessageCard {
            objectName: "inviteInvalidCard"
            iconName: "link_off"
            tint: TavTheme.palette.danger
            title: L10n.tr.inviteAcceptInvalidTitle
            body: L10n.tr.inviteAcceptInvalidBody
            // Outside the shell this card is the whole page: its way on is the start page.
            buttonLabel: L10n.tr.inviteAcceptInvalidCta
            buttonName: "inviteInvalidStart"
            onButtonClicked: Navigator.open(Routes.start())
        }
    }

    Component {
        id: readyCard
        MessageCard {
            objectName: "inviteReadyCard"
            iconName: "mark_email_read"
            tint: TavTheme.palette.gold
            title: L10n.tr.inviteAcceptReadyTitle
            body: L10n.tr.inviteAcceptReadyBody
            buttonLabel: L10n.tr.inviteAcceptReadyCta
            onButtonClicked: Navigator.open(Routes.inbox())
        }
    }

    Component {
        id: signUpForm
        ColumnLayout {
            id: form
            objectName: "inviteSignUpForm"
            spacing: 24

            function check() {
                screen.errors = InboxPages.signUpErrors(nameField.text, passwordField.text, confirmField.text);
                return screen.errors.name === "" && screen.errors.password === "" && screen.errors.confirmation === "";
            }
            function submit() {
                screen.attempted = true;
                if (!form.check())
                    return;
                screen.submitting = true;
                const recipientId = screen.invitation.recipientId;
                const target = Routes.inbox();
                InboxPages.registerRecipient(recipientId);
                Navigator.open(target);
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.inviteAcceptEyebrow.toUpperCase()
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.small.semibold
                    font.letterSpacing: 2
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.inviteAcceptTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.poster.semibold
                    color: TavTheme.palette.text
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.inviteAcceptIntro
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.body
                    lineHeight: 1.3
                    color: TavTheme.palette.textSecondary
                }
            }

            PremiumCard {
                id: card
                Layout.fillWidth: true
                padding: 28
                ColumnLayout {
                    width: card.availableWidth
                    spacing: 18

                    Rectangle {
                        objectName: "inviteQuote"
                        visible: screen.invitation.message !== undefined && screen.invitation.message !== ""
                        Layout.fillWidth: true
                        implicitHeight: quoteColumn.implicitHeight + 28
                        radius: 14
                        color: TavTheme.palette.goldTint
                        border.width: 1
                        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.3)
                        ColumnLayout {
                            id: quoteColumn
                            anchors.fill: parent
                            anchors.margins: 14
                            spacing: 6
                            TavLabel {
                                Layout.fillWidth: true
                                text: L10n.tr.inviteAcceptMessageCaption.toUpperCase()
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                textStyle: TavTheme.textTheme.caption.semibold
                                font.letterSpacing: 1.5
                                color: TavTheme.palette.gold
                            }
                            TavLabel {
                                objectName: "inviteQuoteText"
                                Layout.fillWidth: true
                                text: "\u201C" + (screen.invitation.message || "") + "\u201D"
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.Wrap
                                textStyle: TavTheme.textTheme.body
                                font.italic: true
                                color: TavTheme.palette.text
                            }
                        }
                    }

                    InboxFormField {
                        objectName: "inviteEmail"
                        Layout.fillWidth: true
                        label: L10n.tr.inviteAcceptEmailLabel
                        text: screen.invitation.recipientEmail || ""
                        readOnly: true
                        keyboardType: "email"
                    }
                    InboxFormField {
                        id: nameField
                        objectName: "inviteName"
                        Layout.fillWidth: true
                        label: L10n.tr.inviteAcceptNameLabel
                        hint: L10n.tr.inviteAcceptNameHint
                        errorText: screen.attempted ? screen.errorText(screen.errors.name) : ""
                    }
                    InboxFormField {
                        id: passwordField
                        objectName: "invitePassword"
                        Layout.fillWidth: true
                        label: L10n.tr.inviteAcceptPasswordLabel
                        hint: L10n.tr.inviteAcceptPasswordHint
                        obscure: true
                        errorText: screen.attempted ? screen.errorText(screen.errors.password) : ""
                    }
                    InboxFormField {
                        id: confirmField
                        objectName: "inviteConfirm"
                        Layout.fillWidth: true
                        label: L10n.tr.inviteAcceptConfirmLabel
                        obscure: true
                        errorText: screen.attempted ? screen.errorText(screen.errors.confirmation) : ""
                    }
                    GoldCtaButton {
                        objectName: "inviteSubmit"
                        Layout.topMargin: 8
                        fullWidth: true
                        iconName: "lock"
                        label: L10n.tr.inviteAcceptSubmit
                        enabled: !screen.submitting
                        onClicked: form.submit()
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                TavIcon {
                    Layout.alignment: Qt.AlignTop
                    name: "verified_user"
                    size: 16
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    Layout.maximumWidth: form.width - 24
                    text: L10n.tr.inviteAcceptFooter
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textMuted
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
