import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Shell

// The owner's card under the navigation: a gold disc with the first letter of
// the first name and the name itself ("?" and "-" without a profile).
Rectangle {
    id: card
    objectName: "shellUserCard"
    implicitHeight: row.implicitHeight + 20
    radius: 12
    color: TavTheme.palette.card

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        TavGradientRect {
            implicitWidth: 32
            implicitHeight: 32
            radius: 16
            gradient: TavTheme.goldGradient
            TavLabel {
                objectName: "userInitial"
                anchors.centerIn: parent
                text: Shell.userInitial
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.note.bold
                color: TavTheme.alpha(TavTheme.palette.inkOnGold, 0.8)
            }
        }
        TavLabel {
            objectName: "userName"
            Layout.fillWidth: true
            text: Shell.userName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.small.semibold
            color: TavTheme.palette.text
        }
    }
}
