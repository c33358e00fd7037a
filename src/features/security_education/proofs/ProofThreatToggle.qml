import QtQuick
import Testavia.Design
import Testavia.L10n

// What an attacker would see: a row with an eye (crossed out and muted when
// off, open and in danger when on), the title in the serif italic and a
// switch; under it the text of the state. A tap on the row flips isOn, moving
// the switch sets it; either then emits turned(isOn), which a proof may
// handle. Off when made; the flag lives as long as the toggle.
Rectangle {
    id: toggle
    objectName: "proofThreatToggle"
    required property string title
    required property string textWhenOff
    required property string textWhenOn
    property bool isOn: false

    signal turned(bool isOn)

    readonly property var pal: TavTheme.palette

    function set(value: bool) {
        toggle.isOn = value;
        toggle.turned(value);
    }

    implicitHeight: row.height + body.implicitHeight + 14
    radius: 2
    color: toggle.isOn ? toggle.pal.dangerTint : toggle.pal.surfaceRaised
    border.width: 1
    border.color: toggle.isOn ? TavTheme.alpha(toggle.pal.danger, 0.5) : toggle.pal.border

    TavButtonBase {
        id: row
        objectName: "proofThreatRow"
        width: toggle.width
        implicitHeight: Math.max(50, titleText.implicitHeight + 24)
        focusRadius: 2
        focusOffset: 1
        text: toggle.title
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: toggle.isOn
        onClicked: toggle.set(!toggle.isOn)

        background: Item {}
        contentItem: Item {
            TavIcon {
                id: eye
                objectName: "proofThreatEye"
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                name: toggle.isOn ? "visibility" : "visibility_off"
                size: 18
                color: toggle.isOn ? toggle.pal.danger : toggle.pal.textMuted
            }
            Text {
                id: titleText
                anchors.left: eye.right
                anchors.leftMargin: 10
                anchors.right: switchItem.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: toggle.title
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: TavTheme.serifFamily
                font.italic: true
                font.pixelSize: 16
                color: toggle.pal.text
            }
            TavSwitch {
                id: switchItem
                objectName: "proofThreatSwitch"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                // The row is the one stop for the keyboard.
                focusPolicy: Qt.NoFocus
                text: toggle.title
                checked: toggle.isOn
                Accessible.ignored: true
                onFlipped: value => toggle.set(value)
            }
        }
    }
    Text {
        id: body
        objectName: "proofThreatText"
        x: 14
        y: row.height
        width: toggle.width - 28
        textFormat: Text.PlainText
        text: toggle.isOn ? toggle.textWhenOn : toggle.textWhenOff
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 13
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.45
        color: toggle.isOn ? toggle.pal.text : toggle.pal.textSecondary
    }
}
