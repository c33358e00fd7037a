pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Professional
import Testavia.L10n
import Testavia.Navigation

// A case packet for one professional: the owner's sections to share and a
// message. Without a professional, or for one the directory lacks, the page
// leads back to the directory. Sharing itself is not offered yet: the form
// stores and sends nothing.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    property string professionalId
    objectName: "shareCasePacketScreen"

    CasePacketModel {
        id: packet
        objectName: "casePacketModel"
        scopes: screen.scopes
        locale: screen.locale
        professionalId: screen.professionalId
    }

    TavPageStatus {
        loading: packet.state === "loading"
        loadingObjectName: "casePacketLoading"
    }

    EmptyState {
        objectName: "casePacketEmpty"
        visible: packet.state === "none" || packet.state === "empty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
    }

    TavScrollPage {
        objectName: "casePacketScroll"
        visible: packet.state === "form"
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48
        spacing: 0

        TavLabel {
            objectName: "casePacketTitle"
            Layout.fillWidth: true
            text: L10n.tr.professionalPacketTitle
            textStyle: TavTheme.textTheme.headlineSmall
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        // The professional the packet is for.
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 20
            implicitHeight: proRow.implicitHeight + 32
            radius: 16
            color: TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.border
            RowLayout {
                id: proRow
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14
                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 22
                    color: TavTheme.alpha(TavTheme.palette.gold, 0.15)
                    TavIcon {
                        anchors.centerIn: parent
                        name: "badge"
                        size: 22
                        color: TavTheme.palette.gold
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        objectName: "casePacketProfessional"
                        Layout.fillWidth: true
                        text: packet.name
                        textStyle: TavTheme.textTheme.titleSmall
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        text: packet.firm === "" ? packet.typeLabel : packet.typeLabel + " · " + packet.firm
                        color: TavTheme.palette.textSecondary
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        TavLabeledInput {
            objectName: "casePacketSender"
            Layout.fillWidth: true
            Layout.topMargin: 24
            label: L10n.tr.professionalPacketSenderName
        }
        TavLabeledInput {
            objectName: "casePacketEmail"
            Layout.fillWidth: true
            Layout.topMargin: 16
            label: L10n.tr.professionalPacketRecipientEmail
            keyboardType: "email"
        }
        TavLabeledInput {
            objectName: "casePacketMessage"
            Layout.fillWidth: true
            Layout.topMargin: 16
            label: L10n.tr.professionalPacketMessage
        }

        TavFieldLabel {
            Layout.fillWidth: true
            Layout.topMargin: 24
            caption: L10n.tr.professionalPacketSections
        }
        Repeater {
            model: packet.sections
            delegate: TavCheckBox {
                id: section
                required property int index
                required property string sectionId
                required property string title
                required property bool chosen
                objectName: "casePacketSection_" + sectionId
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: title
                checked: chosen
                onFlipped: on => packet.chooseSection(section.index, on)
            }
        }

        GoldCtaButton {
            objectName: "casePacketSend"
            Layout.topMargin: 28
            label: L10n.tr.professionalPacketSend
            iconName: "send"
            enabled: false
        }
        TavLabel {
            objectName: "casePacketUnavailable"
            Layout.fillWidth: true
            Layout.topMargin: 10
            text: L10n.tr.professionalPacketUnavailable
            textStyle: TavTheme.textTheme.note
            color: TavTheme.palette.textMuted
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
    }

    // No professional to share with: the way back to the directory.
    component EmptyState: ColumnLayout {
        spacing: 16
        TavLabel {
            objectName: "casePacketNoProfessional"
            Layout.fillWidth: true
            text: L10n.tr.professionalNoProfessionalSelected
            textStyle: TavTheme.textTheme.bodyMedium
            font.pixelSize: 14
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        GoldCtaButton {
            objectName: "casePacketGoBack"
            Layout.alignment: Qt.AlignHCenter
            label: L10n.tr.professionalGoBack
            onClicked: Navigator.open(Routes.findProfessional())
        }
    }
}
