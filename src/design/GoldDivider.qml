import QtQuick
import Testavia.Design

// A 1 px line across the available width that fades from transparent to
// gold and back, inside the given margins.
Item {
    id: root
    property real topMargin: 0
    property real bottomMargin: 0
    property real leftMargin: 0
    property real rightMargin: 0

    implicitHeight: topMargin + 1 + bottomMargin
    implicitWidth: leftMargin + rightMargin

    TavGradientRect {
        x: root.leftMargin
        y: root.topMargin
        width: Math.max(0, root.width - root.leftMargin - root.rightMargin)
        height: 1
        gradient: TavTheme.dividerGradient
    }
}
