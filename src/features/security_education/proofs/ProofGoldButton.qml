import QtQuick
import Testavia.Design
import Testavia.L10n

// A proof's main action: gold, its label in capitals on one line, then an
// arrow pointing forward, or a check once done. Not enabled, it ignores taps
// and stands at half opacity; done alone does not disable it. A tap emits
// clicked.
TavButtonBase {
    id: button
    objectName: "proofGoldButton"
    required property string label
    required property bool done

    readonly property var pal: TavTheme.palette

    leftPadding: 18
    rightPadding: 16
    topPadding: 11
    bottomPadding: 11
    // From the label's own width: the row's is clamped by the button's.
    implicitWidth: labelText.implicitWidth + 10 + 16 + leftPadding + rightPadding
    implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
    focusRadius: 2
    opacity: enabled ? 1 : 0.5
    text: button.label
    Accessible.name: button.label

    background: Rectangle {
        radius: 2
        color: button.pal.gold
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: button.hovered && button.enabled
            color: TavTheme.alpha(button.pal.text, 0.08)
        }
    }
    contentItem: Row {
        spacing: 10
        Text {
            id: labelText
            objectName: "proofGoldButtonLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, button.availableWidth - 26))
            textFormat: Text.PlainText
            text: button.label.toUpperCase()
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: TavTheme.monoFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: L10n.rtl ? 0 : 1.6
            color: button.pal.inkOnGold
        }
        TavIcon {
            objectName: "proofGoldButtonIcon"
            anchors.verticalCenter: parent.verticalCenter
            name: button.done ? "check" : L10n.forwardIcon
            size: 16
            color: button.pal.inkOnGold
        }
    }
}
