pragma ComponentBehavior: Bound
import QtQuick
import Testavia.Design
import Testavia.Features.SecurityEducation
import Testavia.L10n

// A proof's step bar: one cell per label, side by side with equal widths,
// each "0" and its number, a check once completed, then its label on one
// line. Steps below the current one are completed, the current one is
// filled with the gold tint, the rest are pending. The bar as a whole carries
// the accessible label.
Rectangle {
    id: stepper
    objectName: "proofStepper"
    // Counted from 1; 0 leaves every step pending.
    required property int currentStep
    required property var labels
    required property string accessibleLabel

    readonly property var pal: TavTheme.palette
    readonly property int count: stepper.labels ? stepper.labels.length : 0

    implicitHeight: 46
    radius: 2
    color: pal.surfaceRaised
    border.width: 1
    border.color: pal.border
    Accessible.role: Accessible.ProgressBar
    Accessible.name: stepper.accessibleLabel

    Row {
        x: 1
        y: 1
        width: parent.width - 2
        height: parent.height - 2

        Repeater {
            model: stepper.count
            delegate: Item {
                id: cell
                required property int index
                readonly property int step: index + 1
                readonly property int stepState: ProofLooks.stepState(cell.step, stepper.currentStep)
                readonly property bool completed: stepState === ProofStepState.Completed
                readonly property bool current: stepState === ProofStepState.Current

                objectName: "proofStepperCell"
                width: stepper.count > 0 ? parent.width / stepper.count : 0
                height: parent.height
                Accessible.ignored: true

                Rectangle {
                    anchors.fill: parent
                    visible: cell.current
                    color: stepper.pal.goldTint
                }
                // The thin line between two cells, at the start edge.
                Rectangle {
                    visible: cell.index > 0
                    anchors.left: parent.left
                    width: 1
                    height: parent.height
                    color: stepper.pal.border
                }
                Row {
                    id: line
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Text {
                        objectName: "proofStepperNumber"
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: "0" + cell.step
                        font.family: TavTheme.monoFamily
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: cell.completed ? stepper.pal.goldSecondary
                                              : cell.current ? stepper.pal.gold : stepper.pal.textMuted
                    }
                    TavIcon {
                        objectName: "proofStepperCheck"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: cell.completed
                        name: "check"
                        size: 13
                        color: stepper.pal.goldSecondary
                    }
                    Text {
                        objectName: "proofStepperLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, line.width - x)
                        textFormat: Text.PlainText
                        text: String(stepper.labels[cell.index])
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        // The current step's label in the serif italic.
                        font: cell.current ? Qt.font({family: TavTheme.serifFamily, italic: true, pixelSize: 15})
                                           : Qt.font({pixelSize: 13})
                        color: cell.completed ? stepper.pal.text
                                              : cell.current ? stepper.pal.goldSecondary : stepper.pal.textSecondary
                    }
                }
            }
        }
    }
}
