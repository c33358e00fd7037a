import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// The back button and the step progress above an onboarding step, with 24
// below them before the step's content.
Item {
    id: bar
    objectName: "onboardingTopBar"
    property var backAction: null
    property int currentStep: 0
    property int stepCount: 1

    implicitHeight: 36 + 24
    implicitWidth: 240

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 36
        spacing: 12

        TavButtonBase {
            id: back
            objectName: "onboardingBack"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            focusOffset: 2
            text: L10n.tr.onboardingBackLabel
            Accessible.name: L10n.tr.onboardingBackLabel
            onClicked: if (typeof bar.backAction === "function") bar.backAction()

            background: Rectangle {
                radius: width / 2
                color: back.hovered ? TavTheme.palette.goldTint : "transparent"
                border.width: 1
                border.color: TavTheme.palette.border
            }
            contentItem: Item {
                TavIcon {
                    anchors.centerIn: parent
                    // The arrow points to the start edge.
                    name: L10n.backIcon
                    size: 18
                    color: TavTheme.palette.textSecondary
                }
            }
        }
        StepProgress {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            currentStep: bar.currentStep
            stepCount: bar.stepCount
        }
    }
}
