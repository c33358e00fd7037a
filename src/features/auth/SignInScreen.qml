// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Auth
import Testavia.Features.Onboarding
import Testavia.L10n
import Testavia.Navigation

// The sign-in page inside the shell: the logo, then a card with one panel:
// no vault on this device, the unlock form, or the notice that two-factor
// codes are no longer supported.
Item {
    id: screen
    objectName: "signInScreen"
    required property string locale
    // The last submit was made with an empty field.
    property bool lastSubmitEmpty: false
    // What is typed in the passphrase field: the page's, so that it survives
    // a visit to the two-factor notice.
    property string typed
    // The page the vault gate stood before, without its language; "" for none.
    property string returnTo
    // Read once: a vault restored or secured since leads back through this page anew.
    readonly property bool deviceHoldsVault: OnboardingDevice.holdsVault()
    readonly property string panel: SignIn.panel(deviceHoldsVault, SignIn.totpRequired)

    signal cleared()

    function submit() {
        const passphrase = screen.typed;
        if (passphrase === "") {
            screen.lastSubmitEmpty = true;
            return;
        }
        screen.lastSubmitEmpty = false;
        const target = Routes.afterSignIn(screen.returnTo);
        SignIn.signIn(passphrase).then(function (unlocked) {
            if (!unlocked || !screen)
                return;
            screen.typed = "";
            screen.cleared();
            Navigator.open(target);
        });
    }

    TavScrollPage {
        id: flick
        objectName: "signInScroll"
        maxContentWidth: 440
        sideMargin: 32

        Column {
            id: column
            Layout.fillWidth: true
            spacing: 32

            TavLogo {
                objectName: "signInLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 220
                height: width * (implicitWidth > 0 ? implicitHeight / implicitWidth : 0.3)
                Accessible.name: L10n.tr.appTitle
            }
            OnboardingCard {
                width: column.width
                Loader {
                    id: panelLoader
                    objectName: "signInPanel"
                    height: item ? (item as Item).implicitHeight : 0
                    sourceComponent: screen.panel === "noVault" ? noVaultPanel
                                   : screen.panel === "totp" ? totpPanel : unlockPanel
                }
            }
        }
    }

    Component {
        id: noVaultPanel
        ColumnLayout {
            objectName: "signInNoVaultPanel"
            width: panelLoader.width
            spacing: 0
            Badge { iconName: "no_encryption" }
            PanelTitle { text: L10n.tr.signInNoVaultTitle }
            PanelBody { text: L10n.tr.signInNoVaultBody }
            GoldCtaButton {
                objectName: "signInGoToSetup"
                Layout.topMargin: 24
                fullWidth: true
                label: L10n.tr.signInNoVaultCta
                onClicked: Navigator.open(Routes.onboarding())
            }
        }
    }

    Component {
        id: unlockPanel
        ColumnLayout {
            objectName: "signInUnlockPanel"
            width: panelLoader.width
            spacing: 0
            // Once the page stands in the window, the keys go to the passphrase.
            Component.onCompleted: Qt.callLater(() => passphraseField.input.forceActiveFocus()) // qmllint disable type
            Badge { iconName: "lock" }
            PanelTitle { text: L10n.tr.signInUnlockTitle }
            PanelBody { text: L10n.tr.signInUnlockBody }
            // Built when a session has expired.
            Loader {
                readonly property bool shown: Session.locked && Session.expired
                visible: shown
                active: shown || item !== null
                Layout.fillWidth: true
                Layout.topMargin: 16
                sourceComponent: Rectangle {
                    objectName: "signInExpiredNotice"
                    implicitHeight: expiredRow.implicitHeight + 24
                    radius: 12
                    color: TavTheme.palette.goldTint
                    border.width: 1
                    border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                    RowLayout {
                        id: expiredRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 10
                        TavIcon {
                            Layout.alignment: Qt.AlignTop
                            name: "schedule"
                            size: 18
                            color: TavTheme.palette.gold
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            text: L10n.tr.signInSessionExpiredNotice
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            textStyle: TavTheme.textTheme.note
                            color: TavTheme.palette.text
                        }
                    }
                }
            }
            PassphraseField {
                id: passphraseField
                objectName: "signInPassphrase"
                Layout.fillWidth: true
                Layout.topMargin: 24
                label: L10n.tr.signInPassphraseLabel
                text: screen.typed
                // The banner speaks of the passphrase last submitted: an edit makes it stale.
                onEdited: text => {
                    screen.typed = text;
                    screen.lastSubmitEmpty = false;
                    SignIn.clearError();
                }
                // Enter submits as the button does, and not while a sign-in runs.
                onSubmitted: if (!SignIn.busy) screen.submit()
                Connections {
                    target: screen
                    function onCleared() { passphraseField.text = ""; }
                }
            }
            OnboardingError {
                objectName: "signInError"
                readonly property string key: screen.lastSubmitEmpty ? "signInPassphraseEmptyError" : SignIn.errorKey
                Layout.fillWidth: true
                visible: key !== ""
                message: key !== "" ? L10n.tr[key] : ""
            }
            GoldCtaButton {
                objectName: "signInUnlock"
                Layout.topMargin: 24
                fullWidth: true
                label: L10n.tr.signInUnlockButton
                iconName: "lock_open"
                enabled: !SignIn.busy
                onClicked: screen.submit()
            }
            TavTextButton {
                objectName: "signInRecover"
                Layout.topMargin: 8
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: parent.width
                label: L10n.tr.signInRecoverLink
                onClicked: Navigator.open(Routes.onboarding())
            }
        }
    }

    Component {
        id: totpPanel
        ColumnLayout {
            objectName: "signInTotpPanel"
            width: panelLoader.width
            spacing: 0
            Badge { iconName: "phonelink_lock" }
            PanelTitle { text: L10n.tr.signInTotpTitle }
            PanelBody { text: L10n.tr.signInTotpBody }
            GoldCtaButton {
                objectName: "signInContactSupport"
                Layout.topMargin: 24
                fullWidth: true
                label: L10n.tr.signInTotpContactSupport
                onClicked: Navigator.open(Routes.contactSupport())
            }
            TavTextButton {
                objectName: "signInTotpBack"
                Layout.topMargin: 8
                Layout.alignment: Qt.AlignHCenter
                label: L10n.tr.signInTotpBack
                onClicked: SignIn.reset()
            }
        }
    }

    // A round badge of 64 with the panel's icon.
    component Badge: Rectangle {
        property string iconName
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 20
        implicitWidth: 64
        implicitHeight: 64
        radius: 32
        color: TavTheme.palette.goldTint
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
        TavIcon {
            anchors.centerIn: parent
            name: parent.iconName
            size: 28
            color: TavTheme.palette.gold
        }
    }
    component PanelTitle: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        textStyle: TavTheme.textTheme.headline.semibold
        color: TavTheme.palette.text
        Accessible.role: Accessible.Heading
    }
    component PanelBody: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 8
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        textStyle: TavTheme.textTheme.body
        lineHeight: 1.4
        color: TavTheme.palette.textSecondary
    }
}
