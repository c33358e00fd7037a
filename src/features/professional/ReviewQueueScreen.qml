pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Professional
import Testavia.L10n
import Testavia.Navigation

// The verifying professional's queue of death reports: what the identity
// check allows, how many reports await a decision, and one row per report,
// which opens its case file.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    objectName: "reviewQueueScreen"

    ReviewQueueModel {
        id: queue
        objectName: "reviewQueueModel"
        scopes: screen.scopes
        locale: screen.locale
    }

    TavPageStatus {
        loading: queue.state === "loading"
        failed: queue.state === "error"
        errorText: L10n.tr.professionalLoadError
        loadingObjectName: "reviewQueueLoading"
        errorObjectName: "reviewQueueError"
    }

    TavScrollPage {
        objectName: "reviewQueueScroll"
        columnObjectName: "reviewQueueColumn"
        visible: queue.state === "ready"
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48
        spacing: 0

        RowLayout {
            objectName: "reviewQueueEyebrow"
            Layout.fillWidth: true
            spacing: 8
            TavIcon {
                name: "gavel"
                size: 18
                color: TavTheme.palette.gold
            }
            TavEyebrow {
                Layout.fillWidth: true
                text: L10n.tr.professionalPortalEyebrow.toUpperCase()
            }
        }
        TavLabel {
            objectName: "reviewQueueTitle"
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: L10n.tr.professionalQueueTitle
            textStyle: TavTheme.textTheme.headlineSmall
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.professionalQueueIntro
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }

        KycBanner {
            objectName: "reviewQueueKyc"
            Layout.fillWidth: true
            Layout.topMargin: 24
            status: queue.kyc
        }

        StatCard {
            objectName: "reviewQueueStat"
            Layout.fillWidth: true
            Layout.topMargin: 16
            count: queue.awaitingCount
            label: L10n.tr.professionalQueueAwaiting
        }

        TavEmptyMessage {
            iconName: "verified_user"
            title: L10n.tr.professionalQueueEmptyTitle
            body: L10n.tr.professionalQueueEmptyBody
            objectName: "reviewQueueEmpty"
            visible: queue.rows.count === 0
            Layout.fillWidth: true
            Layout.topMargin: 24
        }
        Repeater {
            model: queue.rows
            delegate: ReviewRow {}
        }
    }

    // What the identity check allows: one icon, title and text per status,
    // gold when verified and amber otherwise.
    component KycBanner: Rectangle {
        id: banner
        property string status
        readonly property bool verified: status === "verified"
        readonly property color accent: verified ? TavTheme.palette.gold : "#E0A33A"
        implicitHeight: bannerRow.implicitHeight + 32
        radius: 14
        color: TavTheme.alpha(accent, 0.1)
        border.width: 1
        border.color: TavTheme.alpha(accent, 0.45)
        RowLayout {
            id: bannerRow
            x: 16
            y: 16
            width: banner.width - 32
            spacing: 12
            TavIcon {
                objectName: "reviewQueueKycIcon"
                Layout.alignment: Qt.AlignTop
                name: banner.verified ? "verified_user" : banner.status === "pending" ? "hourglass_top" : "gpp_maybe"
                size: 24
                color: banner.accent
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavLabel {
                    objectName: "reviewQueueKycTitle"
                    Layout.fillWidth: true
                    text: banner.verified ? L10n.tr.professionalKycVerifiedTitle
                        : banner.status === "pending" ? L10n.tr.professionalKycPendingTitle
                        : L10n.tr.professionalKycUnverifiedTitle
                    textStyle: TavTheme.textTheme.bodyMedium
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
                TavLabel {
                    objectName: "reviewQueueKycText"
                    Layout.fillWidth: true
                    text: banner.verified ? L10n.tr.professionalKycVerifiedText
                        : banner.status === "pending" ? L10n.tr.professionalKycPendingText
                        : L10n.tr.professionalKycUnverifiedText
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // The counter of reports awaiting a decision.
    component StatCard: Rectangle {
        id: stat
        property int count
        property string label
        implicitHeight: statRow.implicitHeight + 32
        radius: 14
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border
        RowLayout {
            id: statRow
            x: 16
            y: 16
            width: stat.width - 32
            spacing: 16
            Rectangle {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                radius: 12
                color: TavTheme.alpha(TavTheme.palette.gold, 0.15)
                TavIcon {
                    anchors.centerIn: parent
                    name: "assignment"
                    size: 24
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                DisplayNumber {
                    objectName: "reviewQueueCount"
                    text: String(stat.count)
                    fontSize: 36
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: stat.label
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // One report: a gold folder tile, the deceased, the reporter, the filing
    // date and the status; it opens the case file.
    component ReviewRow: Item {
        id: row
        required property string reviewId
        required property string deceasedName
        required property string reporterText
        required property string filedText
        required property string status
        required property string statusText
        objectName: "reviewRow_" + reviewId
        Layout.fillWidth: true
        Layout.topMargin: 12
        implicitHeight: rowBody.implicitHeight + 32

        TavButtonBase {
            id: open
            objectName: "reviewRowOpen"
            anchors.fill: parent
            focusRadius: 16
            Accessible.name: L10n.tr.format("professionalOpenCaseFile", {name: row.deceasedName})
            onClicked: Navigator.open(Routes.reviewCeremony(row.reviewId))
            background: Rectangle {
                radius: 16
                color: TavTheme.palette.card
                border.width: 1
                border.color: open.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.5) : TavTheme.palette.border
            }
        }

        RowLayout {
            id: rowBody
            x: 16
            y: 16
            width: row.width - 32
            spacing: 14
            Rectangle {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                Layout.alignment: Qt.AlignTop
                radius: 12
                color: TavTheme.alpha(TavTheme.palette.gold, 0.15)
                TavIcon {
                    anchors.centerIn: parent
                    name: "folder"
                    size: 22
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                TavLabel {
                    objectName: "reviewRowName"
                    Layout.fillWidth: true
                    text: row.deceasedName
                    textStyle: TavTheme.textTheme.titleSmall
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
                TavLabel {
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: row.reporterText
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
                TavLabel {
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: row.filedText
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.textMuted
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
            ProfessionalStatusChip {
                objectName: "reviewRowStatus"
                Layout.alignment: Qt.AlignTop
                text: row.statusText
                accent: row.status === "approved" ? TavTheme.palette.success
                      : row.status === "rejected" ? TavTheme.palette.danger : TavTheme.palette.gold
            }
        }
    }
}
