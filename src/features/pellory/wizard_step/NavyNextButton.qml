import QtQuick
import Testavia.Design
import Testavia.L10n

// The navy, rounded button that moves a wizard on. While busy a save icon
// stands before the label, otherwise an arrow after it. Disabled it is drawn
// at 60 % opacity and does nothing.
TavButtonBase {
    id: control
    property string label
    property bool busy: false

    readonly property color navy: "#1F3A60"
    readonly property color ink: "#FFFFFF"

    opacity: enabled ? 1 : 0.6
    leftPadding: 22
    rightPadding: 22
    topPadding: 10
    bottomPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: DesignRules.compactButtonHeight
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: height / 2
        color: control.hovered ? Qt.lighter(control.navy, 1.15) : control.navy
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
        TavRipple {
            control: control
            clipRadius: height / 2
            color: TavTheme.alpha(control.ink, 0.12)
        }
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            TavIcon {
                visible: control.busy
                anchors.verticalCenter: parent.verticalCenter
                name: "save"
                size: 16
                color: control.ink
            }
            TavLabel {
                objectName: "buttonLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: control.label
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.body.semibold
                color: control.ink
            }
            TavIcon {
                visible: !control.busy
                anchors.verticalCenter: parent.verticalCenter
                name: L10n.rtl ? "arrow_back" : "arrow_forward"
                size: 16
                color: control.ink
            }
        }
    }
}
