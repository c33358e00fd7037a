pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Beneficiaries
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Navigation

// One inheritor's assignment: loading, a failure, the not-found text, or the
// flow in three steps: the sections (with their counts of entries), what of
// them the inheritor sees, then a review with the two flags and the save.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "assignInheritorScreen"
    required property string locale
    required property string beneficiaryId

    BeneficiariesModel {
        id: inheritors
        scopes: screen.scopes
        objectName: "assignInheritorModel"
        beneficiaryId: screen.beneficiaryId
    }

    BusyIndicator {
        objectName: "assignInheritorLoading"
        anchors.centerIn: parent
        visible: inheritors.assignState === "loading"
        running: visible
        Material.accent: TavTheme.palette.gold
    }
    TavLabel {
        objectName: "assignInheritorError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        visible: inheritors.assignState === "error"
        text: L10n.tr.beneficiariesError
        color: TavTheme.roles.error
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    TavLabel {
        objectName: "assignInheritorNotFound"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        visible: inheritors.assignState === "notFound"
        text: L10n.tr.assignInheritorNotFound
        color: TavTheme.palette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    AssignmentFlow {
        id: flow
        objectName: "assignInheritorFlow"
        scopes: screen.scopes
        beneficiaryId: screen.beneficiaryId
        beneficiaryName: inheritors.beneficiaryName
    }

    TavScrollPage {
        id: flick
        objectName: "assignInheritorScroll"
        columnObjectName: "assignInheritorColumn"
        visible: inheritors.assignState === "found"
        maxContentWidth: 768
        spacing: 12

        TavLabel {
            objectName: "assignInheritorName"
            Layout.fillWidth: true
            textStyle: TavTheme.textTheme.headlineSmall
            text: inheritors.beneficiaryName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "assignInheritorStep"
            Layout.fillWidth: true
            text: L10n.tr.format("assignInheritorStep", {step: flow.step + 1})
            color: TavTheme.palette.textMuted
            textStyle: TavTheme.textTheme.small.bold.relaxed
            font.letterSpacing: 1.2
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            objectName: "assignInheritorUnreadable"
            visible: flow.assignmentsUnreadable
            Layout.fillWidth: true
            text: L10n.tr.beneficiariesAssignmentsUnreadable
            color: TavTheme.roles.error
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        TavLabel {
            objectName: "assignInheritorStepTitle"
            Layout.fillWidth: true
            textStyle: TavTheme.textTheme.titleMedium
            text: L10n.tr.format(flow.step === AssignmentFlow.SelectSections ? "assignInheritorSectionsTitle"
                                 : flow.step === AssignmentFlow.Disclosures ? "assignInheritorDisclosuresTitle"
                                 : "assignInheritorReviewTitle", {name: inheritors.beneficiaryName})
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        // Step 1: the sections, each with its count of entries.
        Repeater {
            model: flow.step === AssignmentFlow.SelectSections ? flow.sections : null
            delegate: TavTickRow {
                id: sectionRow
                required property int index
                required property string key
                required property int count
                required property bool ticked
                objectName: "assignInheritorSection_" + index
                Layout.fillWidth: true
                selected: ticked
                name: SectionTexts.fullLabel(screen.locale, key)
                line: count < 0 ? "" : L10n.tr.plural("assignInheritorEntryCount", count)
                onClicked: flow.toggleSection(sectionRow.key)
            }
        }

        // Step 2: what is disclosed of them.
        TavLabel {
            objectName: "assignInheritorDisclosureNone"
            visible: flow.step === AssignmentFlow.Disclosures
            Layout.fillWidth: true
            text: L10n.tr.format("assignInheritorDisclosureNone", {name: inheritors.beneficiaryName})
            textFormat: Text.PlainText
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        Repeater {
            model: flow.step === AssignmentFlow.Disclosures ? flow.disclosures : null
            delegate: TavTickRow {
                id: disclosureRow
                required property int index
                required property string key
                required property bool implied
                objectName: "assignInheritorDisclosure_" + key
                Layout.fillWidth: true
                required property bool ticked
                selected: ticked || implied
                name: L10n.tr["assignInheritorDisclosure_" + key]
                line: implied ? L10n.tr.assignInheritorIncluded : ""
                onClicked: flow.toggleDisclosure(disclosureRow.key)
            }
        }

        // Step 3: the review and the two flags.
        ColumnLayout {
            objectName: "assignInheritorReview"
            visible: flow.step === AssignmentFlow.Review
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: flow.step === AssignmentFlow.Review ? flow.sections : null
                delegate: TavLabel {
                    required property string key
                    required property bool ticked
                    objectName: "assignInheritorReviewSection"
                    visible: ticked
                    Layout.fillWidth: true
                    text: "• " + SectionTexts.fullLabel(screen.locale, key)
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
            Repeater {
                model: flow.step === AssignmentFlow.Review ? flow.disclosures : null
                delegate: TavLabel {
                    required property string key
                    required property bool ticked
                    required property bool implied
                    objectName: "assignInheritorReviewDisclosure"
                    visible: ticked || implied
                    Layout.fillWidth: true
                    text: L10n.tr["assignInheritorDisclosure_" + key]
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
            TavLabel {
                objectName: "assignInheritorReviewNothing"
                visible: flow.disclosesNothing
                Layout.fillWidth: true
                text: L10n.tr.assignInheritorReviewSeesNothing
                color: TavTheme.palette.textSecondary
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            TavTickRow {
                objectName: "assignInheritorFlagNotify"
                Layout.fillWidth: true
                Layout.topMargin: 8
                selected: flow.notifyOnRelease
                name: L10n.tr.format("assignInheritorFlagNotify", {name: inheritors.beneficiaryName})
                line: L10n.tr.assignInheritorFlagNotifyNote
                onClicked: flow.notifyOnRelease = !flow.notifyOnRelease
            }
            TavTickRow {
                objectName: "assignInheritorFlagOthers"
                Layout.fillWidth: true
                selected: flow.mayKnowOthers
                name: L10n.tr.format("assignInheritorFlagOthers", {name: inheritors.beneficiaryName})
                line: L10n.tr.assignInheritorFlagOthersNote
                onClicked: flow.mayKnowOthers = !flow.mayKnowOthers
            }
        }

        TavLabel {
            objectName: "assignInheritorSaveFailed"
            visible: flow.saveFailed
            Layout.fillWidth: true
            text: L10n.tr.assignInheritorSaveFailed
            color: TavTheme.roles.error
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        TavLabel {
            objectName: "assignInheritorSaved"
            visible: flow.saved
            Layout.fillWidth: true
            text: L10n.tr.assignInheritorSaved
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 12
            GhostButton {
                objectName: "assignInheritorBack"
                visible: flow.step !== AssignmentFlow.SelectSections
                label: L10n.tr.assignInheritorBack
                onClicked: flow.back()
            }
            Item { Layout.fillWidth: true }
            GoldCtaButton {
                objectName: flow.step === AssignmentFlow.Review ? "assignInheritorSave" : "assignInheritorContinue"
                label: flow.step === AssignmentFlow.Review ? L10n.tr.assignInheritorSave : L10n.tr.assignInheritorContinue
                enabled: flow.canAdvance
                onClicked: flow.advance()
            }
        }
    }
}
