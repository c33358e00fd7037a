pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Lifecycle
import Testavia.L10n
import Testavia.Navigation

// A person named as a witness confirms, or cannot confirm, a reported
// passing: one view per pending request, each with its two answers.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "witnessVoteScreen"

    WitnessVotePage {
        id: votes
        scopes: screen.scopes
    }

    function answer(id, confirmed) {
        if (votes.answer(id, confirmed))
            TavSnacks.show(L10n.tr.witnessVoteThanksTitle, L10n.tr.witnessVoteThanksBody)
    }

    component Line: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.body
        color: TavTheme.palette.textSecondary
    }

    // A date keeps its left-to-right order in Arabic.
    function isolated(text) {
        return L10n.rtl ? "\u202A" + text + "\u202C" : text
    }

    TavPageStatus {
        loadingObjectName: "witnessVoteLoading"
        errorObjectName: "witnessVoteError"
        loading: votes.status === WitnessVotePage.Loading
        failed: votes.status === WitnessVotePage.Failed
        errorText: L10n.tr.lifecycleError
    }

    TavScrollPage {
        objectName: "witnessVotePage"
        visible: votes.status === WitnessVotePage.Ready
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48
        spacing: 48

        TavPageHeading {
            titleObjectName: "witnessVoteHeading"
            title: L10n.tr.witnessVoteHeading
            // 32 to the first view; the views stand 48 apart.
            Layout.bottomMargin: -16
        }

        Rectangle {
            objectName: "witnessVoteEmpty"
            visible: votes.requests.count === 0
            Layout.fillWidth: true
            implicitHeight: emptyColumn.implicitHeight + 56
            radius: 18
            color: TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.border
            ColumnLayout {
                id: emptyColumn
                x: 28
                y: 28
                width: parent.width - 56
                spacing: 16
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 56
                    implicitHeight: 56
                    radius: 28
                    color: TavTheme.palette.goldTint
                    TavIcon {
                        anchors.centerIn: parent
                        name: "how_to_vote"
                        size: 26
                        color: TavTheme.palette.gold
                    }
                }
                TavLabel {
                    objectName: "witnessVoteEmptyText"
                    Layout.fillWidth: true
                    text: L10n.tr.witnessVoteEmpty
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: TavTheme.textTheme.body
                    lineHeight: 1.3
                    color: TavTheme.palette.textSecondary
                }
            }
        }

        Repeater {
            model: votes.requests
            Rectangle {
                id: view
                required property string requestId
                required property string reporterName
                required property string reporterRelationship
                required property string reportedAt
                required property string expiresAt
                required property bool answering
                required property string errorKey
                readonly property bool busy: answering
                objectName: "witnessVoteRequest"
                Layout.fillWidth: true
                implicitHeight: viewColumn.implicitHeight + 40
                radius: 18
                color: TavTheme.palette.card
                border.width: 1
                border.color: TavTheme.palette.border
                ColumnLayout {
                    id: viewColumn
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 8
                    TavLabel {
                        objectName: "witnessVoteReporter"
                        Layout.fillWidth: true
                        text: L10n.tr.format("witnessVoteReportedBy", {
                            name: view.reporterName,
                            relationship: view.reporterRelationship
                        })
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.subtitle.semibold
                        color: TavTheme.palette.text
                    }
                    Line {
                        objectName: "witnessVoteReportedAt"
                        text: L10n.tr.format("witnessVoteReportedAt", {date: screen.isolated(view.reportedAt)})
                    }
                    Line {
                        objectName: "witnessVoteAnswerBefore"
                        visible: view.expiresAt !== ""
                        text: L10n.tr.format("witnessVoteAnswerBefore", {date: screen.isolated(view.expiresAt)})
                    }
                    Line {
                        objectName: "witnessVoteRequestError"
                        visible: view.errorKey !== ""
                        text: view.errorKey !== "" ? L10n.tr[view.errorKey] : ""
                        color: TavTheme.palette.danger
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        spacing: 12
                        GoldPillButton {
                            objectName: "witnessVoteConfirm"
                            label: L10n.tr.witnessVoteConfirm
                            iconName: "check"
                            enabled: !view.busy
                            onClicked: screen.answer(view.requestId, true)
                        }
                        GhostPillButton {
                            objectName: "witnessVoteDecline"
                            label: L10n.tr.witnessVoteDecline
                            iconName: "close"
                            enabled: !view.busy
                            onClicked: screen.answer(view.requestId, false)
                        }
                    }
                }
            }
        }
    }
}
