import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Inbox
import Testavia.L10n
import Testavia.Navigation

// The beneficiary's own page inside the shell: contact details of the
// recipient whose inbox is open, a two-factor switch, a password form and
// three e-mail choices. Two-factor and the choices are local preferences; the
// password form checks its inputs and keeps nothing.
Item {
    id: screen
    objectName: "inboxProfileScreen"
    required property string locale
    // The application's scopes, given by the router.
    required property PageScopes scopes

    property bool showPasswords: false
    property bool twoFactorOn: false
    property bool newDelivery: true
    property bool ownerActivity: true
    property bool productUpdates: false
    // Id of the recipient whose details were last copied into the contact form.
    property string syncedViewerId: ""

    readonly property var viewer: InboxPages.viewer
    readonly property bool hasViewer: viewer.present
    readonly property bool pwOk: InboxPages.passwordOk(currentPw.text, newPw.text, repeatPw.text)
    readonly property bool rtl: InboxPages.isRtl(screen.locale)

    Component.onCompleted: {
        screen.twoFactorOn = InboxPages.storedTwoFactor();
        const choices = InboxPages.storedNotifications();
        screen.newDelivery = choices[0];
        screen.ownerActivity = choices[1];
        screen.productUpdates = choices[2];
        screen.syncViewer();
    }
    onViewerChanged: syncViewer()

    // Refills the contact form only when another recipient is viewed.
    function syncViewer() {
        if (!screen.hasViewer || screen.viewer.recipientId === screen.syncedViewerId)
            return;
        screen.syncedViewerId = screen.viewer.recipientId;
        nameInput.text = screen.viewer.name;
        emailInput.text = screen.viewer.email;
        phoneInput.text = screen.viewer.phone;
    }

    function toast(title, body) {
        TavSnacks.show(title, body);
    }

    function saveContact() {
        InboxPages.saveContact(nameInput.text, emailInput.text, phoneInput.text);
        screen.toast(L10n.tr.inboxProfileContactSavedTitle, L10n.tr.inboxProfileContactSavedText);
    }

    function toggleTwoFactor() {
        const on = !screen.twoFactorOn;
        screen.twoFactorOn = on;
        InboxPages.writeTwoFactor(on);
        if (on)
            screen.toast(L10n.tr.inboxProfileTwoFactorSavedTitle, L10n.tr.inboxProfileTwoFactorSavedText);
        else
            screen.toast(L10n.tr.inboxProfileTwoFactorOffToastTitle, L10n.tr.inboxProfileTwoFactorOffToastText);
    }

    function savePassword() {
        if (!screen.pwOk)
            return;
        currentPw.text = "";
        newPw.text = "";
        repeatPw.text = "";
        screen.toast(L10n.tr.inboxProfilePasswordNotStoredTitle, L10n.tr.inboxProfilePasswordNotStoredText);
    }

    function setChoice(name, value) {
        screen[name] = value;
        InboxPages.writeNotifications(screen.newDelivery, screen.ownerActivity, screen.productUpdates);
    }

    TavScrollPage {
        id: flick
        objectName: "inboxProfileScroll"
        maxContentWidth: 848
        spacing: 20

        InboxBanner {
            Layout.fillWidth: true
            scopes: screen.scopes
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.routeTitleInboxProfile.toUpperCase()
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.small.semibold
                font.letterSpacing: 2
                color: TavTheme.palette.gold
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.inboxProfileTitle
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.hero.semibold
                color: TavTheme.palette.text
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.inboxProfileIntro
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.body
                lineHeight: 1.3
                color: TavTheme.palette.textSecondary
            }
        }

        TavButtonBase {
            id: backLink
            objectName: "inboxProfileBack"
            property string iconName: screen.rtl ? "arrow_forward" : "arrow_back"
            Layout.alignment: Qt.AlignLeft
            padding: 4
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            focusRadius: 8
            onClicked: Navigator.open(Routes.inbox())
            Accessible.name: L10n.tr.inboxProfileBack
            contentItem: RowLayout {
                spacing: 6
                TavIcon {
                    objectName: "inboxProfileBackIcon"
                    name: backLink.iconName
                    size: 16
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    text: L10n.tr.inboxProfileBack
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.note.medium
                    color: TavTheme.palette.gold
                }
            }
        }

        // Contact details.
        SectionCard {
            objectName: "inboxProfileContactCard"
            iconName: "person"
            title: L10n.tr.inboxProfileContactTitle
            subtitle: L10n.tr.inboxProfileContactSubtitle
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16
                InboxFormField {
                    id: nameInput
                    objectName: "inboxProfileName"
                    Layout.fillWidth: true
                    label: L10n.tr.inboxProfileFullName
                    iconName: "person"
                }
                InboxFormField {
                    id: emailInput
                    objectName: "inboxProfileEmail"
                    Layout.fillWidth: true
                    label: L10n.tr.inboxProfileEmail
                    iconName: "mail"
                    keyboardType: "email"
                }
                InboxFormField {
                    id: phoneInput
                    objectName: "inboxProfilePhone"
                    Layout.fillWidth: true
                    label: L10n.tr.inboxProfilePhone
                    iconName: "phone"
                    keyboardType: "phone"
                }
                GoldPill {
                    objectName: "inboxProfileSaveContact"
                    Layout.alignment: Qt.AlignRight
                    iconName: "save"
                    label: L10n.tr.inboxProfileSaveContact
                    enabled: screen.hasViewer
                    onClicked: screen.saveContact()
                }
            }
        }

        // Two-factor.
        SectionCard {
            objectName: "inboxProfileTwoFactorCard"
            iconName: "verified_user"
            title: L10n.tr.inboxProfileTwoFactorTitle
            subtitle: L10n.tr.inboxProfileTwoFactorSubtitle
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: twoFactorRow.implicitHeight + 32
                radius: 16
                color: TavTheme.palette.inputFill
                border.width: 1
                border.color: TavTheme.palette.borderSubtle
                RowLayout {
                    id: twoFactorRow
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 16
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        TavLabel {
                            objectName: "inboxProfileTwoFactorState"
                            Layout.fillWidth: true
                            text: screen.twoFactorOn ? L10n.tr.inboxProfileTwoFactorOnTitle : L10n.tr.inboxProfileTwoFactorOffTitle
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            textStyle: TavTheme.textTheme.lead.semibold
                            color: TavTheme.palette.text
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            text: screen.twoFactorOn ? L10n.tr.inboxProfileTwoFactorOnText : L10n.tr.inboxProfileTwoFactorOffText
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            textStyle: TavTheme.textTheme.note
                            color: TavTheme.palette.textSecondary
                        }
                    }
                    GhostPillButton {
                        objectName: "inboxProfileTwoFactorDisable"
                        visible: screen.twoFactorOn
                        label: L10n.tr.inboxProfileTwoFactorDisable
                        onClicked: screen.toggleTwoFactor()
                    }
                    TavButtonBase {
                        id: enablePill
                        objectName: "inboxProfileTwoFactorEnable"
                        visible: !screen.twoFactorOn
                        implicitWidth: enableText.implicitWidth + 32
                        implicitHeight: 36
                        onClicked: screen.toggleTwoFactor()
                        Accessible.name: L10n.tr.inboxProfileTwoFactorEnable
                        contentItem: TavLabel {
                            id: enableText
                            text: L10n.tr.inboxProfileTwoFactorEnable
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            textStyle: TavTheme.textTheme.note.semibold
                            color: TavTheme.palette.gold
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: TavTheme.palette.goldTint
                            border.width: 1
                            border.color: TavTheme.alpha(TavTheme.palette.gold, enablePill.hovered ? 0.7 : 0.4)
                        }
                    }
                }
            }
        }

        // Password.
        SectionCard {
            id: passwordCard
            objectName: "inboxProfilePasswordCard"
            iconName: "key"
            title: L10n.tr.inboxProfilePasswordTitle
            subtitle: L10n.tr.inboxProfilePasswordSubtitle
            GridLayout {
                id: passwordGrid
                objectName: "inboxProfilePasswordGrid"
                Layout.fillWidth: true
                columns: width >= 768 ? 3 : 1
                columnSpacing: 16
                rowSpacing: 16
                InboxFormField {
                    id: currentPw
                    objectName: "inboxProfileCurrentPw"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: L10n.tr.inboxProfileCurrentPassword
                    obscure: !screen.showPasswords
                }
                InboxFormField {
                    id: newPw
                    objectName: "inboxProfileNewPw"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: L10n.tr.inboxProfileNewPassword
                    obscure: !screen.showPasswords
                }
                InboxFormField {
                    id: repeatPw
                    objectName: "inboxProfileRepeatPw"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: L10n.tr.inboxProfileConfirmPassword
                    obscure: !screen.showPasswords
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                TavButtonBase {
                    id: showLink
                    objectName: "inboxProfileShowPasswords"
                    padding: 4
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: 36
                    focusRadius: 8
                    onClicked: screen.showPasswords = !screen.showPasswords
                    Accessible.name: showText.text
                    contentItem: RowLayout {
                        spacing: 6
                        TavIcon {
                            name: screen.showPasswords ? "visibility_off" : "visibility"
                            size: 16
                            color: TavTheme.palette.gold
                        }
                        TavLabel {
                            id: showText
                            objectName: "inboxProfileShowPasswordsLabel"
                            text: screen.showPasswords ? L10n.tr.inboxProfileHidePasswords : L10n.tr.inboxProfileShowPasswords
                            textFormat: Text.PlainText
                            textStyle: TavTheme.textTheme.note
                            color: TavTheme.palette.gold
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                GoldPill {
                    objectName: "inboxProfileUpdatePassword"
                    iconName: "save"
                    label: L10n.tr.inboxProfileUpdatePassword
                    enabled: screen.pwOk
                    onClicked: screen.savePassword()
                }
            }
            TavFieldError {
                objectName: "inboxProfilePwLengthError"
                Layout.fillWidth: true
                visible: newPw.text.length > 0 && newPw.text.length < 8
                text: L10n.tr.inboxProfilePasswordTooShort
            }
            TavFieldError {
                objectName: "inboxProfilePwMatchError"
                Layout.fillWidth: true
                visible: repeatPw.text.length > 0 && repeatPw.text !== newPw.text
                text: L10n.tr.inboxProfilePasswordMismatch
            }
        }

        // Notification choices.
        SectionCard {
            objectName: "inboxProfileNotifCard"
            iconName: "notifications"
            title: L10n.tr.inboxProfileNotifTitle
            subtitle: L10n.tr.inboxProfileNotifSubtitle
            NotifRow {
                objectName: "inboxProfileNotifDelivery"
                label: L10n.tr.inboxProfileNotifDelivery
                detail: L10n.tr.inboxProfileNotifDeliveryText
                on: screen.newDelivery
                onChoose: value => screen.setChoice("newDelivery", value)
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TavTheme.palette.borderSubtle }
            NotifRow {
                objectName: "inboxProfileNotifOwner"
                label: L10n.tr.inboxProfileNotifOwner
                detail: L10n.tr.inboxProfileNotifOwnerText
                on: screen.ownerActivity
                onChoose: value => screen.setChoice("ownerActivity", value)
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TavTheme.palette.borderSubtle }
            NotifRow {
                objectName: "inboxProfileNotifProduct"
                label: L10n.tr.inboxProfileNotifProduct
                detail: L10n.tr.inboxProfileNotifProductText
                on: screen.productUpdates
                onChoose: value => screen.setChoice("productUpdates", value)
            }
        }

        TavLabel {
            Layout.fillWidth: true
            text: L10n.tr.inboxProfileNote
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            textStyle: TavTheme.textTheme.small
            color: TavTheme.palette.textMuted
        }
    }

    // A card: an icon tile, the title and a one-line subtitle beside it, the body below.
    component SectionCard: PremiumCard {
        id: sectionCard
        property string iconName
        property string title
        property string subtitle
        default property alias body: bodyColumn.data
        Layout.fillWidth: true
        padding: 24
        ColumnLayout {
            width: sectionCard.availableWidth
            spacing: 20
            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 10
                    color: TavTheme.palette.goldTint
                    TavIcon {
                        anchors.centerIn: parent
                        name: sectionCard.iconName
                        size: 18
                        color: TavTheme.palette.gold
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        Layout.fillWidth: true
                        text: sectionCard.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.subtitle.semibold
                        color: TavTheme.palette.text
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        text: sectionCard.subtitle
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        textStyle: TavTheme.textTheme.note
                        color: TavTheme.palette.textSecondary
                    }
                }
            }
            ColumnLayout {
                id: bodyColumn
                Layout.fillWidth: true
                spacing: 12
            }
        }
    }

    // A pill: gold with dark text while enabled, else outlined and inert.
    component GoldPill: TavButtonBase {
        id: pill
        property string label
        property string iconName
        implicitWidth: pillRow.implicitWidth + 36
        implicitHeight: 40
        Accessible.name: label
        contentItem: Item {
            RowLayout {
                id: pillRow
                anchors.centerIn: parent
                spacing: 8
                TavIcon {
                    name: pill.iconName
                    size: 16
                    color: pill.enabled ? TavTheme.palette.inkOnGold : TavTheme.palette.textSecondary
                }
                TavLabel {
                    text: pill.label
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.note.semibold
                    color: pill.enabled ? TavTheme.palette.inkOnGold : TavTheme.palette.textSecondary
                }
            }
        }
        background: Item {
            Rectangle {
                anchors.fill: parent
                visible: !pill.enabled
                radius: height / 2
                color: "transparent"
                border.width: 1
                border.color: TavTheme.palette.border
            }
            Rectangle {
                anchors.fill: parent
                visible: pill.enabled
                radius: height / 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: TavTheme.palette.gold }
                    GradientStop { position: 1; color: TavTheme.palette.goldSecondary }
                }
            }
        }
    }

    // A choice with its explanation; a tap on the row or the box sets it.
    component NotifRow: TavButtonBase {
        id: row
        property string label
        property string detail
        property bool on
        signal choose(bool value)
        Layout.fillWidth: true
        topPadding: 8
        bottomPadding: 8
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        focusRadius: 12
        onClicked: row.choose(!row.on)
        Accessible.role: Accessible.CheckBox
        Accessible.checked: row.on
        Accessible.name: row.label
        contentItem: RowLayout {
            spacing: 12
            TavCheckBox {
                objectName: row.objectName + "Box"
                Layout.alignment: Qt.AlignTop
                checked: row.on
                text: row.label
                labelShown: false
                // The row is the control the keyboard and a screen reader meet.
                focusPolicy: Qt.NoFocus
                Accessible.ignored: true
                onFlipped: on => row.choose(on)
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    Layout.fillWidth: true
                    text: row.label
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.body.medium
                    color: TavTheme.palette.text
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: row.detail
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textMuted
                }
            }
        }
    }
}
