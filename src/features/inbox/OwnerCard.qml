pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Inbox
import Testavia.L10n

// One owner who named the viewer: who, since when, what they delivered, their
// personal message and what happens next.
PremiumCard {
    id: ownerCard
    objectName: "ownerCard_" + ownerId

    required property string ownerId
    // The relationship and the personal message as recorded; null when none.
    required property var relationship
    required property var personalMessage
    required property string invitedAt
    // The delivered entries: {entryId, title, details: [{caption, value}]}.
    required property var entries
    // "" while the profile gives no name.
    required property string ownerName
    required property InboxHomeModel home
    property bool expanded: false

    readonly property string shownName: ownerName !== "" ? ownerName : L10n.tr.inboxCardOwnerFallback
    readonly property string relationshipLabel: home.relationshipLabel(L10n.locale, relationship)
    readonly property string message: home.inviteMessage(L10n.locale, personalMessage)

    component Eyebrow: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.micro.semibold
        font.letterSpacing: L10n.rtl ? 0 : 1.8
        color: TavTheme.palette.textMuted
    }

    // One delivered entry: its title, and its details while open.
    component DeliveredEntryTile: Rectangle {
        id: tile
        required property var entry
        property bool open: false
        objectName: "deliveredEntry_" + entry.entryId
        Layout.fillWidth: true
        implicitHeight: tileColumn.implicitHeight + 24
        radius: 14
        color: TavTheme.palette.inputFill
        border.width: 1
        border.color: TavTheme.palette.borderSubtle

        ColumnLayout {
            id: tileColumn
            x: 12
            y: 12
            width: tile.width - 24
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    radius: 10
                    color: TavTheme.palette.goldTint
                    TavIcon {
                        anchors.centerIn: parent
                        name: "description"
                        size: 18
                        color: TavTheme.palette.gold
                    }
                }
                TavLabel {
                    objectName: "deliveredEntryTitle"
                    Layout.fillWidth: true
                    text: tile.entry.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.body.medium
                    color: TavTheme.palette.text
                }
                TavTextButton {
                    objectName: "deliveredEntryToggle_" + tile.entry.entryId
                    label: tile.open ? L10n.tr.inboxEntryHide : L10n.tr.inboxEntryOpen
                    // Names the entry, since every tile has such a button.
                    Accessible.name: label + " " + tile.entry.title
                    onClicked: tile.open = !tile.open
                }
            }
            Rectangle {
                objectName: "deliveredEntryDetails_" + tile.entry.entryId
                visible: tile.open
                Layout.fillWidth: true
                implicitHeight: detailsColumn.implicitHeight + 24
                radius: 10
                color: TavTheme.palette.card
                border.width: 1
                border.color: TavTheme.palette.borderSubtle
                ColumnLayout {
                    id: detailsColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    TavLabel {
                        objectName: "deliveredEntryNoDetails"
                        visible: tile.entry.details.length === 0
                        Layout.fillWidth: true
                        text: L10n.tr.inboxEntryNoDetails
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.note
                        font.italic: true
                        color: TavTheme.palette.textMuted
                    }
                    Repeater {
                        model: tile.entry.details
                        ColumnLayout {
                            id: detail
                            required property var modelData
                            required property int index
                            objectName: "deliveredDetail_" + index
                            Layout.fillWidth: true
                            spacing: 2
                            TavLabel {
                                objectName: "deliveredDetailCaption"
                                Layout.fillWidth: true
                                text: detail.modelData.caption.toUpperCase()
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                textStyle: TavTheme.textTheme.micro.semibold
                                font.letterSpacing: L10n.rtl ? 0 : 1.4
                                color: TavTheme.palette.textMuted
                            }
                            TavLabel {
                                objectName: "deliveredDetailValue"
                                Layout.fillWidth: true
                                text: detail.modelData.value
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                textStyle: TavTheme.textTheme.body
                                color: TavTheme.palette.text
                            }
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        spacing: 0

        // Header: initials, "From", the owner name, the relationship.
        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            Rectangle {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                Layout.alignment: Qt.AlignTop
                radius: 12
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
                TavLabel {
                    objectName: "ownerCardInitials"
                    anchors.centerIn: parent
                    text: ownerCard.home.initials(ownerCard.shownName)
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.lead.semibold
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Eyebrow {
                    text: L10n.tr.inboxCardFrom.toUpperCase()
                }
                TavLabel {
                    objectName: "ownerCardName"
                    Layout.fillWidth: true
                    text: ownerCard.shownName
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.heading.semibold
                    color: TavTheme.palette.text
                }
                TavLabel {
                    objectName: "ownerCardRelationship"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: ownerCard.relationshipLabel
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.textSecondary
                }
            }
        }

        // "Added you on" and the date.
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 18
            spacing: 8
            TavLabel {
                text: L10n.tr.inboxCardAddedOn.toUpperCase()
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.micro.semibold
                font.letterSpacing: L10n.rtl ? 0 : 1.8
                color: TavTheme.palette.textMuted
            }
            TavLabel {
                objectName: "ownerCardDate"
                Layout.fillWidth: true
                text: ownerCard.home.inviteDate(ownerCard.invitedAt, L10n.locale)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.note.medium
                color: TavTheme.palette.text
            }
        }

        // What was delivered.
        ColumnLayout {
            objectName: "deliveredSection"
            visible: ownerCard.entries.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 18
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TavIcon {
                    name: "redeem"
                    size: 16
                    color: TavTheme.palette.gold
                }
                Eyebrow {
                    Layout.fillWidth: false
                    text: L10n.tr.inboxDeliveredEyebrow.toUpperCase()
                    color: TavTheme.palette.gold
                }
                Rectangle {
                    radius: height / 2
                    implicitWidth: countText.implicitWidth + 14
                    implicitHeight: countText.implicitHeight + 4
                    color: TavTheme.alpha(TavTheme.palette.gold, 0.2)
                    TavLabel {
                        id: countText
                        objectName: "deliveredCount"
                        anchors.centerIn: parent
                        text: String(ownerCard.entries.length)
                        textStyle: TavTheme.textTheme.caption.semibold
                        color: TavTheme.palette.gold
                    }
                }
                Item { Layout.fillWidth: true }
            }
            Repeater {
                model: ownerCard.entries
                DeliveredEntryTile {
                    required property var modelData
                    entry: modelData
                }
            }
        }
        RowLayout {
            objectName: "nothingDelivered"
            visible: ownerCard.entries.length === 0
            Layout.fillWidth: true
            Layout.topMargin: 18
            spacing: 10
            TavIcon {
                Layout.alignment: Qt.AlignTop
                name: "inbox"
                size: 18
                color: TavTheme.palette.textMuted
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.inboxCardNothingDelivered
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.note
                color: TavTheme.palette.textSecondary
            }
        }

        // The personal message.
        ColumnLayout {
            objectName: "ownerCardMessageBlock"
            visible: ownerCard.message !== ""
            Layout.fillWidth: true
            Layout.topMargin: 18
            spacing: 6
            RowLayout {
                spacing: 8
                TavIcon {
                    name: "format_quote"
                    size: 16
                    color: TavTheme.palette.gold
                }
                Eyebrow {
                    Layout.fillWidth: false
                    text: L10n.tr.inboxCardPersonalMessage.toUpperCase()
                }
            }
            TavLabel {
                objectName: "ownerCardMessage"
                Layout.fillWidth: true
                text: "\u201C" + ownerCard.message + "\u201D"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.body
                font.italic: true
                lineHeightMode: Text.FixedHeight
                lineHeight: 14 * 1.5
                color: TavTheme.palette.textSecondary
            }
        }

        // What happens next.
        TavButtonBase {
            id: nextButton
            objectName: "ownerCardNextToggle"
            Layout.topMargin: 18
            leftPadding: 12
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            text: L10n.tr.inboxCardWhatNext
            Accessible.name: L10n.tr.inboxCardWhatNext
            onClicked: ownerCard.expanded = !ownerCard.expanded
            background: Rectangle {
                radius: height / 2
                color: nextButton.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.16) : TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
            }
            contentItem: RowLayout {
                spacing: 6
                TavIcon {
                    name: "auto_awesome"
                    size: 14
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    text: L10n.tr.inboxCardWhatNext
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.small.semibold
                    color: TavTheme.palette.gold
                }
                TavIcon {
                    objectName: "ownerCardNextChevron"
                    name: "expand_more"
                    size: 16
                    color: TavTheme.palette.gold
                    rotation: ownerCard.expanded ? 180 : 0
                    Behavior on rotation {
                        NumberAnimation { duration: TavTheme.duration(150); easing.type: Easing.OutCubic }
                    }
                }
            }
        }
        ColumnLayout {
            objectName: "ownerCardNextSteps"
            visible: ownerCard.expanded
            Layout.fillWidth: true
            Layout.topMargin: 14
            spacing: 10
            Repeater {
                model: [
                    L10n.tr.format("inboxCardNext1", { name: ownerCard.shownName }),
                    L10n.tr.format("inboxCardNext2", { name: ownerCard.shownName }),
                    L10n.tr.format("inboxCardNext3", { name: ownerCard.shownName }),
                    L10n.tr.inboxCardNext4
                ]
                RowLayout {
                    id: nextStep
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 10
                    TavLabel {
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: 18
                        text: (nextStep.index + 1) + "."
                        textStyle: TavTheme.textTheme.note.semibold
                        color: TavTheme.palette.gold
                    }
                    TavLabel {
                        objectName: "ownerCardNext_" + (nextStep.index + 1)
                        Layout.fillWidth: true
                        text: nextStep.modelData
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
    }
}
