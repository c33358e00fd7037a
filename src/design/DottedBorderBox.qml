import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// Its child with a dashed rounded outline drawn over it.
T.Pane {
    id: root
    property color color: TavTheme.palette.gold
    property real radius: 18
    property real dashLength: 6
    property real gap: 4
    property real strokeWidth: 1

    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    // Stacked above the content, so the outline is drawn over the child.
    background: TavDashedOutline {
        objectName: "dottedOutline"
        z: 2
        color: root.color
        radius: root.radius
        dashLength: root.dashLength
        gap: root.gap
        strokeWidth: root.strokeWidth
    }
}
