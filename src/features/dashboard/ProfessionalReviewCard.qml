import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Navigation

// The business vault's way to professional review: live invitations and open
// comments, or an invitation to start one. Nothing at all in the personal vault.
Item {
    id: card
    readonly property bool business: VaultContextState.business
    readonly property int active: DashboardCards.reviewActive
    readonly property int open: DashboardCards.reviewOpen
    // How many times the figures were worked out (each a rebuild of the card).
    readonly property int builds: DashboardCards.reviewBuilds

    objectName: "professionalReviewCard"
    visible: business
    implicitWidth: business ? pane.implicitWidth : 0
    implicitHeight: business ? pane.implicitHeight : 0

    component CountStat: Row {
        property string icon
        property int count
        property string label
        spacing: 6
        TavIcon { anchors.verticalCenter: parent.verticalCenter; name: parent.icon; size: 12; color: TavTheme.palette.gold }
        TavLabel {
            objectName: "countStatNumber"
            anchors.verticalCenter: parent.verticalCenter
            text: parent.count
            textFormat: Text.PlainText
            color: TavTheme.palette.text
            textStyle: TavTheme.textTheme.note.bold
            font.family: TavTheme.monoFamily
        }
        TavLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.label
            textFormat: Text.PlainText
            color: TavTheme.palette.textSecondary
            textStyle: TavTheme.textTheme.small
        }
    }

    PremiumCard {
        id: pane
        width: card.width
        visible: card.business
        padding: 20
        clickable: true
        onClicked: Navigator.replace(Routes.vaultProfessionalReview())
        Accessible.name: L10n.tr.reviewCardHeading

        ColumnLayout {
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Rectangle {
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 12
                    color: TavTheme.palette.goldTint
                    TavIcon { anchors.centerIn: parent; name: "verified_user"; size: 22; color: TavTheme.palette.gold }
                }
                Item { Layout.fillWidth: true }
                TavIcon { name: L10n.forwardChevron; size: 20; color: TavTheme.palette.textSecondary }
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.reviewCardCaption.toUpperCase()
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: TavTheme.palette.gold
                textStyle: TavTheme.textTheme.caption.semibold
                font.letterSpacing: 1.2
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.reviewCardHeading
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: TavTheme.palette.text
                textStyle: TavTheme.textTheme.lead.semibold
                wrapMode: Text.WordWrap
            }
            TavLabel {
                objectName: "reviewCardInvite"
                visible: card.active === 0 && card.open === 0
                Layout.fillWidth: true
                text: L10n.tr.reviewCardInvite
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: TavTheme.palette.textSecondary
                textStyle: TavTheme.textTheme.small
                wrapMode: Text.WordWrap
            }
            Flow {
                objectName: "reviewCardStats"
                visible: !(card.active === 0 && card.open === 0)
                Layout.fillWidth: true
                spacing: 16
                CountStat { objectName: "reviewActiveStat"; icon: "verified_user"; count: card.active; label: L10n.tr.reviewCardActive }
                CountStat { objectName: "reviewOpenStat"; icon: "chat_bubble_outline"; count: card.open; label: L10n.tr.reviewCardOpen }
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.reviewCardManage + " " + L10n.forwardArrow
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: TavTheme.palette.gold
                textStyle: TavTheme.textTheme.small.semibold
            }
        }

    }
}
