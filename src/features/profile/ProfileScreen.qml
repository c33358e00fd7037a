import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Profile
import Testavia.L10n
import Testavia.Navigation

// The owner's profile, read only: the avatar with the initials, the name and
// e-mail address, five facts, and three ways into the profile editor. While
// there is no profile (the vault locked) nothing is drawn.
Item {
    id: screen
    objectName: "profileScreen"
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    readonly property var pal: TavTheme.palette

    function editProfile() {
        Navigator.replace(Routes.profileEdit());
    }

    ProfilePage {
        id: profile
        objectName: "profileState"
        scopes: screen.scopes
    }


    // One fact: its icon on a round tile, its label in capitals above its
    // value, which stays on one line; a divider under every row but the last.
    component InfoRow: ColumnLayout {
        id: row
        required property string key
        required property string iconName
        required property string label
        required property string value
        property bool muted: false
        property bool last: false
        objectName: "profileRow_" + row.key
        Layout.fillWidth: true
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 16
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: TavTheme.palette.goldTint
                TavIcon {
                    anchors.centerIn: parent
                    name: row.iconName
                    size: 20
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "profileLabel_" + row.key
                    Layout.fillWidth: true
                    text: row.label.toUpperCase()
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textStyle: TavTheme.textTheme.micro.semibold
                    font.letterSpacing: L10n.rtl ? 0 : 1
                    color: TavTheme.palette.textMuted
                }
                TavLabel {
                    objectName: "profileValue_" + row.key
                    Layout.fillWidth: true
                    text: row.value
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textStyle: TavTheme.textTheme.bodyMedium.medium
                    color: row.muted ? TavTheme.palette.textMuted : TavTheme.palette.text
                }
            }
        }
        Rectangle {
            visible: !row.last
            Layout.fillWidth: true
            implicitHeight: 1
            color: TavTheme.palette.borderSubtle
        }
    }

    // A round button of the header card that opens the profile editor.
    component AvatarChip: TavIconButton {
        id: chip
        iconColor: TavTheme.palette.gold
        background: Rectangle {
            radius: width / 2
            color: chip.down || chip.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.18) : TavTheme.palette.goldTint
            border.width: 1
            border.color: TavTheme.palette.border
        }
    }

    // Without a profile: nothing, and an area of no size.
    TavScrollPage {
        objectName: "profileScroll"
        visible: profile.ready
        anchors.fill: undefined
        width: visible ? screen.width : 0
        height: visible ? screen.height : 0
        // The content column: 24 at each side plus half the width beyond 768.
        maxContentWidth: 720
        sideMargin: 24
        spacing: 20

        PremiumCard {
            objectName: "profileHeaderCard"
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 14

                TavGradientRect {
                    objectName: "profileAvatar"
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 96
                    implicitHeight: 96
                    radius: 48
                    gradient: TavTheme.goldGradient
                    TavLabel {
                        objectName: "profileInitials"
                        anchors.centerIn: parent
                        text: profile.initials
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.headlineMedium.bold
                        color: TavTheme.alpha(screen.pal.inkOnGold, 0.85)
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 12
                    AvatarChip {
                        objectName: "profilePencil"
                        iconName: "edit"
                        tooltip: L10n.tr.profilePageEditDetails
                        onClicked: screen.editProfile()
                    }
                    AvatarChip {
                        objectName: "profileCamera"
                        iconName: "photo_camera"
                        tooltip: L10n.tr.profilePageChangePhoto
                        onClicked: screen.editProfile()
                    }
                }
                TavLabel {
                    objectName: "profileName"
                    Layout.fillWidth: true
                    text: profile.fullName !== "" ? profile.fullName : L10n.tr.profilePageAddName
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.titleLarge.semibold
                    color: profile.fullName !== "" ? screen.pal.text : screen.pal.textMuted
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TavLabel {
                    objectName: "profileEmail"
                    Layout.fillWidth: true
                    text: profile.email !== "" ? profile.email : L10n.tr.profilePageAddEmail
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                    textStyle: TavTheme.textTheme.bodyMedium
                    color: screen.pal.textMuted
                }
            }
        }

        PremiumCard {
            objectName: "profileFactsCard"
            Layout.fillWidth: true
            topPadding: 8
            bottomPadding: 8

            ColumnLayout {
                spacing: 0
                InfoRow {
                    key: "email"
                    iconName: "mail"
                    label: L10n.tr.profilePageEmail
                    value: profile.email !== "" ? profile.email : L10n.tr.profilePageAddEmail
                    muted: profile.email === ""
                }
                InfoRow {
                    key: "fullName"
                    iconName: "person"
                    label: L10n.tr.profilePageFullName
                    value: profile.fullName !== "" ? profile.fullName : L10n.tr.profilePageAddName
                    muted: profile.fullName === ""
                }
                InfoRow {
                    key: "phone"
                    iconName: "phone"
                    label: L10n.tr.profilePagePhone
                    value: profile.phone
                }
                InfoRow {
                    key: "language"
                    iconName: "language"
                    label: L10n.tr.profilePageLanguage
                    value: profile.languageName
                }
                InfoRow {
                    key: "timeZone"
                    iconName: "schedule"
                    label: L10n.tr.profilePageTimeZone
                    value: profile.timeZone
                    last: true
                }
            }
        }

        GoldCtaButton {
            objectName: "profileEditButton"
            fullWidth: true
            iconName: "edit"
            label: L10n.tr.profilePageEdit
            onClicked: screen.editProfile()
        }
    }
}
