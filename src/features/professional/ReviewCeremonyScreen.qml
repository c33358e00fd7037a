pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Professional
import Testavia.L10n
import Testavia.Navigation

// One death report of the queue: its case file while it awaits a decision,
// with the two decisions (authorize the delivery, reject with a reason); the
// completion certificate once authorized; the rejected outcome once rejected.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string reviewId
    objectName: "reviewCeremonyScreen"

    ReviewCeremonyModel {
        id: ceremony
        objectName: "reviewCeremonyModel"
        scopes: screen.scopes
        reviewId: screen.reviewId
        locale: L10n.locale
    }

    TavPageStatus {
        loading: ceremony.state === "loading"
        failed: ceremony.state === "error"
        errorText: L10n.tr.professionalLoadError
        loadingObjectName: "reviewCeremonyLoading"
        errorObjectName: "reviewCeremonyError"
    }

    TavLabel {
        objectName: "reviewCeremonyNotFound"
        visible: ceremony.state === "notFound"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        text: L10n.tr.professionalCaseFileNotFound
        color: TavTheme.palette.textMuted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    TavScrollPage {
        id: page
        objectName: "reviewCeremonyScroll"
        visible: ceremony.state === "waiting" || ceremony.state === "approved" || ceremony.state === "rejected"
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48
        spacing: 0

        CaseFile {
            objectName: "reviewCaseFile"
            visible: ceremony.state === "waiting"
            Layout.fillWidth: true
        }
        Outcome {
            objectName: "reviewCertificate"
            visible: ceremony.state === "approved"
            Layout.fillWidth: true
            accent: TavTheme.palette.success
            iconName: "check_circle"
            title: L10n.tr.professionalCertificateTitle
            body: L10n.tr.professionalCertificateText
        }
        Outcome {
            objectName: "reviewRejected"
            visible: ceremony.state === "rejected"
            Layout.fillWidth: true
            accent: TavTheme.palette.danger
            iconName: "gpp_bad"
            title: L10n.tr.professionalRejectedTitle
            body: L10n.tr.professionalRejectedText
            reason: ceremony.rejectionReason
        }
    }

    // The report awaiting its decision, on a card outlined in gold; its facts
    // stand in two columns on a wide page and in one on a narrow one.
    component CaseFile: Rectangle {
        id: caseFile
        implicitHeight: caseBody.implicitHeight + 48
        radius: 18
        color: TavTheme.palette.card
        border.width: 1.5
        border.color: TavTheme.palette.gold

        ColumnLayout {
            id: caseBody
            x: 24
            y: 24
            width: caseFile.width - 48
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TavIcon {
                    name: "gavel"
                    size: 16
                    color: TavTheme.palette.gold
                }
                TavEyebrow {
                    objectName: "reviewCaseFileEyebrow"
                    Layout.fillWidth: true
                    text: L10n.tr.professionalPortalEyebrow.toUpperCase()
                }
            }
            TavLabel {
                objectName: "reviewCaseFileName"
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: ceremony.deceasedName
                textStyle: TavTheme.textTheme.headlineSmall
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            GridLayout {
                id: facts
                Layout.fillWidth: true
                Layout.topMargin: 20
                columns: page.columnWidth >= 560 ? 2 : 1
                columnSpacing: 24
                rowSpacing: 16
                Fact {
                    caption: L10n.tr.professionalCaseReporter
                    value: ceremony.reporterText
                }
                Fact {
                    caption: L10n.tr.professionalCaseFiled
                    value: ceremony.filedText
                }
                Fact {
                    objectName: "reviewCaseDocuments"
                    Layout.columnSpan: facts.columns
                    caption: L10n.tr.professionalCaseDocuments
                    value: ceremony.documents !== "" ? ceremony.documents : L10n.tr.professionalCaseNoDocuments
                }
            }

            TavLabel {
                objectName: "reviewAuthorizeBlocked"
                visible: ceremony.kyc !== "verified"
                Layout.fillWidth: true
                Layout.topMargin: 20
                text: L10n.tr.professionalAuthorizeBlocked
                color: "#E0A33A"
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }

            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 24
                spacing: 12
                GoldCtaButton {
                    objectName: "reviewAuthorize"
                    label: L10n.tr.professionalAuthorize
                    iconName: "verified"
                    enabled: ceremony.canAuthorize
                    onClicked: ceremony.authorize(screen)
                }
                GhostButton {
                    objectName: "reviewReject"
                    label: L10n.tr.professionalReject
                    iconName: "block"
                    enabled: !ceremony.busy
                    onClicked: rejectDialog.ask()
                }
            }
        }
    }

    // One fact of the case file: a caption over its text.
    component Fact: ColumnLayout {
        id: fact
        property string caption
        property string value
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 2
        TavFieldLabel {
            Layout.fillWidth: true
            caption: fact.caption
        }
        TavLabel {
            objectName: "reviewFactValue"
            Layout.fillWidth: true
            text: fact.value
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
    }

    // A decided report: a badge in the outcome's colour, what it means, when
    // it was decided and, for a rejection, the reason.
    component Outcome: Rectangle {
        id: outcome
        property color accent
        property string iconName
        property string title
        property string body
        property string reason
        implicitHeight: outcomeBody.implicitHeight + 56
        radius: 18
        color: TavTheme.palette.card
        border.width: 1.5
        border.color: accent

        ColumnLayout {
            id: outcomeBody
            x: 24
            y: 28
            width: outcome.width - 48
            spacing: 10
            Rectangle {
                objectName: "reviewOutcomeBadge"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                radius: 32
                color: TavTheme.alpha(outcome.accent, 0.15)
                border.width: 1
                border.color: outcome.accent
                TavIcon {
                    anchors.centerIn: parent
                    name: outcome.iconName
                    size: 34
                    color: outcome.accent
                }
            }
            TavLabel {
                objectName: "reviewOutcomeTitle"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: outcome.title
                textStyle: TavTheme.textTheme.headlineSmall
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TavLabel {
                Layout.fillWidth: true
                text: ceremony.deceasedName
                textStyle: TavTheme.textTheme.titleSmall
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TavLabel {
                Layout.fillWidth: true
                text: outcome.body
                color: TavTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TavLabel {
                objectName: "reviewOutcomeDecided"
                visible: text !== ""
                Layout.fillWidth: true
                text: ceremony.decidedText
                textStyle: TavTheme.textTheme.note
                color: TavTheme.palette.textMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            ColumnLayout {
                visible: outcome.reason !== ""
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 2
                TavFieldLabel {
                    Layout.fillWidth: true
                    caption: L10n.tr.professionalRejectedReason
                }
                TavLabel {
                    objectName: "reviewOutcomeReason"
                    Layout.fillWidth: true
                    text: outcome.reason
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // The reason for a rejection: "Cancel" or a dismissal gives no answer,
    // "Reject report" gives the text, which the model trims.
    T.Dialog {
        id: rejectDialog
        function ask() {
            reason.text = "";
            open();
        }

        objectName: "reviewRejectDialog"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        anchors.centerIn: parent
        width: Math.min(440, (parent ? parent.width : 440) - 48)
        padding: 24
        bottomPadding: 8
        implicitHeight: implicitContentHeight + implicitFooterHeight + topPadding + bottomPadding
        onOpened: reason.input.forceActiveFocus()

        background: Rectangle {
            radius: 28
            color: TavTheme.palette.surfaceRaised
            border.width: 1
            border.color: TavTheme.palette.border
        }
        T.Overlay.modal: TavScrim {}
        contentItem: ColumnLayout {
            spacing: 12
            LayoutMirroring.enabled: L10n.rtl
            LayoutMirroring.childrenInherit: true
            TavLabel {
                objectName: "reviewRejectTitle"
                Layout.fillWidth: true
                text: L10n.tr.professionalRejectTitle
                textStyle: TavTheme.textTheme.titleMedium
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.professionalRejectText
                color: TavTheme.palette.textSecondary
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            TavLabeledInput {
                id: reason
                objectName: "reviewRejectReason"
                Layout.fillWidth: true
                label: L10n.tr.professionalRejectHint
                hint: L10n.tr.professionalRejectHint
                maxLines: 3
            }
        }
        footer: Item {
            implicitHeight: buttons.implicitHeight + 16
            LayoutMirroring.enabled: L10n.rtl
            LayoutMirroring.childrenInherit: true
            RowLayout {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                TavTextButton {
                    objectName: "reviewRejectCancel"
                    label: L10n.tr.professionalCancel
                    labelColor: TavTheme.palette.textSecondary
                    onClicked: rejectDialog.close()
                }
                TavTextButton {
                    objectName: "reviewRejectConfirm"
                    label: L10n.tr.professionalRejectConfirm
                    labelColor: TavTheme.palette.danger
                    labelWeight: Font.DemiBold
                    onClicked: {
                        const text = reason.text;
                        rejectDialog.close();
                        ceremony.reject(text);
                    }
                }
            }
        }
    }
}
