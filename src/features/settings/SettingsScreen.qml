pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Settings
import Testavia.L10n
import Testavia.Navigation

// The settings: the appearance and dashboard-style choices, the groups of
// links with the two switches, logout, and the support address. Every control
// reads and writes the app-wide settings; every link replaces this page.
Item {
    id: screen
    objectName: "settingsScreen"
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale

    SettingsHub {
        id: hub
        objectName: "settingsState"
        scopes: screen.scopes
    }

    // A group's title, in capitals, above its content.
    component SectionTitle: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 8
        textStyle: TavTheme.textTheme.caption.semibold
        font.letterSpacing: L10n.rtl ? 0 : 1.2
        color: TavTheme.palette.textMuted
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // One segment of a choice: its icon and label, in gold when selected. A
    // tap stores its value, also when it is already selected.
    component Segment: TavButtonBase {
        id: segment
        required property bool selected
        required property string iconName
        required property string label
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        text: label
        focusRadius: 10
        focusOffset: -1
        implicitHeight: 44
        Accessible.checkable: true
        Accessible.checked: selected
        background: Rectangle {
            radius: 10
            color: segment.selected ? TavTheme.palette.goldTint
                                    : segment.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.05) : "transparent"
            border.width: segment.selected ? 1 : 0
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.6)
        }
        contentItem: Item {
            implicitWidth: segmentRow.implicitWidth
            implicitHeight: segmentRow.implicitHeight
            Row {
                id: segmentRow
                anchors.centerIn: parent
                spacing: 8
                TavIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: segment.iconName
                    size: 18
                    color: segment.selected ? TavTheme.palette.gold : TavTheme.palette.textMuted
                }
                TavLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.label
                    textStyle: segment.selected ? TavTheme.textTheme.body.semibold : TavTheme.textTheme.body.medium
                    color: segment.selected ? TavTheme.palette.gold : TavTheme.palette.textMuted
                }
            }
        }
    }

    // Two segments side by side, each an equal share of the width.
    component SegmentedBox: Rectangle {
        default property alias segments: segmentsRow.data
        Layout.fillWidth: true
        implicitHeight: segmentsRow.implicitHeight + 8
        radius: 14
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border
        RowLayout {
            id: segmentsRow
            anchors.fill: parent
            anchors.margins: 4
            spacing: 4
        }
    }

    // One row: the icon on a tinted tile, the label, and a chevron towards the
    // reading end (a link) or the switch (a switch row). The whole row reacts.
    component SettingsRowItem: TavButtonBase {
        id: row
        required property var modelData
        required property SettingsHub settings
        readonly property string key: modelData.key
        readonly property bool isSwitch: modelData.isSwitch
        readonly property bool danger: modelData.danger
        readonly property string label: L10n.tr[modelData.labelKey]
        readonly property bool on: isSwitch && (key === "notifications" ? settings.notificationsOn : settings.securityOn)
        objectName: "settingsRow_" + key
        Layout.fillWidth: true
        text: label
        // A switch row is reached from the keyboard through its switch.
        focusPolicy: isSwitch ? Qt.NoFocus : Qt.StrongFocus
        focusRadius: 14
        focusOffset: -1
        leftPadding: 14
        rightPadding: 14
        topPadding: 10
        bottomPadding: 10
        implicitHeight: Math.max(56, implicitContentHeight + topPadding + bottomPadding)
        onClicked: {
            if (isSwitch)
                settings.flip(key);
            else
                Navigator.replace(modelData.route);
        }
        background: Rectangle {
            radius: 14
            color: row.danger ? TavTheme.palette.dangerTint
                              : row.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.05) : TavTheme.palette.card
            border.width: 1
            border.color: row.danger ? TavTheme.palette.dangerBorder : TavTheme.palette.border
        }
        contentItem: RowLayout {
            spacing: 14
            Rectangle {
                implicitWidth: 36
                implicitHeight: 36
                radius: 10
                color: row.danger ? TavTheme.alpha(TavTheme.palette.danger, 0.14) : TavTheme.palette.goldTint
                TavIcon {
                    anchors.centerIn: parent
                    name: row.modelData.iconName
                    size: 20
                    color: row.danger ? TavTheme.palette.danger : TavTheme.palette.gold
                }
            }
            TavLabel {
                objectName: "settingsRowLabel_" + row.key
                Layout.fillWidth: true
                text: row.label
                textStyle: TavTheme.textTheme.body.medium
                color: row.danger ? TavTheme.palette.danger : TavTheme.palette.text
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            TavIcon {
                objectName: "settingsRowChevron_" + row.key
                visible: !row.isSwitch
                name: L10n.forwardChevron
                size: 20
                color: row.danger ? TavTheme.palette.danger : TavTheme.palette.gold
            }
            TavSwitch {
                objectName: "settingsSwitch_" + row.key
                visible: row.isSwitch
                text: row.label
                checked: row.on
                onFlipped: row.settings.flip(row.key)
            }
        }
    }

    TavScrollPage {
        objectName: "settingsScroll"
        // The content column: 24 at each side plus half the width beyond 768.
        maxContentWidth: 720
        sideMargin: 24
        spacing: 12

        TavLabel {
            objectName: "settingsTitle"
            Layout.fillWidth: true
            text: L10n.tr.settingsTitle
            textStyle: TavTheme.textTheme.headlineSmall
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        SectionTitle {
            text: L10n.tr.settingsSectionAppearance.toUpperCase()
        }
        SegmentedBox {
            objectName: "settingsAppearance"
            Segment {
                objectName: "settingsThemeDark"
                selected: hub.darkSelected
                iconName: "dark_mode"
                label: L10n.tr.settingsThemeDark
                onClicked: hub.chooseDark(true)
            }
            Segment {
                objectName: "settingsThemeLight"
                selected: !hub.darkSelected
                iconName: "light_mode"
                label: L10n.tr.settingsThemeLight
                onClicked: hub.chooseDark(false)
            }
        }

        SectionTitle {
            text: L10n.tr.settingsSectionDashboardStyle.toUpperCase()
        }
        SegmentedBox {
            objectName: "settingsDashboardStyle"
            Segment {
                objectName: "settingsStyleVault"
                selected: !hub.classicalSelected
                iconName: "radio_button_checked"
                label: L10n.tr.settingsStyleVault
                onClicked: hub.chooseClassical(false)
            }
            Segment {
                objectName: "settingsStyleClassical"
                selected: hub.classicalSelected
                iconName: "grid_view"
                label: L10n.tr.settingsStyleClassical
                onClicked: hub.chooseClassical(true)
            }
        }

        Repeater {
            model: hub.sections
            ColumnLayout {
                id: group
                required property string key
                required property string titleKey
                required property var rows
                objectName: "settingsSection_" + key
                Layout.fillWidth: true
                spacing: 8
                SectionTitle {
                    text: L10n.tr[group.titleKey].toUpperCase()
                }
                Repeater {
                    model: group.rows
                    SettingsRowItem {
                        settings: hub
                    }
                }
            }
        }

        TavButtonBase {
            id: logout
            objectName: "settingsLogout"
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: L10n.tr.settingsLogout
            focusRadius: 14
            focusOffset: -1
            implicitHeight: 52
            onClicked: hub.confirmLogout(screen)
            background: Rectangle {
                radius: 14
                color: logout.hovered ? TavTheme.alpha(TavTheme.palette.danger, 0.2) : TavTheme.palette.dangerTint
                border.width: 1
                border.color: TavTheme.palette.dangerBorder
            }
            contentItem: Item {
                implicitWidth: logoutRow.implicitWidth
                implicitHeight: logoutRow.implicitHeight
                Row {
                    id: logoutRow
                    anchors.centerIn: parent
                    spacing: 10
                    TavIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "logout"
                        size: 20
                        color: TavTheme.palette.danger
                    }
                    TavLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: logout.text
                        textStyle: TavTheme.textTheme.body.semibold
                        color: TavTheme.palette.danger
                    }
                }
            }
        }

        TavLabel {
            objectName: "settingsSupportEmail"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: hub.supportEmail
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.small
            color: TavTheme.palette.textMuted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
