import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n
import Testavia.Navigation
import Testavia.Prefs

// The last step of a new vault: the device passphrase that seals the vault's
// secret on this device, with its confirmation, the strength meter, and the
// biometric-unlock preference (stored only). A passphrase that passes the
// rule has the onboarding controller store the vault; then the confirmation
// page opens.
ColumnLayout {
    id: step
    objectName: "secureDeviceStep"
    required property PageScopes scopes

    spacing: 0

    SecureDeviceStepModel {
        id: secure
        scopes: step.scopes
        onSecured: Navigator.open(Routes.onboardingDone())
    }

    StepHeading {
        Layout.fillWidth: true
        Layout.bottomMargin: 20
        title: L10n.tr.secureDeviceTitle
        subtitle: L10n.tr.secureDeviceSubtitle
    }
    PassphraseField {
        id: passphrase
        objectName: "secureDevicePassphrase"
        Layout.fillWidth: true
        label: L10n.tr.onboardingPassphraseLabel
        guidance: L10n.tr.onboardingPassphraseGuidance
        onTextChanged: secure.edited(passphrase.text, confirmation.text)
    }
    PassphraseField {
        id: confirmation
        objectName: "secureDeviceConfirmation"
        Layout.fillWidth: true
        Layout.topMargin: 16
        label: L10n.tr.onboardingConfirmPassphraseLabel
        onTextChanged: secure.edited(passphrase.text, confirmation.text)
    }
    StrengthMeter {
        objectName: "secureDeviceStrength"
        Layout.fillWidth: true
        Layout.topMargin: 12
        visible: passphrase.text.length > 0
        passphrase: passphrase.text
    }
    TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 16
        text: L10n.tr.secureDeviceForgotNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.small
        color: TavTheme.palette.textMuted
    }
    BiometricToggle {
        objectName: "secureDeviceBiometric"
        Layout.fillWidth: true
        Layout.topMargin: 16
        available: secure.hardwareAvailable
        value: Prefs.biometricsEnabled
        onToggled: (on) => Prefs.setBiometricsEnabled(on)
    }
    OnboardingError {
        objectName: "secureDeviceError"
        Layout.fillWidth: true
        visible: message !== ""
        message: secure.errorKey !== "" ? L10n.tr[secure.errorKey] : secure.errorText
    }
    GoldCtaButton {
        objectName: "secureDeviceSubmit"
        Layout.fillWidth: true
        Layout.topMargin: 16
        fullWidth: true
        label: L10n.tr.secureDeviceSubmitButton
        enabled: !Onboarding.busy
        onClicked: secure.submit(passphrase.text, confirmation.text)
    }

    // A fingerprint in a gold-tinted circle, the title and what the device
    // offers, and a switch at the end: off and disabled without a chip.
    component BiometricToggle: Rectangle {
        id: panel
        property bool available: false
        property bool value: false
        signal toggled(bool on)

        implicitHeight: panelRow.implicitHeight + 32
        radius: 16
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.border

        RowLayout {
            id: panelRow
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 20
                color: TavTheme.alpha(TavTheme.palette.gold, 0.12)
                TavIcon {
                    anchors.centerIn: parent
                    name: "fingerprint"
                    size: 22
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.secureDeviceBiometricTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.body.semibold
                    color: TavTheme.palette.text
                }
                TavLabel {
                    objectName: "secureDeviceBiometricBody"
                    Layout.fillWidth: true
                    text: panel.available ? L10n.tr.secureDeviceBiometricAvailableBody
                                          : L10n.tr.secureDeviceBiometricUnavailableBody
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.small
                    lineHeight: 1.4
                    color: TavTheme.palette.textSecondary
                }
            }
            TavSwitch {
                objectName: "secureDeviceBiometricSwitch"
                Layout.alignment: Qt.AlignVCenter
                enabled: panel.available
                checked: panel.available && panel.value
                text: L10n.tr.secureDeviceBiometricTitle
                onFlipped: on => panel.toggled(on)
            }
        }
    }
}
