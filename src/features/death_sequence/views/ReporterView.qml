// qmllint disable unqualified
// The screens are components this file loads itself, which a bound file
// may not hand to its Loader; their delegates read the screen's own ids.
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.DeathSequence
import Testavia.L10n
import Testavia.Navigation

// The reporter's portal: Lucas Ortega picks the vault he reports on, files
// the report, then follows its progress. The screen follows the stage alone;
// the selection and the form keep their small values only while shown.
ColumnLayout {
    id: view
    objectName: "reporterView"
    // Every portal is given the page's scopes; this one reads none.
    required property PageScopes scopes
    spacing: 0

    ReporterViewModel {
        id: reporter
        messages: L10n.tr
        stage: DemoDeathController.stage
        reportSubmittedAt: DemoDeathController.reportSubmittedAt
    }

    Loader {
        objectName: "reporterScreen"
        Layout.fillWidth: true
        sourceComponent: reporter.screen === "selection" ? selection : reporter.screen === "form" ? form : status
    }

    Component {
        id: selection
        ColumnLayout {
            id: picker
            objectName: "reporterSelection"
            spacing: 12
            // The last card tapped that does not lead on.
            property string noted

            DsCard {
                borderColor: TavTheme.alpha(TavTheme.palette.gold, 0.5)
                color: TavTheme.palette.goldTint
                insets: 20
                DsEyebrow {
                    Layout.fillWidth: true
                    text: reporter.reporterName
                    iconName: "person_outline"
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: L10n.tr.demoDeathSequenceReporterViewTitle
                    textStyle: TavTheme.textTheme.titleLarge
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    text: L10n.tr.demoDeathSequenceReporterViewSelectLead
                    textStyle: TavTheme.textTheme.body
                    color: TavTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }

            Repeater {
                model: reporter.vaults
                TavButtonBase {
                    id: vault
                    required property string vaultId
                    required property string fullName
                    required property string relation
                    required property string lastSeen
                    required property bool target
                    readonly property bool noted: picker.noted === vault.vaultId
                    objectName: "reporterVault_" + vault.vaultId
                    Layout.fillWidth: true
                    focusRadius: 16
                    text: vault.fullName
                    padding: 16
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    onClicked: {
                        if (vault.target)
                            DemoDeathController.setStage(2);
                        else
                            picker.noted = vault.vaultId;
                    }
                    background: Rectangle {
                        radius: 16
                        color: vault.target ? TavTheme.palette.goldTint : TavTheme.palette.surfaceRaised
                        border.width: 1
                        border.color: vault.target ? TavTheme.alpha(TavTheme.palette.gold, 0.6)
                                    : vault.hovered ? TavTheme.palette.border : TavTheme.palette.borderSubtle
                        TavRipple {
                            control: vault
                            anchors.fill: parent
                            clipRadius: 16
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        DsRoundIcon {
                            Layout.alignment: Qt.AlignTop
                            iconName: "person_outline"
                            iconColor: vault.target ? TavTheme.palette.gold : TavTheme.palette.textSecondary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            TavLabel {
                                Layout.fillWidth: true
                                text: vault.fullName
                                textStyle: TavTheme.textTheme.bodyLarge.semibold
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            TavLabel {
                                Layout.fillWidth: true
                                text: vault.relation
                                textStyle: TavTheme.textTheme.body
                                color: TavTheme.palette.textSecondary
                                horizontalAlignment: Text.AlignLeft
                            }
                            TavLabel {
                                Layout.fillWidth: true
                                text: vault.lastSeen
                                textStyle: TavTheme.textTheme.small
                                color: TavTheme.palette.textMuted
                                horizontalAlignment: Text.AlignLeft
                            }
                            TavLabel {
                                objectName: "reporterFocusNote"
                                visible: vault.noted
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                text: L10n.tr.demoDeathSequenceReporterViewFocusNote
                                textStyle: TavTheme.textTheme.small
                                font.italic: true
                                color: TavTheme.palette.gold
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        Rectangle {
                            objectName: "reporterDemoPill"
                            visible: vault.target
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: demoRow.implicitWidth + 16
                            implicitHeight: demoRow.implicitHeight + 8
                            radius: height / 2
                            color: TavTheme.alpha(TavTheme.palette.gold, 0.15)
                            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                            DsEyebrow {
                                id: demoRow
                                anchors.centerIn: parent
                                text: L10n.tr.demoDeathSequenceReporterViewDemo
                                iconName: "shield"
                                color: TavTheme.palette.gold
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: form
        ColumnLayout {
            id: report
            objectName: "reporterForm"
            spacing: 12
            // Filled once, in the language of the moment: a later change of
            // language keeps what is there.
            property string statement
            property bool confirming: false
            Component.onCompleted: report.statement = L10n.tr.demoDeathSequenceReporterViewStatementDefault

            DsCard {
                borderColor: TavTheme.alpha(TavTheme.palette.gold, 0.5)
                color: TavTheme.palette.goldTint
                DsEyebrow {
                    Layout.fillWidth: true
                    text: L10n.tr.demoDeathSequenceReporterViewFormEyebrow
                    iconName: "description"
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: L10n.tr.demoDeathSequenceReporterViewFormLead
                    textStyle: TavTheme.textTheme.body
                    color: TavTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }

            DsCard {
                objectName: "reporterFormCard"
                spacing: 0
                TavFieldLabel {
                    Layout.fillWidth: true
                    caption: L10n.tr.demoDeathSequenceReporterViewCertificate
                }
                Rectangle {
                    objectName: "reporterCertificate"
                    Layout.fillWidth: true
                    implicitHeight: certificateRow.implicitHeight + 24
                    radius: 12
                    color: TavTheme.palette.inputFill
                    border.color: TavTheme.palette.borderSubtle
                    RowLayout {
                        id: certificateRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12
                        TavIcon {
                            name: "upload_file"
                            size: 20
                            color: DsKit.rose
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            TavLabel {
                                objectName: "reporterCertificateFile"
                                Layout.fillWidth: true
                                text: reporter.certificateFile
                                textStyle: TavTheme.textTheme.body.semibold
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            TavLabel {
                                Layout.fillWidth: true
                                text: L10n.tr.demoDeathSequenceReporterViewCertificateNote
                                textStyle: TavTheme.textTheme.small
                                color: TavTheme.palette.textSecondary
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        TavIcon {
                            name: "check_circle"
                            size: 20
                            color: DsKit.green
                        }
                    }
                }
                TavFieldLabel {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    caption: L10n.tr.demoDeathSequenceReporterViewRelationship
                }
                Rectangle {
                    objectName: "reporterRelationship"
                    Layout.fillWidth: true
                    implicitHeight: relationRow.implicitHeight + 24
                    radius: 12
                    color: TavTheme.palette.inputFill
                    border.color: TavTheme.palette.borderSubtle
                    RowLayout {
                        id: relationRow
                        anchors.fill: parent
                        anchors.margins: 12
                        TavLabel {
                            Layout.fillWidth: true
                            text: DsKit.relationshipLabel(L10n.tr, "nephew")
                            textStyle: TavTheme.textTheme.body.semibold
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            text: reporter.reporterName.toUpperCase()
                            textStyle: TavTheme.textTheme.small.semibold
                            font.letterSpacing: 1.2
                            color: TavTheme.palette.textSecondary
                        }
                    }
                }
                TavLabeledInput {
                    objectName: "reporterStatement"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    label: L10n.tr.demoDeathSequenceReporterViewStatement
                    hint: L10n.tr.demoDeathSequenceReporterViewStatementHint
                    maxLines: 5
                    text: report.statement
                    onEdited: value => report.statement = value
                }
                DsGoldButton {
                    objectName: "reporterSubmit"
                    Layout.alignment: Qt.AlignRight
                    Layout.topMargin: 8
                    label: L10n.tr.demoDeathSequenceReporterViewSubmit
                    iconName: "send"
                    onClicked: report.confirming = true
                }
            }

            DsCard {
                objectName: "reporterConfirmCard"
                visible: report.confirming
                borderColor: TavTheme.alpha(TavTheme.palette.gold, 0.6)
                borderWidth: 1
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    TavIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "warning_amber"
                        size: 22
                        color: TavTheme.palette.gold
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        TavLabel {
                            Layout.fillWidth: true
                            text: L10n.tr.demoDeathSequenceReporterViewConfirmTitle
                            textStyle: TavTheme.textTheme.bodyLarge.semibold
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            text: L10n.tr.demoDeathSequenceReporterViewConfirmBody
                            textStyle: TavTheme.textTheme.body
                            color: TavTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    TavIconButton {
                        objectName: "reporterConfirmClose"
                        Layout.alignment: Qt.AlignTop
                        iconName: "close"
                        iconSize: 18
                        tooltip: L10n.tr.demoDeathSequenceReporterViewClose
                        onClicked: report.confirming = false
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    spacing: 8
                    Item {
                        Layout.fillWidth: true
                    }
                    DsPillButton {
                        objectName: "reporterConfirmCancel"
                        label: L10n.tr.demoDeathSequenceReporterViewCancel
                        onClicked: report.confirming = false
                    }
                    DsGoldButton {
                        objectName: "reporterConfirmYes"
                        label: L10n.tr.demoDeathSequenceReporterViewConfirm
                        iconName: "send"
                        onClicked: {
                            DemoDeathController.submitReport();
                            DemoDeathController.setStage(3);
                        }
                    }
                }
            }
        }
    }

    Component {
        id: status
        ColumnLayout {
            objectName: "reporterStatus"
            spacing: 12

            DsCard {
                objectName: "reporterStatusCard"
                borderColor: TavTheme.alpha(TavTheme.palette.success, 0.4)
                color: TavTheme.alpha(TavTheme.palette.success, 0.08)
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    TavIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "check_circle"
                        size: 24
                        color: TavTheme.palette.success
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        TavLabel {
                            Layout.fillWidth: true
                            text: L10n.tr.demoDeathSequenceReporterViewStatusTitle
                            textStyle: TavTheme.textTheme.bodyLarge.semibold
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            objectName: "reporterStatusBody"
                            Layout.fillWidth: true
                            text: reporter.statusBody
                            textStyle: TavTheme.textTheme.body
                            color: TavTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        RowLayout {
                            Layout.topMargin: 4
                            spacing: 4
                            TavLabel {
                                text: L10n.tr.demoDeathSequenceReporterViewReporter + ":"
                                textStyle: TavTheme.textTheme.small
                                color: TavTheme.palette.textSecondary
                            }
                            TavLabel {
                                text: reporter.reporterName
                                textStyle: TavTheme.textTheme.small.bold
                            }
                        }
                    }
                }
            }

            DsCard {
                objectName: "reporterChecklist"
                DsEyebrow {
                    Layout.fillWidth: true
                    text: L10n.tr.demoDeathSequenceReporterViewNextEyebrow
                    iconName: "checklist"
                }
                Repeater {
                    model: reporter.rows
                    Rectangle {
                        id: row
                        required property int index
                        required property string label
                        required property string look
                        required property string status
                        objectName: "reporterRow_" + row.index
                        Layout.fillWidth: true
                        Layout.topMargin: row.index === 0 ? 12 : 8
                        implicitHeight: rowLine.implicitHeight + 24
                        radius: 12
                        color: row.look === "done" ? TavTheme.alpha(DsKit.green, 0.08)
                             : row.look === "active" ? TavTheme.palette.goldTint : "transparent"
                        border.width: 1
                        border.color: row.look === "done" ? TavTheme.alpha(DsKit.green, 0.35)
                                    : row.look === "active" ? TavTheme.alpha(TavTheme.palette.gold, 0.6)
                                    : TavTheme.palette.borderSubtle
                        opacity: row.look === "pending" ? 0.6 : 1
                        RowLayout {
                            id: rowLine
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 10
                            Item {
                                implicitWidth: 18
                                implicitHeight: 18
                                TavIcon {
                                    visible: row.look !== "active"
                                    anchors.centerIn: parent
                                    name: row.look === "done" ? "check_circle" : "schedule"
                                    size: 18
                                    color: row.look === "done" ? DsKit.green : TavTheme.palette.textMuted
                                }
                                TavIcon {
                                    id: spinner
                                    objectName: "reporterRowSpinner"
                                    visible: row.look === "active"
                                    anchors.centerIn: parent
                                    name: "autorenew"
                                    size: 16
                                    color: TavTheme.palette.gold
                                    RotationAnimator on rotation {
                                        from: 0
                                        to: 360
                                        duration: 1200
                                        loops: Animation.Infinite
                                        running: spinner.visible && !TavTheme.reduceMotion
                                    }
                                }
                            }
                            TavLabel {
                                objectName: "reporterRowLabel"
                                Layout.fillWidth: true
                                text: row.label
                                textStyle: TavTheme.textTheme.body.medium
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                            TavLabel {
                                objectName: "reporterRowStatus"
                                text: row.status.toUpperCase()
                                textStyle: TavTheme.textTheme.small.semibold
                                font.letterSpacing: L10n.rtl ? 0 : 1.2
                                color: row.look === "done" ? DsKit.green
                                     : row.look === "active" ? TavTheme.palette.gold : TavTheme.palette.textMuted
                            }
                        }
                    }
                }
            }
        }
    }
}
