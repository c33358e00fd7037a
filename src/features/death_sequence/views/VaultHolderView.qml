// qmllint disable unqualified
// The screens are components this file loads itself, which a bound file
// may not hand to its Loader; their delegates read the screen's own ids.
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.DeathSequence
import Testavia.L10n
import Testavia.Navigation

// The vault holder's portal: Samuel Ortega's one card, chosen by the stage
// and whether he cancelled. It keeps nothing of its own. The tones' pale
// shades are written for a dark surface; on the light theme texts and icons
// take the strong tone, which reads there.
ColumnLayout {
    id: view
    objectName: "vaultHolderView"
    // Every portal is given the page's scopes; this one reads none.
    required property PageScopes scopes
    spacing: 0

    VaultHolderViewModel {
        id: holder
        messages: L10n.tr
        stage: DemoDeathController.stage
        cancelled: DemoDeathController.holderCancelled
        reportSubmittedAt: DemoDeathController.reportSubmittedAt
    }

    Loader {
        objectName: "holderCardSlot"
        Layout.fillWidth: true
        sourceComponent: {
            switch (holder.card) {
            case "cancelled":
                return cancelledCard;
            case "quiet":
                return quietCard;
            case "firstAlert":
            case "finalReminder":
                return alertCard;
            case "veto":
                return vetoCard;
            }
            return completeCard;
        }
    }

    Component {
        id: quietCard
        DsCard {
            objectName: "holderQuietCard"
            insets: 32
            DsRoundIcon {
                Layout.alignment: Qt.AlignHCenter
                iconName: "verified_user"
                iconColor: TavTheme.palette.success
                fill: TavTheme.alpha(DsKit.green, 0.1)
            }
            TavLabel {
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: L10n.tr.demoDeathSequenceVaultHolderViewQuietTitle
                textStyle: TavTheme.textTheme.bodyLarge.semibold
                font.pixelSize: 15
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            TavLabel {
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: L10n.tr.demoDeathSequenceVaultHolderViewQuietBody
                textStyle: TavTheme.textTheme.body
                font.pixelSize: 14
                color: TavTheme.palette.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                objectName: "holderPortalCaption"
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: L10n.tr.demoDeathSequenceVaultHolderViewPortal.toUpperCase() + " · " + holder.holderName
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 10
                font.letterSpacing: L10n.rtl ? 0 : 1.8
                color: TavTheme.palette.textSecondary
            }
        }
    }

    Component {
        id: alertCard
        DsCard {
            objectName: "holderAlertCard"
            borderWidth: 2
            borderColor: TavTheme.alpha(DsKit.rose, 0.7)
            gradient: DsKit.diagonal([TavTheme.alpha(DsKit.rose, 0.1), TavTheme.palette.surfaceRaised,
                                      TavTheme.alpha(DsKit.rose, 0.05)], L10n.rtl)
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 16
                    color: TavTheme.alpha(DsKit.rose, 0.2)
                    TavIcon {
                        objectName: "holderAlertIcon"
                        anchors.centerIn: parent
                        name: holder.alertIcon
                        size: 24
                        color: TavTheme.dark ? DsKit.roseLight : DsKit.rose
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    DsEyebrow {
                        Layout.fillWidth: true
                        text: holder.alertEyebrow
                        color: TavTheme.dark ? DsKit.roseLight : DsKit.rose
                        tracking: 2
                    }
                    TavLabel {
                        objectName: "holderAlertHeading"
                        Layout.fillWidth: true
                        text: holder.alertHeading
                        textStyle: TavTheme.textTheme.title.semibold
                        font.pixelSize: 18
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        objectName: "holderAlertSubmitted"
                        Layout.fillWidth: true
                        text: holder.submitted
                        textStyle: TavTheme.textTheme.small
                        font.pixelSize: 11
                        color: TavTheme.palette.textSecondary
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
            TavLabel {
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: holder.alertMessage
                textStyle: TavTheme.textTheme.bodyLarge.semibold
                font.pixelSize: 15
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Rectangle {
                objectName: "holderCountdownChip"
                Layout.topMargin: 16
                Layout.maximumWidth: parent.width
                implicitWidth: chipRow.implicitWidth + 24
                implicitHeight: chipRow.implicitHeight + 12
                radius: height / 2
                color: TavTheme.alpha(DsKit.rose, 0.1)
                border.color: TavTheme.alpha(DsKit.rose, 0.4)
                RowLayout {
                    id: chipRow
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 6
                    TavIcon {
                        name: "warning_amber"
                        size: 13
                        color: TavTheme.dark ? DsKit.rosePale : DsKit.rose
                    }
                    Text {
                        objectName: "holderCountdown"
                        Layout.fillWidth: true
                        text: holder.alertCountdown
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        font.family: TavTheme.monoFamily
                        font.pixelSize: 13
                        color: TavTheme.dark ? DsKit.rosePale : DsKit.rose
                    }
                }
            }
            DsGoldButton {
                objectName: "holderCancelReport"
                Layout.topMargin: 20
                fullWidth: true
                label: L10n.tr.demoDeathSequenceVaultHolderViewCancelReport
                iconName: "verified_user"
                onClicked: DemoDeathController.holderCancel()
            }
            DsPillButton {
                objectName: "holderTellLawyer"
                Layout.topMargin: 8
                fullWidth: true
                label: L10n.tr.demoDeathSequenceVaultHolderViewTellLawyer
                iconName: "mail_outline"
                // A demonstration: it answers the tap and changes nothing.
            }
        }
    }

    Component {
        id: vetoCard
        DsCard {
            objectName: "holderVetoCard"
            borderColor: TavTheme.alpha(DsKit.amber, 0.5)
            gradient: DsKit.diagonal([TavTheme.alpha(DsKit.amber, 0.05), TavTheme.palette.surfaceRaised,
                                      TavTheme.alpha(DsKit.amber, 0.05)], L10n.rtl)
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 12
                    color: TavTheme.alpha(DsKit.amber, 0.15)
                    TavIcon {
                        anchors.centerIn: parent
                        name: "warning_amber"
                        size: 20
                        color: TavTheme.dark ? DsKit.amberLight : DsKit.amber
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    DsEyebrow {
                        Layout.fillWidth: true
                        text: L10n.tr.demoDeathSequenceVaultHolderViewVetoEyebrow
                        color: TavTheme.dark ? DsKit.amberLight : DsKit.amber
                        tracking: 2
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: L10n.tr.demoDeathSequenceVaultHolderViewVetoTitle
                        textStyle: TavTheme.textTheme.bodyLarge.semibold
                        font.pixelSize: 15
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: L10n.tr.demoDeathSequenceVaultHolderViewVetoBody
                        textStyle: TavTheme.textTheme.body.relaxed
                        font.pixelSize: 14
                        color: TavTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    DsPillButton {
                        objectName: "holderCancelEverything"
                        Layout.topMargin: 16
                        Layout.maximumWidth: parent.width
                        label: L10n.tr.demoDeathSequenceVaultHolderViewCancelEverything
                        iconName: "remove_moderator"
                        foreground: TavTheme.dark ? DsKit.amberPale : DsKit.amber
                        fill: TavTheme.alpha(DsKit.amber, 0.1)
                        onClicked: DemoDeathController.holderCancel()
                    }
                }
            }
        }
    }

    Component {
        id: completeCard
        DsCard {
            objectName: "holderCompleteCard"
            opacity: 0.9
            insets: 24
            DsRoundIcon {
                Layout.alignment: Qt.AlignHCenter
                iconName: "check_circle"
            }
            DsEyebrow {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                text: L10n.tr.demoDeathSequenceVaultHolderViewCompleteEyebrow
                weight: Font.DemiBold
            }
            TavLabel {
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: L10n.tr.demoDeathSequenceVaultHolderViewCompleteTitle
                textStyle: TavTheme.textTheme.bodyLarge.semibold
                font.pixelSize: 15
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            TavLabel {
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: L10n.tr.demoDeathSequenceVaultHolderViewCompleteBody
                textStyle: TavTheme.textTheme.body
                font.pixelSize: 14
                color: TavTheme.palette.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    Component {
        id: cancelledCard
        DsCard {
            objectName: "holderCancelledCard"
            borderColor: TavTheme.alpha(DsKit.green, 0.4)
            gradient: DsKit.diagonal([TavTheme.palette.surfaceRaised, TavTheme.alpha(DsKit.green, 0.1)], L10n.rtl)
            insets: 24
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 16
                    color: TavTheme.alpha(DsKit.green, 0.2)
                    TavIcon {
                        anchors.centerIn: parent
                        name: "check_circle"
                        size: 24
                        color: TavTheme.dark ? DsKit.greenLight : DsKit.green
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    DsEyebrow {
                        Layout.fillWidth: true
                        text: L10n.tr.demoDeathSequenceVaultHolderViewCancelledEyebrow
                        color: TavTheme.dark ? DsKit.greenLight : DsKit.green
                        tracking: 2
                    }
                    TavLabel {
                        objectName: "holderCancelledTitle"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: L10n.tr.demoDeathSequenceVaultHolderViewCancelledTitle
                        textStyle: TavTheme.textTheme.title.semibold
                        font.pixelSize: 18
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: L10n.tr.demoDeathSequenceVaultHolderViewCancelledBody
                        textStyle: TavTheme.textTheme.small
                        font.pixelSize: 12
                        font.italic: true
                        color: TavTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }
    }
}
