import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The panel of a list without entries, with its message centred in it: an
// icon (left out when its name is empty), a title (left out when empty) and
// a few lines that say why, at most textWidth wide; with an actionLabel, a gold button under them, whose press
// the panel reports as activated().
TavEmptyState {
    id: root
    property string iconName: "inventory_2"
    property string title
    property string body
    property real textWidth: 360
    property string actionLabel
    property string actionIcon: "add"
    property string actionName
    signal activated()

    implicitHeight: message.implicitHeight + 64

    ColumnLayout {
        id: message
        width: Math.min(root.textWidth, root.width - 64)
        spacing: 0
        TavIcon {
            visible: root.iconName !== ""
            Layout.alignment: Qt.AlignHCenter
            name: root.iconName
            size: 36
            color: TavTheme.palette.gold
        }
        TavLabel {
            visible: text !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            textStyle: TavTheme.textTheme.titleMedium
            text: root.title
            horizontalAlignment: Text.AlignHCenter
        }
        TavLabel {
            Layout.fillWidth: true
            Layout.topMargin: 8
            textStyle: TavTheme.textTheme.bodyMedium
            text: root.body
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.3
        }
        GoldCtaButton {
            objectName: root.actionName
            visible: root.actionLabel !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            iconName: root.actionIcon
            label: root.actionLabel
            onClicked: root.activated()
        }
    }
}
