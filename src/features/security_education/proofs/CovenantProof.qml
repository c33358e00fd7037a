pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.SecurityEducation
import Testavia.L10n
import Testavia.Navigation

// The last chapter's proof: four promises as cards that turn over, from the
// promise on the front to the primitive behind it and the chapter that shows
// it on the back. Nothing is computed; it is complete once all four show
// their backs, and hiding them again withdraws nothing.
Item {
    id: proof
    objectName: "covenantProof"

    // Emitted once, after the frame, the first time all four show their backs.
    signal complete()

    readonly property var pal: TavTheme.palette
    readonly property bool grid: covenant.cardsInGrid(proof.Window.width)

    implicitHeight: column.implicitHeight

    CovenantController {
        id: covenant
        messages: L10n.tr
    }
    ProofCompletionReporter {
        objectName: "covenantReporter"
        view: proof
        proofIsComplete: covenant.allFlipped
        onComplete: proof.complete()
    }

    ColumnLayout {
        id: column
        width: proof.width
        spacing: 12

        // The toolbar: what the chapter is, flip all and reset.
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                objectName: "covenantHeader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: headerRow.implicitHeight + 20
                radius: 2
                color: proof.pal.surfaceRaised
                border.width: 1
                border.color: proof.pal.border
                RowLayout {
                    id: headerRow
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    TavIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "auto_awesome"
                        size: 16
                        color: proof.pal.goldSecondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: L10n.tr.securityEducationCovenantHeaderLabel.toUpperCase()
                            horizontalAlignment: Text.AlignLeft
                            font.family: TavTheme.monoFamily
                            font.pixelSize: 10
                            font.letterSpacing: L10n.rtl ? 0 : 2.0
                            color: proof.pal.textMuted
                        }
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: L10n.tr.securityEducationCovenantHeaderTagline
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            font.family: TavTheme.serifFamily
                            font.italic: true
                            font.pixelSize: 12
                            color: proof.pal.textSecondary
                        }
                    }
                }
            }
            TavButtonBase {
                id: flipAll
                objectName: "covenantFlipAll"
                Layout.fillHeight: true
                leftPadding: 12
                rightPadding: 14
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: 40
                focusRadius: 2
                text: covenant.allFlipped ? L10n.tr.securityEducationCovenantHideAll
                                          : L10n.tr.securityEducationCovenantRevealAll
                onClicked: covenant.flipAll()
                background: Rectangle {
                    radius: 2
                    color: flipAll.hovered ? proof.pal.goldTint : "transparent"
                    border.width: 1
                    border.color: proof.pal.border
                }
                contentItem: Item {
                    implicitWidth: flipRow.implicitWidth
                    implicitHeight: flipRow.implicitHeight
                    Row {
                        id: flipRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        TavIcon {
                            objectName: "covenantFlipAllIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            name: covenant.allFlipped ? "visibility_off" : "visibility"
                            size: 15
                            color: proof.pal.textSecondary
                        }
                        Text {
                            objectName: "covenantFlipAllLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: flipAll.text.toUpperCase()
                            font.family: TavTheme.monoFamily
                            font.pixelSize: 10
                            font.letterSpacing: L10n.rtl ? 0 : 1.8
                            color: proof.pal.textSecondary
                        }
                    }
                }
            }
            ProofResetButton {
                objectName: "covenantReset"
                Layout.fillHeight: true
                label: L10n.tr.securityEducationCovenantReset
                onClicked: covenant.resetAll()
            }
        }

        // The four promises: two rows of two on a wide screen, stacked below.
        GridLayout {
            objectName: "covenantCards"
            Layout.fillWidth: true
            Layout.topMargin: 4
            columns: proof.grid ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12

            Repeater {
                model: covenant.cards
                delegate: CovenantCard {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    onTurn: key => covenant.toggle(key)
                    onOpenChapter: slug => Navigator.open(Routes.securityChapter(slug))
                }
            }
        }

        // The closing paragraph, in two colours.
        Text {
            objectName: "covenantClosing"
            Layout.topMargin: 4
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(560, column.width)
            textFormat: Text.StyledText
            text: covenant.closingText(L10n.tr, proof.pal.text, proof.pal.goldSecondary)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: TavTheme.serifFamily
            font.italic: true
            font.pixelSize: 16
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.55
        }

        // The ways on: into the app, or back to the overview.
        Flow {
            id: ways
            objectName: "covenantWays"
            Layout.topMargin: 4
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(column.width, begin.implicitWidth + spacing + walk.implicitWidth)
            spacing: 12

            ProofGoldButton {
                id: begin
                objectName: "covenantBeginUsing"
                label: L10n.tr.securityEducationCovenantBeginUsing
                done: false
                onClicked: Navigator.open(Routes.onboarding())
            }
            TavButtonBase {
                id: walk
                objectName: "covenantWalkAgain"
                leftPadding: 18
                rightPadding: 18
                implicitWidth: walkLabel.implicitWidth + leftPadding + rightPadding
                implicitHeight: 40
                text: L10n.tr.securityEducationCovenantWalkAgain
                onClicked: Navigator.open(Routes.security())
                background: Rectangle {
                    radius: height / 2
                    color: walk.hovered ? proof.pal.goldTint : "transparent"
                    border.width: 1
                    border.color: proof.pal.border
                }
                contentItem: Text {
                    id: walkLabel
                    textFormat: Text.PlainText
                    text: walk.text.toUpperCase()
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 10
                    font.letterSpacing: L10n.rtl ? 0 : 2.2
                    color: proof.pal.textSecondary
                }
            }
        }

        ProofStatusBanner {
            objectName: "covenantBanner"
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: L10n.tr.securityEducationCovenantBanner
            done: covenant.allFlipped
        }

        ProofInspectPanel {
            objectName: "covenantInspect"
            Layout.fillWidth: true
            label: L10n.tr.securityEducationCovenantInspectEyebrow
            summary: L10n.tr.securityEducationCovenantInspectTitle

            ProofCodeLine { text: L10n.tr.securityEducationCovenantCodePromise01 }
            ProofCodeLine { text: L10n.tr.securityEducationCovenantCodePromise02 }
            ProofCodeLine { text: L10n.tr.securityEducationCovenantCodePromise07 }
            ProofCodeLine { text: L10n.tr.securityEducationCovenantCodePromise11 }
            ProofHint { text: L10n.tr.securityEducationCovenantHintMapping }
            ProofCodeLine { text: L10n.tr.securityEducationCovenantCodeAudit }
            ProofHint { text: L10n.tr.securityEducationCovenantHintAudit }
            ProofHint { text: L10n.tr.securityEducationCovenantHintConstruction }
        }

        ProofThreatToggle {
            objectName: "covenantThreat"
            Layout.fillWidth: true
            title: L10n.tr.securityEducationCovenantThreatTitle
            textWhenOff: L10n.tr.securityEducationCovenantThreatOff
            textWhenOn: L10n.tr.securityEducationCovenantThreatOn
        }
    }
}
