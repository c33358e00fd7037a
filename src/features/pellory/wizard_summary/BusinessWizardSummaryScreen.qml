pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The end of a business wizard: the done badge, the wizard's name, a row per
// step with its Edit pill, then "Back to vault" and "Continue to next
// section". The texts, rows and routes are the BusinessWizardSummaryPage's;
// this file only lays them out. Nothing here changes an answer.
Item {
    id: screen
    objectName: "wizardSummaryScreen"
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    required property string wizardSlug
    readonly property var pal: TavTheme.palette

    BusinessWizardSummaryPage {
        id: summary
        objectName: "wizardSummaryState"
        scopes: screen.scopes
        locale: screen.locale
        wizardSlug: screen.wizardSlug
    }

    TavScrollPage {
        id: flick
        objectName: "wizardSummaryScroll"
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48
        spacing: 16

        Rectangle {
            objectName: "wizardSummaryBadge"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 72
            implicitHeight: 72
            radius: width / 2
            color: screen.pal.goldTint
            border.width: 1
            border.color: TavTheme.alpha(screen.pal.gold, 0.4)
            Accessible.role: Accessible.Graphic
            Accessible.name: L10n.tr.pellorySummaryDone
            TavIcon {
                anchors.centerIn: parent
                name: "task_alt"
                size: 36
                color: screen.pal.gold
            }
        }

        TavEyebrow {
            objectName: "wizardSummaryWizardTitle"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: summary.heading
            horizontalAlignment: Text.AlignHCenter
        }

        TavLabel {
            objectName: "wizardSummaryHeading"
            Layout.fillWidth: true
            Layout.topMargin: -8
            text: L10n.tr.pellorySummaryHeading
            textStyle: TavTheme.textTheme.headlineSmall.bold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        ColumnLayout {
            objectName: "wizardSummarySteps"
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            Repeater {
                model: summary.steps
                Rectangle {
                    id: row
                    required property int number
                    required property string title
                    required property string description
                    required property string editLabel
                    required property string editRoute
                    objectName: "wizardSummaryStep-" + number
                    Layout.fillWidth: true
                    implicitHeight: rowLayout.implicitHeight + 28
                    radius: 16
                    color: screen.pal.card
                    border.width: 1
                    border.color: screen.pal.border

                    RowLayout {
                        id: rowLayout
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 12
                        spacing: 12
                        TavIcon {
                            objectName: "wizardSummaryStepCheck"
                            name: "check_circle"
                            size: 22
                            color: screen.pal.gold
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            TavLabel {
                                objectName: "wizardSummaryStepTitle"
                                Layout.fillWidth: true
                                text: row.title
                                textStyle: TavTheme.textTheme.body.bold
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                            TavLabel {
                                objectName: "wizardSummaryStepDescription"
                                visible: text !== ""
                                Layout.fillWidth: true
                                text: row.description
                                textStyle: TavTheme.textTheme.note
                                color: screen.pal.textSecondary
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        GhostPillButton {
                            objectName: "wizardSummaryEdit"
                            label: L10n.tr.pelloryStepEdit
                            iconName: "edit"
                            Accessible.name: row.editLabel
                            onClicked: Navigator.open(row.editRoute)
                        }
                    }
                }
            }
        }

        Flow {
            objectName: "wizardSummaryActions"
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 12
            GhostButton {
                objectName: "wizardSummaryBackToVault"
                label: L10n.tr.pellorySummaryBackToVault
                onClicked: Navigator.open(Routes.vault())
            }
            GoldCtaButton {
                objectName: "wizardSummaryContinue"
                label: L10n.tr.pellorySummaryContinue
                iconName: L10n.rtl ? "arrow_back" : "arrow_forward"
                iconAtEnd: true
                onClicked: Navigator.open(summary.continueRoute)
            }
        }
    }
}
