import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Profile
import Testavia.L10n
import Testavia.Navigation

// The owner edits the account profile: names, phone, avatar address,
// language and time zone; the e-mail address is shown read only. A changed
// phone number is confirmed with a code sent to it before the profile is
// saved. While there is no profile (the vault locked) nothing is drawn.
Item {
    id: screen
    objectName: "profileEditScreen"
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    readonly property var pal: TavTheme.palette

    function backToProfile() {
        Navigator.replace(Routes.profile());
    }

    ProfileEditPage {
        id: page
        objectName: "profileEditState"
        scopes: screen.scopes
        // Brings the field at fault into view.
        onValidationFailed: field => scroll.TavFocusScroll.revealNamed("field-" + field)
        onFinished: screen.backToProfile()
    }

    // A card with its title in capitals in the accent colour over its fields.
    component SectionCard: PremiumCard {
        id: card
        property string title
        default property alias content: body.data
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 16
            TavLabel {
                Layout.fillWidth: true
                text: card.title.toLocaleUpperCase(Qt.locale(L10n.locale))
                color: TavTheme.palette.gold
                textStyle: TavTheme.textTheme.small.bold
                font.letterSpacing: L10n.rtl ? 0 : 1.2
                horizontalAlignment: Text.AlignLeft
            }
            ColumnLayout {
                id: body
                Layout.fillWidth: true
                spacing: 16
            }
        }
    }

    // A captioned drop-down that shows no choice for a value outside its
    // entries.
    component Dropdown: ColumnLayout {
        id: dropdown
        property string label
        property var items: []
        property int selectedIndex: -1
        signal chosen(string value)
        Layout.fillWidth: true
        spacing: 0
        TavFieldLabel {
            caption: dropdown.label
            Layout.fillWidth: true
        }
        TavSelectBox {
            Layout.fillWidth: true
            comboObjectName: dropdown.objectName + "Combo"
            textObjectName: dropdown.objectName + "Text"
            entryObjectNamePrefix: dropdown.objectName + "_"
            items: dropdown.items
            currentIndex: dropdown.selectedIndex
            displayText: dropdown.selectedIndex >= 0 && dropdown.selectedIndex < dropdown.items.length
                         ? String(dropdown.items[dropdown.selectedIndex].label) : ""
            accessibleName: dropdown.label
            onActivated: index => dropdown.chosen(String(dropdown.items[index].value))
        }
    }

    // Without a profile: nothing, and an area of no size.
    TavScrollPage {
        id: scroll
        objectName: "profileEditScroll"
        visible: page.ready
        anchors.fill: undefined
        width: visible ? screen.width : 0
        height: visible ? screen.height : 0
        // The content column: 24 at each side plus half the width beyond 768.
        maxContentWidth: 720
        sideMargin: 24
        spacing: 20

        TavButtonBase {
            id: back
            objectName: "profileEditBack"
            text: L10n.tr.profileEditBack
            Accessible.name: text
            leftPadding: 4
            rightPadding: 8
            topPadding: 6
            bottomPadding: 6
            focusRadius: 12
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            onClicked: screen.backToProfile()
            background: Item {}
            contentItem: RowLayout {
                spacing: 6
                TavIcon {
                    name: back.mirrored ? "arrow_forward" : "arrow_back"
                    size: 16
                    color: back.hovered ? TavTheme.palette.gold : TavTheme.palette.textMuted
                }
                TavLabel {
                    text: back.text
                    textStyle: TavTheme.textTheme.small.medium
                    color: back.hovered ? TavTheme.palette.gold : TavTheme.palette.textMuted
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            TavEyebrow {
                objectName: "profileEditEyebrow"
                Layout.fillWidth: true
                text: L10n.tr.profileEditEyebrow.toLocaleUpperCase(Qt.locale(L10n.locale))
            }
            TavLabel {
                objectName: "profileEditTitle"
                Layout.fillWidth: true
                text: L10n.tr.profilePageEdit
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.headlineSmall
                color: screen.pal.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TavLabel {
                objectName: "profileEditSubtitle"
                Layout.fillWidth: true
                text: L10n.tr.profileEditSubtitle
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.body
                color: screen.pal.textMuted
            }
        }

        SectionCard {
            objectName: "profileEditIdentity"
            title: L10n.tr.profileEditIdentity

            TavLabeledInput {
                objectName: "field-firstName"
                Layout.fillWidth: true
                label: L10n.tr.profileEditFirstName
                hint: L10n.tr.profileEditFirstNameHint
                text: page.firstName
                onEdited: value => page.firstName = value
            }
            TavLabeledInput {
                objectName: "field-lastName"
                Layout.fillWidth: true
                label: L10n.tr.profileEditLastName
                hint: L10n.tr.profileEditLastNameHint
                text: page.lastName
                onEdited: value => page.lastName = value
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                // Read only: disabled, and drawn at 70 %.
                TavLabeledInput {
                    objectName: "field-email"
                    Layout.fillWidth: true
                    enabled: false
                    opacity: 0.7
                    keyboardType: "email"
                    label: L10n.tr.profileEditEmail
                    text: page.email
                }
                TavLabel {
                    objectName: "profileEditEmailNote"
                    Layout.fillWidth: true
                    text: L10n.tr.profileEditEmailNote
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.small
                    color: screen.pal.textMuted
                }
            }
            TavLabeledInput {
                objectName: "field-phone"
                Layout.fillWidth: true
                keyboardType: "phone"
                label: L10n.tr.profileEditPhone
                hint: L10n.tr.profileEditPhoneHint
                text: page.phone
                onEdited: value => page.phone = value
            }
            TavLabeledInput {
                objectName: "field-avatarUrl"
                Layout.fillWidth: true
                keyboardType: "url"
                label: L10n.tr.profileEditAvatar
                hint: L10n.tr.profileEditAvatarHint
                text: page.avatarUrl
                onEdited: value => page.avatarUrl = value
            }
        }

        SectionCard {
            objectName: "profileEditPreferences"
            title: L10n.tr.profileEditPreferences

            Dropdown {
                objectName: "profileEditLanguage"
                label: L10n.tr.profileEditLanguage
                items: page.languageOptions
                selectedIndex: page.languageIndex
                onChosen: value => page.language = value
            }
            Dropdown {
                objectName: "profileEditTimeZone"
                label: L10n.tr.profileEditTimeZone
                items: page.timezoneOptions
                selectedIndex: page.timezoneIndex
                onChosen: value => page.timezone = value
            }
        }

        // The code panel, while a code was sent.
        Rectangle {
            objectName: "profileEditCodePanel"
            visible: page.codeRequested
            Layout.fillWidth: true
            implicitHeight: panel.implicitHeight + 40
            radius: 20
            color: TavTheme.alpha(TavTheme.palette.gold, 0.08)
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)

            ColumnLayout {
                id: panel
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    TavIcon {
                        name: "shield"
                        size: 22
                        color: TavTheme.palette.gold
                    }
                    TavLabel {
                        objectName: "profileEditCodeTitle"
                        Layout.fillWidth: true
                        text: L10n.tr.profileEditVerifyTitle
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.subtitle.semibold
                        color: screen.pal.text
                    }
                }
                TavLabel {
                    objectName: "profileEditCodeText"
                    Layout.fillWidth: true
                    // The number is the owner's own text: shown as written.
                    text: L10n.tr.format("profileEditVerifyText",
                                         {phone: page.codePhone !== "" ? page.codePhone : L10n.tr.profileEditYourPhone})
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.body
                    color: screen.pal.textSecondary
                }
                TavTextInput {
                    objectName: "field-code"
                    Layout.fillWidth: true
                    horizontalAlignment: TextInput.AlignHCenter
                    hint: L10n.tr.profileEditCodeHint
                    accessibleName: L10n.tr.profileEditCode
                    inputMethodHints: Qt.ImhDigitsOnly
                    maximumLength: 6
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                    text: page.code
                    onTextEdited: page.code = text
                    onAccepted: page.save()
                }
                GhostButton {
                    objectName: "profileEditCancel"
                    label: L10n.tr.profileEditCancel
                    enabled: !page.saving
                    onClicked: page.cancelOtp()
                }
            }
        }

        TavLabel {
            objectName: "profileEditError"
            visible: page.error !== ""
            Layout.fillWidth: true
            text: {
                switch (page.error) {
                case "firstNameRequired": return L10n.tr.profileEditFirstNameRequired;
                case "codeMismatch": return L10n.tr.profileEditCodeMismatch;
                case "sendFailed": return L10n.tr.profileEditSendFailed;
                case "saveFailed": return L10n.tr.profileEditSaveFailed;
                }
                return "";
            }
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body
            color: screen.pal.danger
        }
        TavLabel {
            objectName: "profileEditSavedLine"
            visible: page.saved && page.error === ""
            Layout.fillWidth: true
            text: L10n.tr.profileEditSavedRedirecting
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body.medium
            color: screen.pal.gold
        }

        GoldCtaButton {
            objectName: "profileEditSave"
            Layout.alignment: Qt.AlignLeft
            enabled: !page.busy
            iconName: page.buttonIcon
            label: {
                switch (page.buttonKind) {
                case "saving": return L10n.tr.profileEditSaving;
                case "saved": return L10n.tr.profileEditSaved;
                case "verify": return L10n.tr.profileEditVerifyCode;
                case "verifyAndSave": return L10n.tr.profileEditVerifyAndSave;
                }
                return L10n.tr.profileEditSaveProfile;
            }
            onClicked: page.save()
        }
    }
}
