import QtQuick
import Testavia.Design
import Testavia.L10n
import Testavia.Navigation

// "Back to vault": leaves the walkthrough for the vault of the current language.
TavButtonBase {
    id: link
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    text: L10n.tr.deathSequenceBackToVault
    Accessible.name: text
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    onClicked: Navigator.open(Routes.vault())

    background: TavRipple {
        control: link
        clipRadius: height / 2
        color: TavTheme.alpha(TavTheme.palette.textSecondary, 0.12)
    }
    contentItem: TavButtonContent {
        iconName: L10n.backIcon
        iconSize: 12
        iconColor: TavTheme.palette.textSecondary
        gap: 6
        label: link.text
        labelSize: 12
        labelWeight: Font.Normal
        labelColor: TavTheme.palette.textSecondary
    }
}
