import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Lifecycle
import Testavia.L10n
import Testavia.Navigation

// The release window of an approved death report, where the owner would
// watch its countdown and stop it. The page rebuilds every second while
// shown; with no window open it says so and asserts nothing else.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "releaseWindowScreen"

    readonly property color green: "#34D399"

    ReleaseWindowPage {
        id: release
        scopes: screen.scopes
    }

    TavPageStatus {
        loadingObjectName: "releaseWindowLoading"
        errorObjectName: "releaseWindowError"
        loading: release.status === ReleaseWindowPage.Loading
        failed: release.status === ReleaseWindowPage.Failed
        errorText: L10n.tr.lifecycleError
    }

    TavScrollPage {
        objectName: "releaseWindowPage"
        visible: release.status === ReleaseWindowPage.Ready
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48
        spacing: 24

        TavPageHeading {
            titleObjectName: "releaseWindowHeading"
            introObjectName: "releaseWindowText"
            title: L10n.tr.releaseWindowHeading
            // Only a window that opened speaks of an approved report.
            intro: release.card === ReleaseWindowPage.Open ? L10n.tr.releaseWindowApprovedText : ""
            spacing: 8
        }

        Rectangle {
            id: card
            objectName: "releaseWindowCard"
            readonly property bool cancelled: release.card === ReleaseWindowPage.Cancelled
            readonly property color accent: cancelled ? screen.green : TavTheme.palette.gold
            // Rebuilt on every tick of the page's clock.
            property int rebuilds: release.ticks
            Layout.fillWidth: true
            implicitHeight: cardRow.implicitHeight + 40
            radius: 18
            color: cancelled ? TavTheme.alpha(screen.green, 0.06) : TavTheme.palette.goldTint
            border.width: 1
            border.color: TavTheme.alpha(accent, 0.40)
            RowLayout {
                id: cardRow
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 16
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 12
                    color: TavTheme.alpha(card.accent, 0.14)
                    TavIcon {
                        anchors.centerIn: parent
                        name: card.cancelled ? "check" : "info"
                        size: 22
                        color: card.accent
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    TavLabel {
                        objectName: "releaseWindowCardTitle"
                        Layout.fillWidth: true
                        text: card.cancelled ? L10n.tr.releaseWindowCancelledTitle : L10n.tr.releaseWindowNoneTitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.subtitle.semibold
                        color: TavTheme.palette.text
                    }
                    TavLabel {
                        objectName: "releaseWindowCardBody"
                        Layout.fillWidth: true
                        text: card.cancelled ? L10n.tr.releaseWindowCancelledBody : L10n.tr.releaseWindowNoneBody
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.body
                        lineHeight: 1.3
                        color: TavTheme.palette.textSecondary
                    }
                }
            }
        }
    }
}
