pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.VaultSettings
import Testavia.L10n
import Testavia.Navigation

// The settings of one vault: its name, display name, time zone and the
// owner's language; a privacy choice held by the page; links to the related
// pages; logout and the demo switch; archiving and deleting the vault's
// settings record.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "vaultSettingsScreen"
    required property string locale
    required property string vaultKind
    readonly property bool wide: width >= 768
    readonly property var pal: TavTheme.palette

    function go(suffix) {
        Navigator.open(suffix);
    }
    function statusText(code) {
        switch (code) {
        case "saved": return L10n.tr.vaultSettingsSaved;
        case "archived": return L10n.tr.vaultSettingsVaultArchived;
        case "nameRequired": return L10n.tr.vaultSettingsNameRequired;
        case "noVaultToArchive": return L10n.tr.vaultSettingsNoVaultToArchive;
        case "nothingToDelete": return L10n.tr.vaultSettingsNothingToDelete;
        }
        return "";
    }
    function archiveVault() {
        if (!settings.canArchive())
            return;
        TavDialogs.confirm(screen, L10n.tr.vaultSettingsArchiveDialogTitle, L10n.tr.vaultSettingsArchiveDialogMessage,
                           L10n.tr.vaultSettingsArchive, true).then(function (confirmed) {
            if (confirmed && screen)
                settings.archive();
        });
    }
    function deleteVault() {
        if (settings.pressDelete())
            screen.go(Routes.vault());
    }
    function logout() {
        settings.beginSignOut();
        // Let "Signing out…" show before the session closes and the page goes.
        Qt.callLater(function () { Navigator.signOut(); }); // qmllint disable type
    }

    VaultSettings {
        id: settings
        scopes: screen.scopes
        objectName: "vaultSettingsState"
        locale: screen.locale
        vaultKind: screen.vaultKind
    }

    TavScrollPage {
        id: flick
        objectName: "vaultSettingsScroll"
        spacing: 20

        Item {
            objectName: "vaultSettingsHeader"
            Layout.fillWidth: true
            implicitHeight: 48
            Rectangle {
                id: headerTile
                anchors.left: parent.left
                width: 48
                height: 48
                radius: 14
                color: screen.pal.goldTint
                TavIcon { anchors.centerIn: parent; name: "settings"; size: 24; color: screen.pal.gold }
            }
            TavLabel {
                objectName: "vaultSettingsTitle"
                anchors.left: headerTile.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TavTheme.textTheme.headlineSmall
                text: L10n.tr.routeTitleVaultSettings
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        SettingsCard {
            objectName: "vaultSettingsGeneralCard"
            title: L10n.tr.vaultSettingsGeneral
            TwoCol {
                TavLabeledInput {
                    objectName: "vaultSettingsName"
                    label: L10n.tr.vaultSettingsVaultName
                    text: settings.vaultName
                    onEdited: typed => settings.vaultName = typed
                }
                TavLabeledInput {
                    objectName: "vaultSettingsDisplayName"
                    label: L10n.tr.vaultSettingsDisplayName
                    text: settings.displayName
                    onEdited: typed => settings.displayName = typed
                }
            }
            TwoCol {
                TavSelect {
                    objectName: "vaultSettingsTimezone"
                    label: L10n.tr.vaultSettingsTimezone
                    value: settings.shownTimezone
                    items: settings.timezones.map(zone => ({value: zone, label: zone})) // qmllint disable type
                    onChosen: zone => settings.timezone = zone
                }
                TavSelect {
                    objectName: "vaultSettingsLanguage"
                    label: L10n.tr.vaultSettingsLanguage
                    value: settings.language
                    items: settings.languages
                    onChosen: code => settings.language = code
                }
            }
            RowLayout {
                spacing: 14
                GoldPillButton {
                    objectName: "vaultSettingsSave"
                    label: settings.saving ? L10n.tr.vaultSettingsSaving : L10n.tr.vaultSettingsSave
                    enabled: !settings.saving
                    onClicked: settings.saveGeneral()
                }
                TavLabel {
                    objectName: "vaultSettingsMessage"
                    visible: settings.message !== ""
                    Layout.fillWidth: true
                    text: screen.statusText(settings.message)
                    color: TavTheme.palette.success
                    textStyle: TavTheme.textTheme.bodyMedium.semibold
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
        }

        SettingsCard {
            objectName: "vaultSettingsPrivacyCard"
            title: L10n.tr.vaultSettingsPrivacy
            TwoCol {
                count: 3
                Repeater {
                    model: [
                        {key: "private", label: L10n.tr.vaultSettingsPrivate, desc: L10n.tr.vaultSettingsPrivateDesc},
                        {key: "witness", label: L10n.tr.vaultSettingsWitness, desc: L10n.tr.vaultSettingsWitnessDesc},
                        {key: "executor", label: L10n.tr.vaultSettingsExecutor, desc: L10n.tr.vaultSettingsExecutorDesc}
                    ]
                    VisibilityOption {
                        required property var modelData
                        objectName: "vaultSettingsVisibility_" + modelData.key
                        label: modelData.label
                        desc: modelData.desc
                        selected: settings.visibility === modelData.key
                        onPicked: settings.visibility = modelData.key
                    }
                }
            }
            RowLayout {
                spacing: 8
                TavIcon { name: "shield"; size: 18; color: TavTheme.palette.success }
                TavLabel {
                    objectName: "vaultSettingsEncryption"
                    Layout.fillWidth: true
                    text: L10n.tr.vaultSettingsEncryption
                    color: screen.pal.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.2
                }
            }
        }

        LinkRow {
            objectName: "vaultSettingsLinkAccessRoles"
            title: L10n.tr.vaultSettingsAccessRoles
            subtitle: L10n.tr.plural("vaultSettingsRolesConfigured", settings.roleCount)
            target: Routes.accessRoles()
        }
        LinkRow {
            objectName: "vaultSettingsLinkSecurity"
            title: L10n.tr.vaultSettingsSecurityDelivery
            subtitle: L10n.tr.vaultSettingsNotSet
            target: Routes.securityDelivery()
        }
        LinkRow {
            objectName: "vaultSettingsLinkExport"
            title: L10n.tr.vaultSettingsExportVault
            subtitle: L10n.tr.vaultSettingsExportSubtitle
            target: Routes.exportVault()
        }
        LinkRow {
            objectName: "vaultSettingsLinkProfile"
            title: L10n.tr.vaultSettingsEditProfile
            subtitle: L10n.tr.vaultSettingsEditProfileSubtitle
            target: Routes.profileEdit()
        }

        SettingsCard {
            objectName: "vaultSettingsAccountCard"
            title: L10n.tr.vaultSettingsAccount
            GhostPillButton {
                objectName: "vaultSettingsLogout"
                iconName: "logout"
                label: settings.signingOut ? L10n.tr.vaultSettingsSigningOut : L10n.tr.vaultSettingsLogout
                // Kept as an action while signing out, so that the focus may stay on it.
                onClicked: {
                    if (!settings.signingOut)
                        screen.logout();
                }
                opacity: settings.signingOut ? 0.6 : 1
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: screen.pal.borderSubtle
            }
            RowLayout {
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.vaultSettingsDemoMode
                        textStyle: TavTheme.textTheme.titleSmall
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.vaultSettingsDemoModeBody
                        color: screen.pal.textSecondary
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.2
                    }
                }
                // The demo mode has no effect here: the switch stays off.
                TavSwitch {
                    objectName: "vaultSettingsDemoSwitch"
                    checked: false
                    text: L10n.tr.vaultSettingsDemoMode
                    onFlipped: on => settings.setDemoMode(on)
                }
            }
        }

        Rectangle {
            objectName: "vaultSettingsDangerZone"
            Layout.fillWidth: true
            implicitHeight: danger.implicitHeight + 48
            radius: 20
            color: screen.pal.dangerTint
            border.width: 1
            border.color: screen.pal.dangerBorder
            ColumnLayout {
                id: danger
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 16
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.vaultSettingsDangerZone.toLocaleUpperCase(Qt.locale(L10n.locale))
                    color: screen.pal.danger
                    textStyle: TavTheme.textTheme.small.bold.relaxed
                    font.letterSpacing: L10n.rtl ? 0 : 1.2
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1
                    horizontalAlignment: Text.AlignLeft
                }
                DangerRow {
                    title: L10n.tr.vaultSettingsArchiveTitle
                    body: L10n.tr.vaultSettingsArchiveBody
                    DangerAction {
                        objectName: "vaultSettingsArchive"
                        iconName: "archive"
                        label: settings.archiving ? L10n.tr.vaultSettingsArchiving
                             : settings.archived ? L10n.tr.vaultSettingsArchived : L10n.tr.vaultSettingsArchive
                        enabled: !settings.archiving && !settings.archived
                        onClicked: screen.archiveVault()
                    }
                }
                DangerRow {
                    title: L10n.tr.vaultSettingsDeleteTitle
                    body: L10n.tr.vaultSettingsDeleteBody
                    DangerAction {
                        objectName: "vaultSettingsDelete"
                        iconName: "delete"
                        destructive: true
                        label: settings.deletePresses === 0 ? L10n.tr.vaultSettingsDelete
                             : settings.deletePresses === 1 ? L10n.tr.vaultSettingsDeleteAgain
                             : L10n.tr.vaultSettingsDeleteLast
                        onClicked: screen.deleteVault()
                    }
                }
            }
        }

        Rectangle {
            objectName: "vaultSettingsErrorBox"
            visible: settings.error !== ""
            Layout.fillWidth: true
            implicitHeight: errorText.implicitHeight + 28
            radius: 14
            color: screen.pal.dangerTint
            TavLabel {
                id: errorText
                objectName: "vaultSettingsError"
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                text: screen.statusText(settings.error)
                color: screen.pal.danger
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
        }
    }

    // A titled card; its children stand one under the other.
    component SettingsCard: PremiumCard {
        id: card
        property string title
        default property alias content: body.data
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 16
            TavLabel {
                Layout.fillWidth: true
                text: card.title.toLocaleUpperCase(Qt.locale(L10n.locale))
                color: screen.pal.gold
                textStyle: TavTheme.textTheme.small.bold.relaxed
                font.letterSpacing: L10n.rtl ? 0 : 1.2
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1
                horizontalAlignment: Text.AlignLeft
            }
            ColumnLayout {
                id: body
                Layout.fillWidth: true
                spacing: 16
            }
        }
    }

    // Children side by side in equal columns when the page is wide, else
    // one under the other at full width.
    component TwoCol: GridLayout {
        id: cols
        // How many children stand side by side when wide.
        property int count: 2
        readonly property real columnWidth: screen.wide ? (width - columnSpacing * (count - 1)) / count : width
        Layout.fillWidth: true
        columns: screen.wide ? count : 1
        columnSpacing: 12
        rowSpacing: 12
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) {
                const child = children[i];
                child.Layout.fillWidth = true;
                child.Layout.preferredWidth = Qt.binding(() => cols.columnWidth);
                child.Layout.alignment = Qt.AlignTop;
            }
        }
    }

    component VisibilityOption: TavButtonBase {
        id: option
        property string label
        property string desc
        property bool selected: false
        signal picked()
        focusRadius: 14
        padding: 14
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checked: selected
        onClicked: option.picked()
        background: Rectangle {
            radius: 14
            color: option.selected ? screen.pal.goldTint : "transparent"
            border.width: 1
            border.color: option.selected ? screen.pal.gold : screen.pal.border
        }
        contentItem: ColumnLayout {
            spacing: 4
            TavLabel {
                Layout.fillWidth: true
                text: option.label
                textStyle: TavTheme.textTheme.titleSmall
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                Layout.fillWidth: true
                text: option.desc
                color: screen.pal.textSecondary
                textStyle: TavTheme.textTheme.small.relaxed
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.2
            }
        }
    }

    // A link to another page: a tap anywhere on the row goes there.
    component LinkRow: PremiumCard {
        id: link
        property string title
        property string subtitle
        property string target
        Layout.fillWidth: true
        padding: 18
        clickable: true
        onClicked: screen.go(link.target)
        Accessible.name: title
        RowLayout {
            spacing: 14
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 12
                color: screen.pal.goldTint
                TavIcon { anchors.centerIn: parent; name: "lock"; size: 20; color: screen.pal.gold }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    Layout.fillWidth: true
                    text: link.title
                    textStyle: TavTheme.textTheme.titleSmall
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
                TavLabel {
                    objectName: link.objectName + "Subtitle"
                    Layout.fillWidth: true
                    text: link.subtitle
                    color: screen.pal.textSecondary
                    textStyle: TavTheme.textTheme.note.relaxed
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
            }
            TavLabel {
                text: L10n.tr.vaultSettingsOpen
                color: screen.pal.gold
                textStyle: TavTheme.textTheme.note.semibold.relaxed
            }
        }
    }

    // A danger-zone row: title and text at the start, the action at the end.
    component DangerRow: RowLayout {
        id: row
        property string title
        property string body
        Layout.fillWidth: true
        spacing: 16
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            TavLabel {
                Layout.fillWidth: true
                text: row.title
                textStyle: TavTheme.textTheme.titleSmall
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                Layout.fillWidth: true
                text: row.body
                color: screen.pal.textSecondary
                textStyle: TavTheme.textTheme.note.relaxed
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.2
            }
        }
    }

    // A danger-zone button; a disabled one is drawn at 60 % opacity.
    component DangerAction: TavButtonBase {
        id: action
        property string label
        property string iconName
        property bool destructive: false
        readonly property color ink: destructive ? screen.pal.danger : screen.pal.text
        opacity: enabled ? 1 : 0.6
        leftPadding: 16
        rightPadding: 16
        implicitHeight: DesignRules.compactButtonHeight
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        text: label
        Accessible.name: label
        background: Rectangle {
            radius: height / 2
            color: action.destructive ? TavTheme.alpha(screen.pal.danger, 0.12) : screen.pal.surface
            border.width: 1
            border.color: action.destructive ? screen.pal.dangerBorder : screen.pal.border
        }
        contentItem: TavButtonContent {
            iconName: action.iconName
            iconSize: 16
            iconColor: action.ink
            gap: 8
            label: action.label
            labelSize: 14
            labelWeight: Font.DemiBold
            labelColor: action.ink
        }
    }
}
