pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Inbox
import Testavia.L10n
import Testavia.Navigation

// The beneficiary's landing page: the greeting, the owners who named the
// viewer with what each delivered, the two ways into the passing process and
// the welcome card. It only reads.
Item {
    id: screen
    objectName: "inboxHomeScreen"

    required property string locale
    // The application's scopes, given by the router.
    required property PageScopes scopes

    InboxHomeModel {
        id: homeModel
        objectName: "inboxHomeModel"
        scopes: screen.scopes
    }

    readonly property int ownerCount: homeModel.cards.count

    // A row of the passing process: an icon, a label, an optional count and a
    // chevron; the whole row goes to its page.
    component PassingRow: TavButtonBase {
        id: row
        property string iconName
        property string label
        property int count: 0
        property string target
        Layout.fillWidth: true
        Layout.topMargin: 16
        focusRadius: 18
        leftPadding: 18
        rightPadding: 18
        topPadding: 16
        bottomPadding: 16
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        text: label
        Accessible.name: label
        onClicked: Navigator.open(target)
        background: Rectangle {
            radius: 18
            color: row.hovered ? TavTheme.palette.surfaceRaised : TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.border
        }
        contentItem: RowLayout {
            spacing: 12
            TavIcon {
                name: row.iconName
                size: 20
                color: TavTheme.palette.gold
            }
            TavLabel {
                Layout.fillWidth: true
                text: row.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.lead.medium
                color: TavTheme.palette.text
            }
            Rectangle {
                objectName: row.objectName + "Count"
                visible: row.count >= 2
                radius: height / 2
                implicitWidth: countText.implicitWidth + 14
                implicitHeight: countText.implicitHeight + 4
                color: TavTheme.alpha(TavTheme.palette.gold, 0.2)
                TavLabel {
                    id: countText
                    objectName: row.objectName + "CountText"
                    anchors.centerIn: parent
                    text: String(row.count)
                    textStyle: TavTheme.textTheme.caption.semibold
                    color: TavTheme.palette.gold
                }
            }
            TavIcon {
                name: L10n.forwardChevron
                size: 20
                color: TavTheme.palette.textMuted
            }
        }
    }

    TavScrollPage {
        id: scroller
        objectName: "inboxHomeScroll"
        maxContentWidth: 848

        InboxBanner {
            Layout.fillWidth: true
            scopes: screen.scopes
        }

        TavEyebrow {
            objectName: "inboxHomeEyebrow"
            Layout.fillWidth: true
            Layout.topMargin: 32
            text: L10n.tr.inboxHomeEyebrow.toUpperCase()
        }
        TavLabel {
            objectName: "inboxHomeGreeting"
            Layout.fillWidth: true
            Layout.topMargin: 10
            text: homeModel.hasViewer && homeModel.firstName !== ""
                  ? L10n.tr.format("inboxHomeWelcomeWithName", { name: homeModel.firstName })
                  : L10n.tr.inboxHomeWelcome
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.hero.semibold
            color: TavTheme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "inboxHomeStatus"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: screen.ownerCount === 0 ? L10n.tr.inboxHomeStatusNone
                  : screen.ownerCount === 1 ? L10n.tr.inboxHomeStatusOne
                  : L10n.tr.plural("inboxHomeStatusMany", screen.ownerCount)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.lead
            color: TavTheme.palette.textSecondary
        }

        // The account box.
        Rectangle {
            objectName: "inboxAccountBox"
            Layout.fillWidth: true
            Layout.topMargin: 24
            implicitHeight: accountRow.implicitHeight + 32
            radius: 18
            color: TavTheme.alpha(TavTheme.palette.gold, 0.06)
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.25)
            RowLayout {
                id: accountRow
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14
                TavIcon {
                    Layout.alignment: Qt.AlignTop
                    name: "verified_user"
                    size: 22
                    color: TavTheme.palette.gold
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.inboxAccountTitle
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.lead.semibold
                        color: TavTheme.palette.text
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.inboxAccountBody
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.note
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 13 * 1.5
                        color: TavTheme.palette.textSecondary
                    }
                }
            }
        }

        // The owner cards, or the empty box.
        Repeater {
            model: homeModel.cards
            OwnerCard {
                Layout.fillWidth: true
                Layout.topMargin: 24
                ownerName: homeModel.ownerName
                home: homeModel
            }
        }
        TavEmptyState {
            objectName: "inboxEmptyBox"
            visible: screen.ownerCount === 0
            Layout.fillWidth: true
            Layout.topMargin: 24
            implicitHeight: emptyColumn.implicitHeight + 64
            ColumnLayout {
                id: emptyColumn
                width: Math.min(448, scroller.columnWidth - 64)
                spacing: 8
                TavIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "inbox"
                    size: 32
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.inboxEmptyTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: TavTheme.textTheme.subtitle.semibold
                    color: TavTheme.palette.text
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.inboxEmptyBody
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: TavTheme.textTheme.note
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 13 * 1.5
                    color: TavTheme.palette.textSecondary
                }
            }
        }

        PassingRow {
            objectName: "inboxConfirmPassing"
            visible: homeModel.pendingWitnessCount > 0
            iconName: "how_to_vote"
            label: L10n.tr.inboxConfirmPassing
            count: homeModel.pendingWitnessCount
            target: Routes.confirmPassing()
        }
        PassingRow {
            objectName: "inboxReportPassing"
            visible: screen.ownerCount >= 1
            iconName: "assignment"
            label: L10n.tr.inboxReportPassing
            target: Routes.reportDeath()
        }

        WelcomeViralCard {
            Layout.fillWidth: true
            Layout.topMargin: 24
            locale: screen.locale
            scopes: screen.scopes
        }
    }
}
