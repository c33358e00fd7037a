import QtQuick
import Testavia.Design
import Testavia.Features.Dashboard

// A completion figure as a ring with its number in the centre. The number
// counts with the ring: 700 ms ease-out cubic from the value shown to the new
// one, restarted only when the percent changes; under reduced motion the
// final value shows at once.
Item {
    id: ring
    property int percent: 0
    property real diameter: 64
    // The value drawn now, 0..1 for 0..100 %.
    property real shown: 0

    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.role: Accessible.ProgressBar
    Accessible.name: painter.label

    function target() { return percent / 100; }
    function follow() {
        sweep.stop();
        if (TavTheme.reduceMotion) {
            shown = target();
            return;
        }
        sweep.from = shown;
        sweep.to = target();
        sweep.start();
    }
    onPercentChanged: follow()
    Component.onCompleted: follow()

    NumberAnimation {
        id: sweep
        target: ring
        property: "shown"
        duration: 700
        easing.type: Easing.OutCubic
    }

    HealthRingPainter {
        id: painter
        objectName: "healthRingPainter"
        anchors.fill: parent
        value: ring.shown
        strokeWidth: 6
        trackColor: TavTheme.palette.border
        gold: TavTheme.palette.gold
        goldSecondary: TavTheme.palette.goldSecondary
    }
    DisplayNumber {
        objectName: "healthRingLabel"
        anchors.centerIn: parent
        text: painter.label
        fontSize: ring.width * 0.26
        color: TavTheme.palette.goldPale
    }
}
