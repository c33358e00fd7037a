pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The invite-reviewer dialog's steps: per label a circle (a green check for
// a step done, the number in gold for the current one, a plain number for
// those to come), the label, and a line between neighbours. It takes no
// focus and keeps no state.
RowLayout {
    id: stepper
    // From 1.
    property int currentStep: 1
    property list<string> labels

    spacing: 8

    Repeater {
        model: stepper.labels
        RowLayout {
            id: stepItem
            required property int index
            required property string modelData
            readonly property int number: index + 1
            readonly property bool done: number < stepper.currentStep
            readonly property bool current: number === stepper.currentStep

            objectName: "reviewStep_" + number
            spacing: 8
            Layout.fillWidth: index > 0

            Rectangle {
                visible: stepItem.index > 0
                Layout.fillWidth: true
                Layout.minimumWidth: 12
                implicitHeight: 2
                radius: 1
                color: stepItem.done || stepItem.current ? TavTheme.alpha(TavTheme.palette.gold, 0.6)
                                                        : TavTheme.palette.border
            }
            Rectangle {
                objectName: "reviewStepCircle"
                implicitWidth: 26
                implicitHeight: 26
                radius: 13
                color: stepItem.done ? TavTheme.alpha(TavTheme.palette.success, 0.10)
                     : stepItem.current ? TavTheme.palette.goldTint : "transparent"
                border.width: 1.5
                border.color: stepItem.done ? TavTheme.alpha(TavTheme.palette.success, 0.40)
                            : stepItem.current ? TavTheme.palette.gold : TavTheme.palette.border
                TavIcon {
                    objectName: "reviewStepCheck"
                    visible: stepItem.done
                    anchors.centerIn: parent
                    name: "check"
                    size: 14
                    color: TavTheme.palette.success
                }
                TavLabel {
                    objectName: "reviewStepNumber"
                    visible: !stepItem.done
                    anchors.centerIn: parent
                    text: stepItem.number
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.small.semibold
                    color: stepItem.current ? TavTheme.palette.goldSecondary : TavTheme.palette.textMuted
                }
            }
            TavLabel {
                objectName: "reviewStepLabel"
                text: stepItem.modelData
                textFormat: Text.PlainText
                textStyle: stepItem.current ? TavTheme.textTheme.small.semibold : TavTheme.textTheme.small
                color: stepItem.current ? TavTheme.palette.text : TavTheme.palette.textSecondary
            }
        }
    }
}
