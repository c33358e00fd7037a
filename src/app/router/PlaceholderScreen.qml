import QtQuick
import QtQuick.Layouts
import Testavia
import Testavia.Design
import Testavia.L10n
import Testavia.Shell

// The coming-soon card of a page that does not exist yet: the page's icon and
// title, "Coming soon" and a short note. Items declared inside it are laid out
// under the note.
Item {
    id: screen
    objectName: "placeholderScreen"

    // The message key of the title, and the icon's name (a ligature of the outlined icon set).
    property string titleKey
    property string icon
    readonly property string title: titleKey !== "" && L10n.tr[titleKey] !== undefined ? L10n.tr[titleKey] : ""
    default property alias details: detailColumn.data

    // Esc from within the card (in the shell, whose drawer may want Esc too).
    Keys.onEscapePressed: Shell.requestBack(Router.locale)

    PremiumCard {
        id: card
        anchors.centerIn: parent
        width: Math.min(520, screen.width - 48)
        goldTopEdge: true
        padding: 24

        ColumnLayout {
            spacing: 0

            TavIcon {
                objectName: "placeholderIcon"
                name: screen.icon
                size: 32
                color: TavTheme.palette.gold
            }
            TavLabel {
                objectName: "placeholderTitle"
                Layout.fillWidth: true
                Layout.topMargin: 12
                textStyle: TavTheme.textTheme.headlineSmall
                text: screen.title
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                objectName: "placeholderComingSoon"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: L10n.tr.placeholderComingSoon
                textFormat: Text.PlainText
                color: TavTheme.palette.gold
                textStyle: TavTheme.textTheme.body.semibold
                horizontalAlignment: Text.AlignLeft
            }
            GoldDivider {
                Layout.fillWidth: true
                topMargin: 16
                bottomMargin: 16
            }
            TavLabel {
                objectName: "placeholderUnavailable"
                Layout.fillWidth: true
                textStyle: TavTheme.textTheme.bodyMedium
                text: L10n.tr.placeholderUnavailable
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            ColumnLayout {
                id: detailColumn
                Layout.fillWidth: true
                spacing: 0
            }
            // Never a dead end: Back leads to the page before, or the vault.
            GhostButton {
                objectName: "placeholderBack"
                Layout.topMargin: 20
                iconName: L10n.backIcon
                label: L10n.tr.shellHeaderBack
                onClicked: Shell.requestBack(Router.locale)
            }
        }
    }
}
