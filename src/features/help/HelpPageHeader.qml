import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The head of the help pages: a small gold-tinted tile with the page's icon at
// the start, the title and a line under it.
RowLayout {
    id: head
    property string icon
    property string title
    property string intro

    Layout.fillWidth: true
    spacing: 16

    Rectangle {
        objectName: "helpHeaderTile"
        Layout.alignment: Qt.AlignTop
        implicitWidth: 48
        implicitHeight: 48
        radius: 14
        color: TavTheme.palette.goldTint
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.3)
        TavIcon {
            anchors.centerIn: parent
            name: head.icon
            size: 24
            color: TavTheme.palette.gold
        }
    }
    TavPageHeading {
        Layout.fillWidth: true
        spacing: 4
        title: head.title
        intro: head.intro
        titleObjectName: "helpHeaderTitle"
    }
}
