import QtQuick
import Testavia.Design

// The gold pill of a navigation row with a count to show.
Rectangle {
    property string key
    property int count

    objectName: "badge_" + key
    radius: height / 2
    color: TavTheme.palette.gold
    implicitWidth: Math.max(height, badgeText.implicitWidth + 14)
    implicitHeight: badgeText.implicitHeight + 2
    TavLabel {
        id: badgeText
        anchors.centerIn: parent
        text: parent.count
        textStyle: TavTheme.textTheme.micro.bold
        color: TavTheme.palette.inkOnGold
    }
}
