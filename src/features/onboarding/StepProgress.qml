pragma ComponentBehavior: Bound
import QtQuick
import Testavia.Design
import Testavia.Features.Onboarding

// One rounded segment per step, side by side: gold for the steps done, half
// gold for the current one, the border colour for those still to come.
Item {
    id: progress
    objectName: "stepProgress"
    property int currentStep: 0
    property int stepCount: 1
    readonly property real gap: 8

    implicitWidth: 120
    implicitHeight: 4
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Math.min(currentStep + 1, stepCount) + " / " + stepCount

    Row {
        anchors.fill: parent
        spacing: progress.gap
        Repeater {
            model: progress.stepCount
            Rectangle {
                required property int index
                readonly property string tone: OnboardingViews.segmentTone(index, progress.currentStep)
                objectName: "stepSegment_" + index
                width: (progress.width - progress.gap * (progress.stepCount - 1)) / progress.stepCount
                height: 4
                radius: 2
                color: tone === "done" ? TavTheme.palette.gold
                     : tone === "current" ? TavTheme.alpha(TavTheme.palette.gold, 0.5)
                     : TavTheme.palette.border
                Behavior on color {
                    ColorAnimation { duration: TavTheme.duration(300) }
                }
            }
        }
    }
}
