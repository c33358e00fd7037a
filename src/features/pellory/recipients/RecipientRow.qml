pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// One business recipient in a bordered card: the name with its invitation
// badge, the contact line, the notes on at most two lines, the extra view
// given as children (chips), and the actions: the invitation chip by status,
// copying the invitation link, edit and remove (each of the two faint and
// inert when the row is not given it). Every text from outside is
// plain text. A delegate of the page's rows: the roles of
// BusinessRecipientRowView it shows.
PremiumCard {
    id: card
    required property string recipientId
    required property string name
    required property string contact
    required property string notes
    required property string status
    required property string statusLabel
    required property string statusTooltip
    required property string inviteLabel
    required property string inviteIcon
    required property bool inviteHighlighted
    required property bool canCopy
    required property string editTip
    required property string removeTip
    // Whether editing and removing act; a button without its action is drawn
    // faint and does nothing.
    property bool canEdit: true
    property bool canRemove: true
    default property alias extra: extraSlot.data
    readonly property var pal: TavTheme.palette
    signal editRequested()
    signal removeRequested()
    signal inviteRequested()
    signal copyRequested()

    objectName: "recipientRow_" + recipientId
    padding: 18

    ColumnLayout {
        spacing: 8
        Flow {
            Layout.fillWidth: true
            spacing: 10
            TavLabel {
                objectName: "recipientRowName"
                width: Math.min(implicitWidth, parent.width)
                text: card.name
                textStyle: TavTheme.textTheme.titleMedium
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            RecipientStatusBadge {
                status: card.status
                label: card.statusLabel
                tooltip: card.statusTooltip
            }
        }
        TavLabel {
            objectName: "recipientRowContact"
            Layout.fillWidth: true
            text: card.contact
            color: card.pal.textSecondary
            textStyle: TavTheme.textTheme.note.relaxed
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            objectName: "recipientRowNotes"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.notes
            color: card.pal.textSecondary
            textStyle: TavTheme.textTheme.note.relaxed
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Item {
            id: extraSlot
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
            // An extra view without content takes no room.
            visible: childrenRect.height > 0
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            TavButtonBase {
                id: inviteChip
                objectName: "recipientRowInvite"
                readonly property bool highlighted: card.inviteHighlighted
                visible: card.inviteLabel !== ""
                text: card.inviteLabel
                focusRadius: 18
                leftPadding: 14
                rightPadding: 14
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: 36
                onClicked: card.inviteRequested()
                background: Rectangle {
                    objectName: "recipientRowInvitePill"
                    radius: height / 2
                    color: inviteChip.highlighted ? TavTheme.alpha(card.pal.gold, 0.15) : card.pal.inputFill
                    border.width: 1
                    border.color: inviteChip.highlighted ? card.pal.gold : card.pal.border
                }
                contentItem: RowLayout {
                    spacing: 6
                    TavIcon {
                        name: card.inviteIcon || "mail"
                        size: 16
                        color: inviteChip.highlighted ? (TavTheme.dark ? card.pal.goldPale : card.pal.goldDeep) : card.pal.text
                    }
                    TavLabel {
                        objectName: "recipientRowInviteLabel"
                        text: inviteChip.text
                        textStyle: TavTheme.textTheme.note.medium.relaxed
                        color: inviteChip.highlighted ? (TavTheme.dark ? card.pal.goldPale : card.pal.goldDeep) : card.pal.text
                    }
                }
            }
            RowIconButton {
                objectName: "recipientRowCopy"
                visible: card.canCopy
                iconName: "content_copy"
                tooltip: L10n.tr.businessRecipientsCopyLink
                onClicked: card.copyRequested()
            }
            RowIconButton {
                objectName: "recipientRowEdit"
                iconName: "edit"
                tooltip: card.editTip
                acting: card.canEdit
                onClicked: card.editRequested()
            }
            RowIconButton {
                objectName: "recipientRowRemove"
                iconName: "delete_outline"
                iconColor: card.pal.danger
                tooltip: card.removeTip
                acting: card.canRemove
                onClicked: card.removeRequested()
            }
        }
    }

    // A 36 px circle with its tooltip; without its action, at 40 % and inert.
    component RowIconButton: TavIconButton {
        property bool acting: true
        enabled: acting
        opacity: acting ? 1 : 0.4
        implicitWidth: 36
        implicitHeight: 36
        iconSize: 18
        background: Rectangle {
            radius: width / 2
            color: parent.hovered ? card.pal.goldTint : "transparent"
            border.width: 1
            border.color: card.pal.border
        }
    }
}
