import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.DeathSequence
import Testavia.L10n
import Testavia.Navigation

// The simulation's page in both working modes: the top bar with the way back
// to the vault, the notice that nothing is real, and the portal of the role
// the record names. Guided, the portal stands in the spotlight that lights at
// every step; exploring, the control panel floats over the lower corner.
Item {
    id: shell
    objectName: "deathSequenceShell"

    // The application's scopes, handed on to the portal.
    required property PageScopes scopes
    property string locale: "en"
    // Given in the guided mode only: the host's step counter.
    property int stepTick: 0
    property bool guided: false
    // The one field of the record the shell reads.
    readonly property string portalType: WalkthroughPortals.typeOf(DemoDeathController.activeRole)

    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: TavTheme.palette.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "shellTopBar"
            Layout.fillWidth: true
            implicitHeight: topRow.implicitHeight + 20
            color: TavTheme.alpha(TavTheme.palette.surfaceRaised, 0.95)
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: TavTheme.alpha(TavTheme.palette.gold, 0.3)
            }
            RowLayout {
                id: topRow
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12
                BackToVaultLink {
                    objectName: "shellBackToVault"
                    background: Rectangle {
                        radius: height / 2
                        color: "transparent"
                        border.color: TavTheme.palette.border
                    }
                }
                TavIcon {
                    name: "auto_awesome"
                    size: 14
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    objectName: "shellSimulationTitle"
                    Layout.fillWidth: true
                    text: L10n.tr.deathSequenceShellTitle.toUpperCase()
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.note.semibold
                    font.letterSpacing: L10n.rtl ? 0 : 2
                    color: TavTheme.palette.gold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        Rectangle {
            objectName: "shellNotice"
            Layout.fillWidth: true
            implicitHeight: noticeText.implicitHeight + 16
            color: TavTheme.alpha(TavTheme.palette.surfaceRaised, 0.95)
            TavLabel {
                id: noticeText
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                text: L10n.tr.deathSequenceShellNotice
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }

        TavScrollPage {
            objectName: "shellBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            anchors.fill: undefined
            maxContentWidth: 1024
            sideMargin: 16
            topMargin: 24
            bottomMargin: 120

            SpotlightPulse {
                Layout.fillWidth: true
                stepTick: shell.stepTick
                lit: shell.guided
                PortalView {
                    objectName: "shellPortal"
                    width: parent.width
                    type: shell.portalType
                    scopes: shell.scopes
                }
            }
        }
    }

    // Exploring, the control panel floats 16 from the end and bottom edges.
    Loader {
        objectName: "shellPanelSlot"
        active: !shell.guided
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 16
        // The panel takes this width; its height is its own.
        width: Math.min(360, shell.width - 32)
        sourceComponent: Component {
            DemoControlPanel {}
        }
    }
}
