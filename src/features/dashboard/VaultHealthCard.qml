pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Navigation

// The vault's health beside a ring: either the green all-complete line or the
// first three empty sections, each opening its section (the wizard in the
// business vault). Without figures only the title shows.
Rectangle {
    id: card
    required property string locale
    // "personal" or "pelloryPro".
    property string vaultContext: "personal"
    // Whether the figures are known yet.
    property bool known: false
    property int percent: 0
    // Ids of the empty sections, in catalogue order.
    property var missing: []

    readonly property var lines: known ? missing.slice(0, 3) : []
    readonly property bool complete: known && missing.length === 0

    objectName: "vaultHealthCard"
    implicitHeight: content.implicitHeight + 32
    radius: 20
    color: TavTheme.palette.card
    border.width: 1
    border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        HealthRing {
            objectName: "vaultHealthRing"
            Layout.alignment: Qt.AlignTop
            diameter: 64
            percent: card.known ? card.percent : 0
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
            TavLabel {
                objectName: "vaultHealthTitle"
                Layout.fillWidth: true
                text: L10n.tr.dashboardVaultHealthTitle
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: TavTheme.palette.goldPale
                textStyle: TavTheme.textTheme.lead.semibold
                elide: Text.ElideRight
            }
            RowLayout {
                objectName: "vaultHealthComplete"
                visible: card.complete
                spacing: 6
                TavIcon { name: "check_circle"; size: 16; color: TavTheme.palette.success }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.dashboardVaultComplete
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.WordWrap
                    color: TavTheme.palette.success
                    textStyle: TavTheme.textTheme.note
                }
            }
            Repeater {
                model: card.lines
                delegate: TavButtonBase {
                    id: line
                    required property string modelData
                    readonly property string label: SectionTexts.fullLabel(card.locale, modelData)
                    objectName: "vaultHealthLine_" + modelData
                    Layout.fillWidth: true
                    implicitHeight: 24
                    focusRadius: 6
                    text: label
                    onClicked: Navigator.open(SectionTexts.info(card.locale, card.vaultContext, modelData).route)
                    contentItem: RowLayout {
                        spacing: 4
                        TavLabel {
                            objectName: "vaultHealthLineText"
                            Layout.fillWidth: true
                            text: line.label
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: line.hovered ? TavTheme.palette.text : TavTheme.palette.textSecondary
                            textStyle: TavTheme.textTheme.note
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        TavIcon {
                            name: L10n.forwardChevron
                            size: 16
                            color: TavTheme.palette.gold
                        }
                    }
                }
            }
        }
    }
}
