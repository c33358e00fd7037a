import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Legal
import Testavia.L10n
import Testavia.Navigation

// The legal readiness at a glance: a status chip, the count of documents
// still missing, and the way to the legal services page.
Rectangle {
    id: card
    // How many of the readiness items are not documented (0 to 8).
    property int missing: LegalReadiness.missingCount

    objectName: "legalServicesCard"
    implicitHeight: content.implicitHeight + 32
    radius: 20
    color: TavTheme.palette.card
    border.width: 1
    border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 40
                implicitHeight: 40
                radius: 12
                color: TavTheme.palette.goldTint
                TavIcon { anchors.centerIn: parent; name: "description"; size: 20; color: TavTheme.palette.gold }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "legalServicesTitle"
                    Layout.fillWidth: true
                    text: L10n.tr.dashboardLegalTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: TavTheme.palette.text
                    textStyle: TavTheme.textTheme.lead.semibold
                    elide: Text.ElideRight
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.dashboardLegalSubtitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: TavTheme.palette.textSecondary
                    textStyle: TavTheme.textTheme.small
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: TavTheme.palette.border
        }
        RowLayout {
            spacing: 8
            Flow {
                Layout.fillWidth: true
                spacing: 8
                StatusPill {
                    objectName: "legalStatusComplete"
                    visible: card.missing === 0
                    text: L10n.tr.dashboardLegalComplete
                }
                Rectangle {
                    objectName: "legalStatusIncomplete"
                    visible: card.missing !== 0
                    implicitWidth: incompleteRow.implicitWidth + 20
                    implicitHeight: 28
                    width: implicitWidth
                    height: implicitHeight
                    radius: height / 2
                    color: TavTheme.palette.dangerTint
                    border.width: 1
                    border.color: TavTheme.palette.dangerBorder
                    Row {
                        id: incompleteRow
                        anchors.centerIn: parent
                        spacing: 6
                        TavIcon { anchors.verticalCenter: parent.verticalCenter; name: "warning"; size: 14; color: TavTheme.palette.danger }
                        TavLabel {
                            objectName: "legalStatusText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.tr.dashboardLegalIncomplete
                            textFormat: Text.PlainText
                            color: TavTheme.palette.danger
                            textStyle: TavTheme.textTheme.small.semibold
                        }
                    }
                }
                Rectangle {
                    implicitWidth: countRow.implicitWidth + 20
                    implicitHeight: 28
                    width: implicitWidth
                    height: implicitHeight
                    radius: height / 2
                    color: TavTheme.palette.goldTint
                    border.width: 1
                    border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                    Row {
                        id: countRow
                        anchors.centerIn: parent
                        spacing: 6
                        TavIcon { anchors.verticalCenter: parent.verticalCenter; name: "warning"; size: 14; color: TavTheme.palette.gold }
                        TavLabel {
                            objectName: "legalMissingCount"
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.tr.plural("dashboardLegalMissingItems", card.missing)
                            textFormat: Text.PlainText
                            color: TavTheme.palette.gold
                            textStyle: TavTheme.textTheme.small.semibold
                        }
                    }
                }
            }
            GhostPillButton {
                objectName: "legalViewAdvisory"
                Layout.alignment: Qt.AlignTop
                label: L10n.tr.dashboardViewAdvisory + " " + L10n.forwardArrow
                onClicked: Navigator.open(Routes.legalServices())
            }
        }
    }
}
