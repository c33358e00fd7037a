pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.History
import Testavia.L10n
import Testavia.Navigation

// The vault's history: every entry created or changed, newest first, grouped
// by calendar day, with a filter by section. A tap on an event opens its
// entry in the editor. While the vault is locked the page asks to sign in
// and reads nothing.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale

    objectName: "activityHistoryScreen"

    ActivityHistoryModel {
        id: history
        scopes: screen.scopes
        locale: screen.locale
    }

    // One chip of the section filter; the selected one is tinted, bordered in
    // gold and bolder. A tap on the selected chip changes nothing.
    component SectionChip: TavButtonBase {
        id: chip
        required property string sectionId
        required property string label
        required property bool selected
        objectName: "historyChip_" + (sectionId === "" ? "all" : sectionId)
        text: label
        leftPadding: 14
        rightPadding: 14
        topPadding: 6
        bottomPadding: 6
        focusRadius: height / 2
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
        Accessible.checkable: true
        Accessible.checked: selected
        onClicked: history.chooseSection(sectionId)
        background: Rectangle {
            radius: height / 2
            color: chip.selected ? TavTheme.alpha(TavTheme.palette.gold, 0.14)
                                 : chip.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.06) : "transparent"
            border.width: 1
            border.color: chip.selected ? TavTheme.alpha(TavTheme.palette.gold, 0.7) : TavTheme.palette.border
        }
        contentItem: TavLabel {
            text: chip.label
            textStyle: chip.selected ? TavTheme.textTheme.small.semibold : TavTheme.textTheme.small.medium
            color: chip.selected ? TavTheme.palette.gold : TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // One event: the section's tile, the entry's title, what happened and
    // where, and the time of day. A tap, Enter or Space opens the entry.
    component EventRow: TavButtonBase {
        id: row
        required property int index
        required property string entryId
        required property string sectionId
        required property string schemaSlug
        required property string title
        required property string sectionIcon
        required property string detail
        required property string time

        objectName: "historyRow_" + entryId
        Layout.fillWidth: true
        text: title
        Accessible.name: title
        Accessible.description: detail + ", " + time
        focusRadius: 12
        focusOffset: 0
        leftPadding: 12
        rightPadding: 12
        topPadding: 12
        bottomPadding: 12
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        onClicked: Navigator.replace(Routes.entryEditor(sectionId, schemaSlug, entryId))

        background: Rectangle {
            radius: 12
            color: row.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.05) : "transparent"
            // The thin line between two rows of a day.
            Rectangle {
                visible: row.index > 0
                x: 12
                width: parent.width - 24
                y: -1
                height: 1
                color: TavTheme.palette.borderSubtle
            }
        }
        contentItem: RowLayout {
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: 10
                color: TavTheme.palette.goldTint
                TavIcon {
                    objectName: "historyRowIcon"
                    anchors.centerIn: parent
                    name: row.sectionIcon
                    size: 18
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "historyRowTitle"
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.body.medium
                    color: TavTheme.palette.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "historyRowDetail"
                    Layout.fillWidth: true
                    text: row.detail
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
            }
            TavLabel {
                objectName: "historyRowTime"
                Layout.alignment: Qt.AlignVCenter
                text: row.time
                textStyle: TavTheme.textTheme.small.medium
                color: TavTheme.palette.textMuted
            }
        }
    }

    // One calendar day: its heading and its events in one card.
    component DayGroup: ColumnLayout {
        id: group
        required property string dayKey
        required property string label
        required property QtObject rows
        objectName: "historyDay_" + dayKey
        Layout.fillWidth: true
        Layout.topMargin: 20
        spacing: 10
        TavLabel {
            objectName: "historyDayLabel"
            Layout.fillWidth: true
            text: group.label
            textStyle: TavTheme.textTheme.caption.semibold
            color: TavTheme.palette.textMuted
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
        }
        PremiumCard {
            Layout.fillWidth: true
            padding: 8
            ColumnLayout {
                spacing: 0
                Repeater {
                    model: group.rows
                    delegate: EventRow {}
                }
            }
        }
    }

    TavScrollPage {
        id: page
        objectName: "historyScroll"
        topMargin: 24
        bottomMargin: 24

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                radius: 14
                color: TavTheme.palette.goldTint
                TavIcon {
                    anchors.centerIn: parent
                    name: "history"
                    size: 24
                    color: TavTheme.palette.gold
                }
            }
            TavPageHeading {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 4
                title: L10n.tr.historyTitle
                intro: L10n.tr.historySubtitle
                titleObjectName: "historyTitle"
                introObjectName: "historySubtitle"
            }
        }
        GoldDivider {
            Layout.fillWidth: true
            topMargin: 20
            bottomMargin: 20
        }

        TavEmptyMessage {
            objectName: "historySignIn"
            visible: history.body === "locked"
            Layout.fillWidth: true
            iconName: "lock"
            body: L10n.tr.historySignIn
        }
        TavSpinner {
            objectName: "historyLoading"
            visible: history.body === "loading"
        }
        TavEmptyMessage {
            objectName: "historyError"
            visible: history.body === "error"
            Layout.fillWidth: true
            iconName: "error_outline"
            body: L10n.tr.historyError
        }
        Flow {
            objectName: "historyChips"
            visible: history.body === "timeline" && history.hasEvents
            Layout.fillWidth: true
            spacing: 8
            Accessible.role: Accessible.Grouping
            Accessible.name: L10n.tr.historySectionFilter
            Repeater {
                model: history.chips
                delegate: SectionChip {}
            }
        }
        TavEmptyMessage {
            objectName: "historyEmpty"
            visible: history.body === "timeline" && history.empty
            Layout.fillWidth: true
            Layout.topMargin: history.hasEvents ? 20 : 0
            iconName: "history"
            body: L10n.tr.historyEmpty
        }
        Repeater {
            model: history.body === "timeline" ? history.days : null
            delegate: DayGroup {}
        }
    }
}
