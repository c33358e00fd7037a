import QtQuick
import Testavia.Design
import Testavia.Features.DeathSequence

// Holds the portal; in the guided mode it lights a gold outline and glow
// around it at every change of the step counter, rising over the first
// quarter of 1,800 ms and fading over the rest. A change of the portal inside
// does not restart it; under reduced motion it stays dark.
Item {
    id: pulse
    objectName: "spotlightPulse"

    property int stepTick: 0
    // Whether the pulse lights at all (the guided mode).
    property bool lit: false
    default property alias content: holder.data
    readonly property alias intensity: curve.intensity
    readonly property alias animation: animation

    implicitHeight: holder.childrenRect.height

    onStepTickChanged: {
        if (!pulse.lit || TavTheme.reduceMotion)
            return;
        animation.restart();
    }

    SpotlightCurve {
        id: curve
        running: animation.running
    }
    NumberAnimation {
        id: animation
        target: curve
        property: "progress"
        from: 0
        to: 1
        duration: 1800
    }

    // The glow, drawn once per size and faded by the light.
    TavShadow {
        objectName: "spotlightGlow"
        visible: pulse.lit && curve.intensity > 0
        anchors.fill: holder
        anchors.margins: -extent
        radius: 16
        opacity: curve.intensity
        restShadows: [{ color: TavTheme.alpha(TavTheme.palette.gold, 0.25), x: 0, y: 0, blur: 36, spread: 0 }]
    }
    Item {
        id: holder
        width: pulse.width
        height: childrenRect.height
    }
    Rectangle {
        objectName: "spotlightOutline"
        visible: pulse.lit
        anchors.fill: holder
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.55 * curve.intensity)
    }
}
