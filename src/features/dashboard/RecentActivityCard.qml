pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Navigation

// The entries changed last, newest first, each opening its editor.
Item {
    id: card
    required property string locale
    // A list model of the rows (entryId, sectionId, schemaSlug, title and
    // updatedAt, ISO); empty in the business vault.
    required property var entries

    objectName: "recentActivityCard"
    implicitWidth: pane.implicitWidth
    implicitHeight: pane.implicitHeight

    component ActivityRow: TavButtonBase {
        id: row
        required property string entryId
        required property string sectionId
        required property string schemaSlug
        required property string title
        required property string updatedAt
        readonly property string sectionLabel: SectionTexts.fullLabel(card.locale, sectionId)

        objectName: "activityRow_" + entryId
        Layout.fillWidth: true
        implicitHeight: rowContent.implicitHeight + 24
        focusRadius: 12
        text: title
        onClicked: Navigator.open(DashboardCards.entryRoute(sectionId, schemaSlug, entryId))

        contentItem: Item {
            RowLayout {
                id: rowContent
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Rectangle {
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 10
                    color: TavTheme.palette.goldTint
                    TavIcon {
                        objectName: "activityIcon"
                        anchors.centerIn: parent
                        name: DashboardCards.sectionIcon(row.sectionId)
                        size: 16
                        color: TavTheme.palette.gold
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        objectName: "activityTitle"
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: TavTheme.palette.text
                        textStyle: TavTheme.textTheme.body.medium
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    TavLabel {
                        objectName: "activitySubtitle"
                        Layout.fillWidth: true
                        text: L10n.tr.dashboardActivityIn + row.sectionLabel + " · " + DashboardCards.age(row.updatedAt, card.locale, DashboardCards.minuteNow)
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: TavTheme.palette.textSecondary
                        textStyle: TavTheme.textTheme.small
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }

    PremiumCard {
        id: pane
        width: card.width

        padding: 24

        ColumnLayout {
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TavLabel {
                    objectName: "recentActivityTitle"
                    Layout.fillWidth: true
                    text: L10n.tr.dashboardRecentActivity
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: TavTheme.palette.text
                    textStyle: TavTheme.textTheme.subtitle.semibold
                    elide: Text.ElideRight
                }
                TavTextButton {
                    objectName: "recentActivityViewAll"
                    label: L10n.tr.dashboardViewAll
                    onClicked: Navigator.open(Routes.history())
                }
            }
            Item { implicitHeight: 8 }
            TavLabel {
                objectName: "recentActivityEmpty"
                visible: (card.entries?.count ?? 0) === 0
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.bottomMargin: 24
                text: L10n.tr.dashboardActivityEmpty
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WordWrap
                color: TavTheme.palette.textSecondary
                textStyle: TavTheme.textTheme.note
            }
            // One row per place: rows as many as the last keep their items
            // and change what they show.
            Repeater {
                model: card.entries
                delegate: ColumnLayout {
                    id: slot
                    required property int index
                    required property string entryId
                    required property string sectionId
                    required property string schemaSlug
                    required property string title
                    required property string updatedAt
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle {
                        visible: slot.index > 0
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: TavTheme.palette.border
                    }
                    ActivityRow {
                        entryId: slot.entryId
                        sectionId: slot.sectionId
                        schemaSlug: slot.schemaSlug
                        title: slot.title
                        updatedAt: slot.updatedAt
                    }
                }
            }
        }

    }
}
