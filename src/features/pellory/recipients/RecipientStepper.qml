pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The step indicator of the recipient dialogs: per label a circle with a
// check mark for the steps before the current one and the step's number
// otherwise (the current one highlighted), the label, and a line between
// neighbouring steps. It takes no focus and keeps no state.
RowLayout {
    id: stepper
    // From 1.
    property int currentStep: 1
    property var labels: []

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

            objectName: "recipientStep_" + number
            spacing: 8
            Layout.fillWidth: index > 0

            Rectangle {
                objectName: "recipientStepLine"
                visible: stepItem.index > 0
                Layout.fillWidth: true
                Layout.minimumWidth: 12
                implicitHeight: 1
                color: TavTheme.palette.border
            }
            Rectangle {
                objectName: "recipientStepCircle"
                implicitWidth: 24
                implicitHeight: 24
                radius: 12
                color: "transparent"
                border.width: stepItem.done ? 0 : 1.5
                border.color: stepItem.current ? TavTheme.palette.gold : TavTheme.palette.border
                // Done: pale gold to deep gold from top to bottom.
                TavGradientRect {
                    objectName: "recipientStepFill"
                    visible: stepItem.done
                    anchors.fill: parent
                    radius: 12
                    gradient: TavTheme.goldGradient
                }
                TavIcon {
                    objectName: "recipientStepCheck"
                    visible: stepItem.done
                    anchors.centerIn: parent
                    name: "check"
                    size: 14
                    color: TavTheme.palette.inkOnGold
                }
                TavLabel {
                    objectName: "recipientStepNumber"
                    visible: !stepItem.done
                    anchors.centerIn: parent
                    text: stepItem.number
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.small.semibold
                    // Pale gold where it can be read, the deep gold on the light theme.
                    color: !stepItem.current ? TavTheme.palette.textSecondary
                         : TavTheme.dark ? TavTheme.palette.goldPale : TavTheme.palette.goldDeep
                }
            }
            TavLabel {
                objectName: "recipientStepLabel"
                // Its whole width while there is room (the lines take the
                // rest), cut with an ellipsis when there is not.
                Layout.preferredWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: 0
                Layout.fillWidth: false
                text: stepItem.modelData
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                textStyle: stepItem.current ? TavTheme.textTheme.small.semibold : TavTheme.textTheme.small
                color: stepItem.current ? TavTheme.palette.text : TavTheme.palette.textSecondary
            }
        }
    }
}
