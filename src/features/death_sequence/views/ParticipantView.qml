pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.DeathSequence
import Testavia.L10n
import Testavia.Navigation

// The verifying participants' portal: one of the three at a time, their
// request, their vote and the evidence, the quorum, and from the close of
// voting the recap. It keeps nothing of its own; its effects are the shown
// participant and that participant's vote. The tones' light shades are
// written for a dark surface; on the light theme texts and icons take the
// strong tone, which reads there.
ColumnLayout {
    id: view
    objectName: "participantView"
    spacing: 16

    required property PageScopes scopes

    function toneStrong(tone: string): color {
        return tone === "green" ? DsKit.green : tone === "rose" ? DsKit.rose : DsKit.amber;
    }
    function toneInk(tone: string): color {
        if (!TavTheme.dark)
            return view.toneStrong(tone);
        return tone === "green" ? DsKit.greenLight : tone === "rose" ? DsKit.roseLight : DsKit.amberLight;
    }

    ParticipantViewModel {
        id: portal
        scopes: view.scopes
        messages: L10n.tr
    }

    DsCycler {
        objectName: "participantCycler"
        label: portal.cyclerLabel
        count: portal.count
        index: portal.index
        previousTooltip: L10n.tr.demoDeathSequenceParticipantViewPreviousParticipant
        nextTooltip: L10n.tr.demoDeathSequenceParticipantViewNextParticipant
        onPicked: k => portal.show(k)
    }

    // Stages 1 to 4.
    DsCard {
        objectName: "participantWaitingCard"
        visible: portal.screen === "waiting"
        insets: 32
        DsRoundIcon {
            Layout.alignment: Qt.AlignHCenter
            iconName: "schedule"
        }
        TavLabel {
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: L10n.tr.demoDeathSequenceParticipantViewWaitingTitle
            textStyle: TavTheme.textTheme.lead.semibold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        TavLabel {
            objectName: "participantWaitingBody"
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: portal.waitingBody
            textStyle: TavTheme.textTheme.body
            color: TavTheme.palette.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    DsCard {
        objectName: "participantRequestCard"
        visible: portal.screen === "verification"
        borderColor: TavTheme.alpha(TavTheme.palette.gold, 0.4)
        gradient: DsKit.diagonal([TavTheme.palette.surfaceRaised, TavTheme.palette.goldTint], L10n.rtl)
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 48
                implicitHeight: 48
                radius: 24
                color: TavTheme.palette.goldTint
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                TavLabel {
                    anchors.centerIn: parent
                    text: portal.initials
                    textStyle: TavTheme.textTheme.lead.semibold
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                DsEyebrow {
                    Layout.fillWidth: true
                    text: L10n.tr.demoDeathSequenceParticipantViewPortalEyebrow
                    iconName: "verified_user"
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    objectName: "participantRequestTitle"
                    Layout.fillWidth: true
                    text: portal.requestTitle
                    textStyle: TavTheme.textTheme.subtitle.semibold
                    font.pixelSize: 17
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "participantRequestBody"
                    Layout.fillWidth: true
                    text: portal.requestBody
                    textStyle: TavTheme.textTheme.body.relaxed
                    color: TavTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.demoDeathSequenceParticipantViewRequestQuorum
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    DsCard {
        objectName: "participantResponseCard"
        visible: portal.screen === "verification"
        borderWidth: 2
        borderColor: portal.canVote ? TavTheme.palette.gold : TavTheme.palette.borderSubtle
        gradient: portal.canVote ? DsKit.diagonal([TavTheme.alpha(TavTheme.palette.goldTint, 0.4),
                                                   TavTheme.palette.surfaceRaised], L10n.rtl) : null
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            DsEyebrow {
                objectName: "participantResponseEyebrow"
                text: portal.canVote ? L10n.tr.demoDeathSequenceParticipantViewActionRequired
                                     : L10n.tr.demoDeathSequenceParticipantViewYourResponse
                color: portal.canVote ? TavTheme.palette.gold : TavTheme.palette.textSecondary
            }
            Rectangle {
                visible: portal.canVote
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: TavTheme.palette.gold
            }
            Item {
                Layout.fillWidth: true
            }
        }
        TavLabel {
            objectName: "participantResponseText"
            Layout.fillWidth: true
            text: portal.responseText
            textStyle: TavTheme.textTheme.body.relaxed
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        ColumnLayout {
            objectName: "participantVoteButtons"
            visible: portal.canVote
            Layout.fillWidth: true
            spacing: 8
            TavButtonBase {
                id: confirm
                objectName: "participantConfirm"
                Layout.fillWidth: true
                text: L10n.tr.demoDeathSequenceParticipantViewConfirm
                leftPadding: 20
                rightPadding: 20
                topPadding: 12
                bottomPadding: 12
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                onClicked: portal.castVote("confirmed")
                background: Rectangle {
                    radius: height / 2
                    color: TavTheme.alpha(DsKit.green, confirm.down ? 0.8 : 0.9)
                    TavRipple {
                        control: confirm
                        anchors.fill: parent
                        clipRadius: height / 2
                    }
                }
                contentItem: TavButtonContent {
                    iconName: "thumb_up"
                    iconSize: 14
                    iconColor: "white"
                    gap: 8
                    label: confirm.text
                    labelSize: 13
                    labelWeight: Font.DemiBold
                    labelColor: "white"
                }
            }
            DsPillButton {
                objectName: "participantDispute"
                fullWidth: true
                label: L10n.tr.demoDeathSequenceParticipantViewDispute
                iconName: "thumb_down"
                foreground: TavTheme.dark ? DsKit.roseLight : DsKit.rose
                fill: TavTheme.alpha(DsKit.rose, 0.1)
                onClicked: portal.castVote("disputed")
            }
            DsPillButton {
                objectName: "participantNeedTime"
                fullWidth: true
                label: L10n.tr.demoDeathSequenceParticipantViewNeedTime
                iconName: "schedule"
                onClicked: portal.castVote("needsTime")
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.demoDeathSequenceParticipantViewHint
                textStyle: TavTheme.textTheme.caption
                color: TavTheme.palette.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
        // The vote as recorded: the box without a vote, else the pill in
        // its tone.
        Rectangle {
            objectName: "participantNoResponse"
            visible: !portal.canVote && portal.pillTone === "neutral"
            Layout.fillWidth: true
            implicitHeight: noResponse.implicitHeight + 24
            radius: 12
            color: TavTheme.palette.card
            border.color: TavTheme.palette.borderSubtle
            TavLabel {
                id: noResponse
                objectName: "participantNoResponseText"
                anchors.fill: parent
                anchors.margins: 12
                text: portal.pillText
                textStyle: TavTheme.textTheme.body
                font.italic: true
                color: TavTheme.palette.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Rectangle {
            objectName: "participantVotePill"
            readonly property string tone: portal.pillTone
            visible: !portal.canVote && tone !== "neutral"
            Layout.alignment: Qt.AlignLeft
            Layout.maximumWidth: parent.width
            implicitWidth: pillRow.implicitWidth + 24
            implicitHeight: pillRow.implicitHeight + 12
            radius: height / 2
            color: TavTheme.alpha(view.toneStrong(tone), 0.1)
            border.color: TavTheme.alpha(view.toneStrong(tone), 0.4)
            RowLayout {
                id: pillRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 6
                TavIcon {
                    name: "check_circle"
                    size: 14
                    color: view.toneInk(portal.pillTone)
                }
                TavLabel {
                    objectName: "participantVotePillText"
                    Layout.fillWidth: true
                    text: portal.pillText
                    textStyle: TavTheme.textTheme.note.semibold
                    color: view.toneInk(portal.pillTone)
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    DsCard {
        objectName: "participantQuorumCard"
        readonly property bool reached: portal.quorumReached
        visible: portal.screen === "verification"
        borderColor: reached ? TavTheme.alpha(DsKit.green, 0.4) : TavTheme.alpha(TavTheme.palette.gold, 0.4)
        color: reached ? TavTheme.alpha(DsKit.green, 0.05) : TavTheme.alpha(TavTheme.palette.goldTint, 0.3)
        insets: 16
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: portal.quorumReached ? TavTheme.alpha(DsKit.green, 0.2) : TavTheme.palette.goldTint
                TavIcon {
                    anchors.centerIn: parent
                    name: "group"
                    size: 18
                    color: portal.quorumReached ? view.toneInk("green") : TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "participantQuorumText"
                    Layout.fillWidth: true
                    text: portal.quorumText
                    textStyle: TavTheme.textTheme.body.semibold
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "participantQuorumNote"
                    Layout.fillWidth: true
                    text: portal.quorumNote
                    textStyle: TavTheme.textTheme.caption
                    color: TavTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    DsEyebrow {
        objectName: "participantEvidenceEyebrow"
        visible: portal.screen === "verification"
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: L10n.tr.demoDeathSequenceParticipantViewEvidence
    }

    DsCard {
        objectName: "participantCertificateCard"
        visible: portal.screen === "verification"
        spacing: 12
        DsEyebrow {
            Layout.fillWidth: true
            text: L10n.tr.demoDeathSequenceParticipantViewCertificateEyebrow
            iconName: "description"
            color: TavTheme.palette.gold
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: fileRow.implicitHeight + 24
            radius: 12
            color: TavTheme.palette.card
            border.color: TavTheme.palette.borderSubtle
            RowLayout {
                id: fileRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 10
                    color: TavTheme.alpha(DsKit.rose, 0.1)
                    TavIcon {
                        anchors.centerIn: parent
                        name: "description"
                        size: 20
                        color: view.toneInk("rose")
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        Layout.fillWidth: true
                        text: "death-certificate-samuel-ortega.pdf"
                        textStyle: TavTheme.textTheme.body.semibold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.demoDeathSequenceParticipantViewCertificateIssuer
                        textStyle: TavTheme.textTheme.caption
                        color: TavTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                DsPillButton {
                    objectName: "participantViewCertificate"
                    label: L10n.tr.demoDeathSequenceParticipantViewViewCertificate
                    iconName: "download"
                    // A demonstration: it answers the tap and changes nothing.
                }
            }
        }
    }

    DsCard {
        objectName: "participantStatementCard"
        visible: portal.screen === "verification"
        spacing: 12
        DsEyebrow {
            Layout.fillWidth: true
            text: L10n.tr.demoDeathSequenceParticipantViewStatementEyebrow
            iconName: "format_quote"
            color: TavTheme.palette.gold
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: statement.implicitHeight
            Rectangle {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 2
                color: TavTheme.alpha(TavTheme.palette.gold, 0.5)
            }
            TavLabel {
                id: statement
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 14
                text: L10n.tr.demoDeathSequenceParticipantViewStatement
                textStyle: TavTheme.textTheme.body
                font.italic: true
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.5
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        TavLabel {
            objectName: "participantStatementBy"
            Layout.fillWidth: true
            text: portal.statementBy
            textStyle: TavTheme.textTheme.caption
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
        }
    }

    DsCard {
        objectName: "participantRecapCard"
        visible: portal.recapShown
        borderColor: TavTheme.alpha(DsKit.green, 0.4)
        gradient: DsKit.diagonal([TavTheme.palette.surfaceRaised, TavTheme.alpha(DsKit.green, 0.05)], L10n.rtl)
        spacing: 8
        DsEyebrow {
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: L10n.tr.demoDeathSequenceParticipantViewRecapEyebrow
            iconName: "check_circle"
            color: view.toneInk("green")
        }
        Repeater {
            model: portal.recap
            Rectangle {
                id: row
                required property string participantId
                required property string fullName
                required property string initials
                required property string relation
                required property string label
                required property string tone
                objectName: "participantRecap_" + row.participantId
                Layout.fillWidth: true
                implicitHeight: recapRow.implicitHeight + 20
                radius: 12
                color: TavTheme.palette.card
                border.color: TavTheme.palette.borderSubtle
                RowLayout {
                    id: recapRow
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10
                    Rectangle {
                        implicitWidth: 28
                        implicitHeight: 28
                        radius: 14
                        color: TavTheme.palette.goldTint
                        TavLabel {
                            anchors.centerIn: parent
                            text: row.initials
                            textStyle: TavTheme.textTheme.caption.semibold
                            color: TavTheme.palette.gold
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        TavLabel {
                            Layout.fillWidth: true
                            text: row.fullName
                            textStyle: TavTheme.textTheme.body.semibold
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            text: row.relation
                            textStyle: TavTheme.textTheme.caption
                            color: TavTheme.palette.textSecondary
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    Rectangle {
                        objectName: "participantRecapPill"
                        readonly property string tone: row.tone
                        implicitWidth: recapLabel.implicitWidth + 20
                        implicitHeight: recapLabel.implicitHeight + 8
                        radius: height / 2
                        color: tone === "neutral" ? TavTheme.palette.card : TavTheme.alpha(view.toneStrong(tone), 0.15)
                        Text {
                            id: recapLabel
                            objectName: "participantRecapLabel"
                            anchors.centerIn: parent
                            text: row.label.toUpperCase()
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            font.letterSpacing: L10n.rtl ? 0 : 1.4
                            color: row.tone === "neutral" ? TavTheme.palette.textSecondary : view.toneInk(row.tone)
                        }
                    }
                }
            }
        }
    }
}
