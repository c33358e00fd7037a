import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n
import Testavia.Navigation

// What a vault page shows while the vault is locked: why, and the way to the
// sign-in page, which takes the place of this page in the history and leads
// back to it once the vault opens.
Item {
    id: view
    objectName: "vaultLockedView"
    property string locale
    readonly property string signInPath: Routes.loginReturningTo(Navigator.location)

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(440, view.width - 48)
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 64
            radius: 32
            color: TavTheme.palette.goldTint
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
            TavIcon {
                anchors.centerIn: parent
                name: "lock"
                size: 28
                color: TavTheme.palette.gold
            }
        }
        TavLabel {
            objectName: "vaultLockedTitle"
            Layout.fillWidth: true
            Layout.topMargin: 16
            textStyle: TavTheme.textTheme.titleLarge
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.tr.vaultLockedTitle
            Accessible.role: Accessible.Heading
        }
        TavLabel {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.vaultLockedBody
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            textStyle: TavTheme.textTheme.note
            lineHeight: 1.4
            color: TavTheme.palette.textSecondary
        }
        GoldCtaButton {
            objectName: "vaultLockedSignIn"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            iconName: "lock_open"
            label: L10n.tr.vaultLockedButton
            onClicked: Navigator.replace(view.signInPath)
        }
    }
}
