import QtQuick
import Testavia.Design

// Its child in a rounded box whose gold ring grows to 10 px and fades out,
// every 1800 ms, while it is shown and motion is not reduced.
Item {
    id: root
    default property alias content: holder.data
    property real radius: Math.min(width, height) / 2
    property real progress

    implicitWidth: holder.implicitWidth
    implicitHeight: holder.implicitHeight

    NumberAnimation on progress {
        id: pulse
        from: 0
        to: 1
        duration: 1800
        loops: Animation.Infinite
        running: root.visible && !TavTheme.reduceMotion
    }

    TavShadow {
        objectName: "pulseRingShadow"
        anchors.fill: parent
        anchors.margins: -extent
        radius: root.radius
        knockout: true
        progress: root.progress
        restShadows: [{ color: TavTheme.alpha(TavTheme.palette.gold, 0.65), x: 0, y: 0, blur: 0, spread: 0 }]
        liftedShadows: [{ color: TavTheme.alpha(TavTheme.palette.gold, 0), x: 0, y: 0, blur: 0, spread: 10 }]
    }
    Item {
        id: holder
        anchors.fill: parent
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
