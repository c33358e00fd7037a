pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Professional
import Testavia.L10n
import Testavia.Navigation

// The owner's connections with professionals: the active ones (requests sent
// and connections accepted), each of which can be withdrawn, then the past
// ones; and the way to find further professionals.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    objectName: "connectionsScreen"

    ConnectionsModel {
        id: connections
        objectName: "connectionsModel"
        scopes: screen.scopes
        locale: screen.locale
    }

    TavPageStatus {
        loading: connections.state === "loading"
        failed: connections.state === "error"
        errorText: L10n.tr.professionalLoadError
        loadingObjectName: "connectionsLoading"
        errorObjectName: "connectionsError"
    }

    TavScrollPage {
        objectName: "connectionsScroll"
        columnObjectName: "connectionsColumn"
        visible: connections.state === "ready"
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48
        spacing: 0

        TavLabel {
            objectName: "connectionsTitle"
            Layout.fillWidth: true
            text: L10n.tr.professionalConnectionsTitle
            textStyle: TavTheme.textTheme.headlineSmall
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "connectionsIntro"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.professionalConnectionsIntro
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        GoldCtaButton {
            objectName: "connectionsFind"
            Layout.topMargin: 20
            label: L10n.tr.professionalFindButton
            iconName: "search"
            onClicked: Navigator.open(Routes.findProfessional())
        }

        TavEmptyMessage {
            iconName: "handshake"
            title: L10n.tr.professionalConnectionsEmptyTitle
            body: L10n.tr.professionalConnectionsEmptyBody
            objectName: "connectionsEmpty"
            visible: !connections.hasConnections
            Layout.fillWidth: true
            Layout.topMargin: 28
        }

        SectionLabel {
            objectName: "connectionsActiveLabel"
            visible: connections.hasConnections
            caption: L10n.tr.professionalConnectionsActive
        }
        TavLabel {
            objectName: "connectionsNoActive"
            visible: connections.hasConnections && connections.active.count === 0
            Layout.fillWidth: true
            text: L10n.tr.professionalConnectionsNoActive
            color: TavTheme.palette.textMuted
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        Repeater {
            model: connections.active
            delegate: ConnectionCard {}
        }

        SectionLabel {
            objectName: "connectionsPastLabel"
            visible: connections.past.count > 0
            caption: L10n.tr.professionalConnectionsPast
        }
        Repeater {
            model: connections.past
            delegate: ConnectionCard {}
        }
    }

    // A group heading.
    component SectionLabel: TavLabel {
        property string caption
        Layout.fillWidth: true
        Layout.topMargin: 28
        Layout.bottomMargin: 4
        text: caption.toUpperCase()
        color: TavTheme.palette.textMuted
        textStyle: TavTheme.textTheme.small.semibold.relaxed
        font.letterSpacing: L10n.rtl ? 0 : 1.5
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: caption
    }

    // One connection: the professional, the status and the dates, and on an
    // active card the action that withdraws it.
    component ConnectionCard: Rectangle {
        id: card
        required property string connectionId
        required property string name
        required property string typeLabel
        required property string firm
        required property string status
        required property string statusText
        required property string datesText
        required property string withdrawLabel
        readonly property string subtitle: typeLabel !== "" && firm !== "" ? typeLabel + " · " + firm
                                                                         : typeLabel + firm
        objectName: "connectionCard_" + connectionId
        Layout.fillWidth: true
        Layout.topMargin: 12
        implicitHeight: cardBody.implicitHeight + 32
        radius: 16
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border

        RowLayout {
            id: cardBody
            x: 16
            y: 16
            width: card.width - 32
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4
                TavLabel {
                    objectName: "connectionCardName"
                    Layout.fillWidth: true
                    text: card.name
                    textStyle: TavTheme.textTheme.titleSmall
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
                TavLabel {
                    objectName: "connectionCardType"
                    visible: card.subtitle !== ""
                    Layout.fillWidth: true
                    text: card.subtitle
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
                TavLabel {
                    objectName: "connectionCardDates"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: card.datesText
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.textMuted
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 8
                ProfessionalStatusChip {
                    objectName: "connectionCardStatus"
                    Layout.alignment: Qt.AlignRight
                    text: card.statusText
                    accent: card.status === "accepted" ? TavTheme.palette.success
                          : card.status === "requested" ? TavTheme.palette.gold : TavTheme.palette.textMuted
                }
                TavTextButton {
                    objectName: "connectionWithdraw"
                    visible: card.withdrawLabel !== ""
                    Layout.alignment: Qt.AlignRight
                    label: card.withdrawLabel
                    labelColor: TavTheme.palette.danger
                    Accessible.name: card.withdrawLabel + " · " + card.name
                    onClicked: connections.withdraw(screen, card.connectionId)
                }
            }
        }
    }
}
