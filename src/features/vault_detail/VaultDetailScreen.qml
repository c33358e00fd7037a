pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Testavia.Design
import Testavia.Features.VaultDetail
import Testavia.L10n
import Testavia.Navigation

// The overview of one vault type from the customer-surface store: its header,
// four figures, the eight categories, the latest changes and the actions that
// lead to the vault's settings and export. It writes nothing.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    required property string vaultKind

    objectName: "vaultDetailScreen"

    VaultDetailModel {
        id: detail
        objectName: "vaultDetailModel"
        scopes: screen.scopes
        locale: screen.locale
        vaultKind: screen.vaultKind
    }

    // The small upper-cased heading of each part of the page.
    component PartLabel: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 32
        Layout.bottomMargin: 12
        textStyle: TavTheme.textTheme.labelMedium
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 1.2
        color: TavTheme.palette.textSecondary
        horizontalAlignment: Text.AlignLeft
    }

    component StatCard: Rectangle {
        id: stat
        property string label
        property string value
        implicitHeight: statColumn.implicitHeight + 32
        radius: 16
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.borderSubtle
        ColumnLayout {
            id: statColumn
            x: 16
            y: 16
            width: stat.width - 32
            spacing: 6
            TavLabel {
                Layout.fillWidth: true
                textStyle: TavTheme.textTheme.labelSmall
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 1
                color: TavTheme.palette.textSecondary
                text: stat.label
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                objectName: stat.objectName + "Value"
                Layout.fillWidth: true
                textStyle: TavTheme.textTheme.headlineSmall
                text: stat.value
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    component SectionCard: TavButtonBase {
        id: card
        required property string iconName
        required property string label
        required property string route
        required property string countText
        focusRadius: 16
        padding: 16
        text: label
        Accessible.name: label + ", " + countText
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        onClicked: Navigator.open(route)
        background: Rectangle {
            radius: 16
            color: TavTheme.palette.card
            border.width: 1
            border.color: card.hovered ? TavTheme.palette.gold : TavTheme.palette.borderSubtle
        }
        contentItem: RowLayout {
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 10
                color: TavTheme.alpha(TavTheme.palette.gold, 0.12)
                TavIcon {
                    anchors.centerIn: parent
                    name: card.iconName
                    size: 20
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "vaultDetailCategoryLabel"
                    Layout.fillWidth: true
                    textStyle: TavTheme.textTheme.titleSmall
                    text: card.label
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "vaultDetailCategoryCount"
                    Layout.fillWidth: true
                    textStyle: TavTheme.textTheme.bodySmall
                    color: TavTheme.palette.textSecondary
                    text: card.countText
                    horizontalAlignment: Text.AlignLeft
                }
            }
            TavIcon {
                name: card.mirrored ? "chevron_left" : "chevron_right"
                size: 20
                color: TavTheme.palette.textSecondary
            }
        }
    }

    component ActivityRow: Item {
        id: row
        required property string title
        required property string subtitle
        implicitHeight: rowLayout.implicitHeight + 24
        RowLayout {
            id: rowLayout
            x: 16
            y: 12
            width: row.width - 32
            spacing: 12
            TavIcon {
                name: "schedule"
                size: 18
                color: TavTheme.palette.gold
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "vaultDetailActivityTitle"
                    Layout.fillWidth: true
                    textStyle: TavTheme.textTheme.titleSmall
                    text: row.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "vaultDetailActivitySubtitle"
                    Layout.fillWidth: true
                    textStyle: TavTheme.textTheme.bodySmall
                    color: TavTheme.palette.textSecondary
                    text: row.subtitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    // "plain", "primary" (gold) or "danger".
    component ActionButton: TavButtonBase {
        id: action
        property string kind: "plain"
        property string iconName
        property string label
        readonly property color ink: kind === "primary" ? Qt.rgba(0, 0, 0, 0xD9 / 255)
                                   : kind === "danger" ? TavTheme.palette.danger : TavTheme.palette.text
        focusRadius: 12
        leftPadding: 16
        rightPadding: 16
        topPadding: 10
        bottomPadding: 10
        text: label
        Accessible.name: label
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: 44
        background: Item {
            Rectangle {
                anchors.fill: parent
                visible: action.kind !== "primary"
                radius: 12
                color: action.kind === "danger" ? TavTheme.palette.dangerTint : TavTheme.palette.card
                border.width: 1
                border.color: action.kind === "danger" ? TavTheme.palette.dangerBorder : TavTheme.palette.border
            }
            TavGradientRect {
                anchors.fill: parent
                visible: action.kind === "primary"
                radius: 12
                gradient: TavTheme.goldPillGradient
            }
        }
        contentItem: TavButtonContent {
            iconName: action.iconName
            iconSize: 18
            iconColor: action.ink
            gap: 8
            label: action.label
            labelSize: 14
            labelWeight: Font.DemiBold
            labelColor: action.ink
        }
    }

    component VaultDetailActions: ColumnLayout {
        id: actions
        property string note: ""
        readonly property string settingsRoute: Routes.vaultSettings()
        spacing: 0
        Flow {
            Layout.fillWidth: true
            spacing: 8
            ActionButton {
                objectName: "vaultDetailRename"
                iconName: "edit"
                label: L10n.tr.vaultDetailPageRename
                onClicked: { actions.note = L10n.tr.vaultDetailPageRenameNote; Navigator.open(actions.settingsRoute); }
            }
            ActionButton {
                objectName: "vaultDetailArchive"
                iconName: "archive"
                label: L10n.tr.vaultDetailPageArchive
                onClicked: { actions.note = L10n.tr.vaultDetailPageArchiveNote; Navigator.open(actions.settingsRoute); }
            }
            ActionButton {
                objectName: "vaultDetailExport"
                kind: "primary"
                iconName: "download"
                label: L10n.tr.vaultDetailPageExport
                onClicked: Navigator.open(Routes.exportVault())
            }
            ActionButton {
                objectName: "vaultDetailDelete"
                kind: "danger"
                iconName: "delete"
                label: L10n.tr.vaultDetailPageDelete
                onClicked: { actions.note = L10n.tr.vaultDetailPageDeleteNote; Navigator.open(actions.settingsRoute); }
            }
        }
        TavLabel {
            objectName: "vaultDetailNote"
            visible: actions.note !== ""
            Layout.fillWidth: true
            Layout.topMargin: 12
            textStyle: TavTheme.textTheme.bodySmall
            color: TavTheme.palette.textMuted
            text: actions.note
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }

    TavScrollPage {
        id: flick
        objectName: "vaultDetailFlick"
        readonly property int statColumns: width >= 768 ? 4 : 2
        readonly property int cardColumns: width >= 1000 ? 3 : width >= 700 ? 2 : 1

        function cellWidth(columns) { return (columnWidth - (columns * 12 - 12)) / columns; }

        maxContentWidth: 976

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Rectangle {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                radius: 12
                color: TavTheme.alpha(TavTheme.palette.gold, 0.15)
                TavIcon {
                    anchors.centerIn: parent
                    name: "account_balance"
                    size: 24
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavLabel {
                    objectName: "vaultDetailName"
                    Layout.fillWidth: true
                    textStyle: TavTheme.textTheme.headlineMedium
                    text: detail.displayName
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "vaultDetailCreated"
                    Layout.fillWidth: true
                    textStyle: TavTheme.textTheme.bodySmall
                    color: TavTheme.palette.textSecondary
                    text: detail.createdLine
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Rectangle {
                objectName: "vaultDetailTypePill"
                implicitWidth: typeText.implicitWidth + 24
                implicitHeight: typeText.implicitHeight + 10
                radius: height / 2
                color: TavTheme.alpha(TavTheme.palette.gold, 0.12)
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                TavLabel {
                    id: typeText
                    objectName: "vaultDetailType"
                    anchors.centerIn: parent
                    textStyle: TavTheme.textTheme.labelMedium
                    color: TavTheme.palette.gold
                    text: detail.typeLabel
                }
            }
        }

        Flow {
            objectName: "vaultDetailStats"
            Layout.fillWidth: true
            Layout.topMargin: 24
            spacing: 12
            StatCard {
                objectName: "vaultDetailStatEntries"
                width: flick.cellWidth(flick.statColumns)
                label: L10n.tr.vaultDetailPageStatEntries
                value: String(detail.entryCount)
            }
            StatCard {
                objectName: "vaultDetailStatRecipients"
                width: flick.cellWidth(flick.statColumns)
                label: L10n.tr.vaultDetailPageStatRecipients
                value: String(detail.recipientCount)
            }
            StatCard {
                objectName: "vaultDetailStatDelivery"
                width: flick.cellWidth(flick.statColumns)
                label: L10n.tr.vaultDetailPageStatDeliveryRules
                value: L10n.tr.vaultDetailPageNotSet
            }
            StatCard {
                objectName: "vaultDetailStatLastActivity"
                width: flick.cellWidth(flick.statColumns)
                label: L10n.tr.vaultDetailPageStatLastActivity
                value: detail.lastActivity
            }
        }

        PartLabel { text: L10n.tr.vaultDetailPageSections }
        Flow {
            objectName: "vaultDetailCategories"
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: detail.categories
                delegate: SectionCard {
                    required property string categoryId
                    objectName: "vaultDetailCategory_" + categoryId
                    width: flick.cellWidth(flick.cardColumns)
                }
            }
        }

        PartLabel { text: L10n.tr.vaultDetailPageRecentActivity }
        Rectangle {
            objectName: "vaultDetailActivity"
            Layout.fillWidth: true
            implicitHeight: detail.recent.count > 0 ? rows.implicitHeight : emptyText.implicitHeight + 48
            radius: 16
            color: TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.borderSubtle
            TavLabel {
                id: emptyText
                objectName: "vaultDetailNoActivity"
                visible: detail.recent.count === 0
                anchors.centerIn: parent
                width: parent.width - 32
                textStyle: TavTheme.textTheme.bodyMedium
                color: TavTheme.palette.textSecondary
                text: L10n.tr.vaultDetailPageNoActivity
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Column {
                id: rows
                width: parent.width
                Repeater {
                    model: detail.recent
                    delegate: Column {
                        id: entryRow
                        required property string title
                        required property string subtitle
                        required property int index
                        width: rows.width
                        Rectangle {
                            visible: entryRow.index > 0
                            width: parent.width
                            height: 1
                            color: TavTheme.palette.borderSubtle
                        }
                        ActivityRow {
                            objectName: "vaultDetailActivityRow"
                            width: parent.width
                            title: entryRow.title
                            subtitle: entryRow.subtitle
                        }
                    }
                }
            }
        }

        PartLabel { text: L10n.tr.vaultDetailPageActions }
        VaultDetailActions {
            objectName: "vaultDetailActions"
            Layout.fillWidth: true
        }
    }
}
