import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Inbox
import Testavia.L10n
import Testavia.Navigation

// The closing suggestion of the inbox: set up a vault of one's own. Hidden
// until the stored dismissal was read when the card first shows; "Remind me
// later" hides it for 30 days, the close button for a year.
Item {
    id: card
    objectName: "welcomeViralCard"

    required property string locale
    // The page's scopes, handed on by the page.
    required property PageScopes scopes
    property bool dismissed: true

    visible: !dismissed
    implicitHeight: dismissed ? 0 : frame.implicitHeight

    InboxHomeModel {
        id: model
        scopes: card.scopes
        Component.onCompleted: card.dismissed = model.welcomeHidden()
    }

    function dismissFor(days) {
        model.dismissWelcome(days);
        card.dismissed = true;
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        implicitHeight: content.implicitHeight + 56
        radius: 24
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: TavTheme.alpha(TavTheme.palette.gold, 0.14) }
            GradientStop { position: 1; color: TavTheme.alpha(TavTheme.palette.gold, 0.03) }
        }

        ColumnLayout {
            id: content
            x: 28
            y: 28
            width: frame.width - 56
            spacing: 0

            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 12
                color: TavTheme.palette.goldTint
                TavIcon {
                    anchors.centerIn: parent
                    name: "auto_awesome"
                    size: 20
                    color: TavTheme.palette.gold
                }
            }
            TavEyebrow {
                objectName: "welcomeViralEyebrow"
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.rightMargin: 32
                text: L10n.tr.inboxWelcomeEyebrow.toUpperCase()
            }
            TavLabel {
                objectName: "welcomeViralTitle"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: L10n.tr.inboxWelcomeTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.title.semibold
                color: TavTheme.palette.text
            }
            TavLabel {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: L10n.tr.inboxWelcomeBody
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.body
                lineHeightMode: Text.FixedHeight
                lineHeight: 14 * 1.55
                color: TavTheme.palette.textSecondary
            }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 20
                spacing: 12
                GoldPillButton {
                    objectName: "welcomeViralExplore"
                    label: L10n.tr.inboxWelcomeExplore
                    iconName: L10n.forwardIcon
                    onClicked: Navigator.open(Routes.vault())
                }
                GhostPillButton {
                    objectName: "welcomeViralRemind"
                    label: L10n.tr.inboxWelcomeRemind
                    onClicked: card.dismissFor(30)
                }
            }
        }

        TavIconButton {
            objectName: "welcomeViralClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            iconName: "close"
            iconSize: 18
            tooltip: L10n.tr.inboxWelcomeDismiss
            onClicked: card.dismissFor(365)
        }
    }
}
