import QtQuick
import Testavia.Design

// A round badge of 48 holding an icon of 20.
Rectangle {
    id: badge
    property string iconName
    property color iconColor: TavTheme.palette.textSecondary
    property color fill: TavTheme.palette.card

    implicitWidth: 48
    implicitHeight: 48
    radius: width / 2
    color: badge.fill
    TavIcon {
        anchors.centerIn: parent
        name: badge.iconName
        size: 20
        color: badge.iconColor
    }
}
