pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Inbox
import Testavia.L10n
import Testavia.Navigation

// A beneficiary reports the passing of an owner who named them: the owner
// (chosen at once when there is only one), the report and its confirmation,
// then a closing card. Everything is forgotten when the page is left.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "reportDeathScreen"

    required property string locale

    ReportDeathModel {
        id: report
        scopes: screen.scopes
    }

    // A card's icon in a gold-tint circle.
    component CardIcon: Rectangle {
        property string name
        implicitWidth: 44
        implicitHeight: 44
        radius: 22
        color: TavTheme.palette.goldTint
        TavIcon {
            anchors.centerIn: parent
            name: parent.name
            size: 22
            color: TavTheme.palette.gold
        }
    }

    component Body: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.body
        lineHeight: 1.3
        color: TavTheme.palette.textSecondary
    }

    component Title: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.heading.semibold
        color: TavTheme.palette.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    component Field: TavLabeledInput {
        required property bool missing
        Layout.fillWidth: true
        errorText: missing ? L10n.tr.reportDeathFieldRequired : ""
    }

    // One owner of the picker: who they are to the viewer and when they did.
    component OwnerPickRow: TavButtonBase {
        id: row
        required property string ownerId
        required property string invitedAt
        required property int index
        objectName: "reportDeathOwner_" + index
        Layout.fillWidth: true
        focusRadius: 18
        leftPadding: 18
        rightPadding: 18
        topPadding: 16
        bottomPadding: 16
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        text: L10n.tr.reportDeathOwnerTitle
        Accessible.name: L10n.tr.reportDeathOwnerTitle + ", " + addedText.text
        onClicked: report.chooseOwner(row.ownerId)
        background: Rectangle {
            radius: 18
            color: row.hovered ? TavTheme.palette.surfaceRaised : TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.border
        }
        contentItem: RowLayout {
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.reportDeathOwnerTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.lead.medium
                    color: TavTheme.palette.text
                }
                TavLabel {
                    id: addedText
                    objectName: "reportDeathOwnerAdded"
                    Layout.fillWidth: true
                    // The stored time keeps its left-to-right order in Arabic.
                    text: L10n.tr.format("reportDeathOwnerAdded", {
                        time: L10n.rtl ? "\u202A" + row.invitedAt + "\u202C" : row.invitedAt
                    })
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.textSecondary
                }
            }
            TavIcon {
                name: L10n.forwardChevron
                size: 20
                color: TavTheme.palette.textMuted
            }
        }
    }

    TavScrollPage {
        id: page
        objectName: "reportDeathPage"
        maxContentWidth: 720
        topMargin: 32
        bottomMargin: 48
        spacing: 16
        onColumnWidthChanged: report.recheck()

        // No owner to report on.
        TavEmptyMessage {
            objectName: "reportDeathNoOwners"
            visible: report.stage === ReportDeathModel.ChoosingOwner && report.owners.count === 0
            Layout.fillWidth: true
            iconName: "shield"
            textWidth: 440
            body: L10n.tr.reportDeathNoOwners
        }

        // The owner picker.
        ColumnLayout {
            objectName: "reportDeathPicker"
            visible: report.stage === ReportDeathModel.ChoosingOwner && report.owners.count > 0
            Layout.fillWidth: true
            spacing: 12
            TavIcon {
                name: "local_florist"
                size: 32
                color: TavTheme.palette.gold
            }
            TavPageHeading {
                title: L10n.tr.reportDeathPickTitle
                intro: L10n.tr.reportDeathPickIntro
                titleObjectName: "reportDeathPickTitle"
            }
            Repeater {
                model: report.owners
                OwnerPickRow {}
            }
        }

        // The form.
        PremiumCard {
            objectName: "reportDeathIntroCard"
            visible: report.stage === ReportDeathModel.Form
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 10
                RowLayout {
                    spacing: 8
                    TavIcon {
                        name: "description"
                        size: 16
                        color: TavTheme.palette.gold
                    }
                    TavEyebrow {
                        Layout.fillWidth: true
                        text: L10n.tr.reportDeathEyebrow.toUpperCase()
                    }
                }
                Body {
                    text: L10n.tr.reportDeathIntro
                }
            }
        }
        PremiumCard {
            objectName: "reportDeathFormCard"
            visible: report.stage === ReportDeathModel.Form
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 18
                Field {
                    objectName: "reportDeathCertificate"
                    label: L10n.tr.reportDeathCertificateLabel
                    hint: L10n.tr.reportDeathCertificateHint
                    text: report.certificateRef
                    missing: report.certificateRefMissing
                    onEdited: t => report.certificateRef = t
                }
                Field {
                    objectName: "reportDeathRelationship"
                    label: L10n.tr.reportDeathRelationshipLabel
                    hint: L10n.tr.reportDeathRelationshipHint
                    text: report.relationship
                    missing: report.relationshipMissing
                    onEdited: t => report.relationship = t
                }
                Field {
                    objectName: "reportDeathAccount"
                    label: L10n.tr.reportDeathAccountLabel
                    hint: L10n.tr.reportDeathAccountHint
                    maxLines: 5
                    text: report.account
                    missing: report.accountMissing
                    onEdited: t => report.account = t
                }
                TavFieldError {
                    objectName: "reportDeathFailed"
                    visible: report.failed
                    Layout.fillWidth: true
                    text: L10n.tr.reportDeathFailed
                }
                GoldCtaButton {
                    objectName: "reportDeathSubmit"
                    label: L10n.tr.reportDeathSubmit
                    iconName: "send"
                    enabled: !report.submitting
                    onClicked: report.submit()
                }
            }
        }
        PremiumCard {
            objectName: "reportDeathConfirm"
            visible: report.stage === ReportDeathModel.Form && report.confirming
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 12
                CardIcon {
                    name: "shield"
                }
                Title {
                    text: L10n.tr.reportDeathConfirmTitle
                }
                Body {
                    text: L10n.tr.reportDeathConfirmBody
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: 12
                    GhostButton {
                        objectName: "reportDeathNotYet"
                        label: L10n.tr.reportDeathNotYet
                        enabled: !report.submitting
                        onClicked: report.notYet()
                    }
                    GoldCtaButton {
                        objectName: "reportDeathFile"
                        label: L10n.tr.reportDeathFile
                        enabled: !report.submitting
                        onClicked: report.file()
                    }
                }
            }
        }

        // The closing card.
        PremiumCard {
            objectName: "reportDeathDone"
            visible: report.stage === ReportDeathModel.Filed
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 12
                CardIcon {
                    name: "check_circle"
                }
                Title {
                    objectName: "reportDeathDoneTitle"
                    text: L10n.tr.reportDeathDoneTitle
                }
                Body {
                    text: L10n.tr.reportDeathDoneBody
                }
                GoldCtaButton {
                    objectName: "reportDeathBackToInbox"
                    Layout.topMargin: 4
                    label: L10n.tr.reportDeathBackToInbox
                    iconName: L10n.rtl ? "arrow_forward" : "arrow_back"
                    onClicked: Navigator.open(Routes.inbox())
                }
            }
        }
    }
}
