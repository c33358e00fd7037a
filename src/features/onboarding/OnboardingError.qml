// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design

// A danger banner with a warning icon and the message, which wraps. It stands
// 16 below what precedes it. The banner itself is built with the first
// message: a form holds one for each error it may show, most never shown.
Item {
    id: banner
    objectName: "onboardingError"
    property string message

    implicitWidth: 240
    implicitHeight: (boxLoader.item ? boxLoader.item.height : 0) + 16
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    Loader {
        id: boxLoader
        y: 16
        width: parent.width
        active: banner.message !== "" || item !== null
        sourceComponent: box
    }
    Component {
        id: box
        Rectangle {
            height: row.implicitHeight + 24
            radius: 12
            color: TavTheme.palette.dangerTint
            border.width: 1
            border.color: TavTheme.palette.dangerBorder

            RowLayout {
                id: row
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                TavIcon {
                    Layout.alignment: Qt.AlignTop
                    name: "error_outline"
                    size: 18
                    color: TavTheme.palette.danger
                }
                TavLabel {
                    objectName: "onboardingErrorText"
                    Layout.fillWidth: true
                    text: banner.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.body
                    color: TavTheme.palette.danger
                }
            }
        }
    }
}
