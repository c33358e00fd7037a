import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// The one switch: a 44 by 24 track, gold while on, with a knob that stands at
// the end when on (the start edge in Arabic is the right one). Its state lives
// with its owner: bind `checked` and handle `flipped(on)`, the state a click, a
// tap or Space asks for; the switch never changes `checked` itself, so it goes
// on showing the owner's state when the owner keeps it. `text` is its
// accessible name; the label beside it is the page's.
T.Switch {
    id: toggle

    signal flipped(bool on)

    // Checkable, so the template and a screen reader treat it as a switch;
    // the template has changed `checked` by the time it reports `toggled`,
    // and it is put back at once through toggle(), a write from C++ that
    // leaves the owner's binding in place: the owner changes `checked`.
    checkable: true
    onToggled: {
        toggle.toggle();
        toggle.flipped(!toggle.checked);
    }

    padding: 6
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    HoverHandler {
        enabled: toggle.enabled
        cursorShape: Qt.PointingHandCursor
    }

    indicator: Rectangle {
        objectName: "tavSwitchTrack"
        implicitWidth: 44
        implicitHeight: 24
        x: toggle.leftPadding + (toggle.availableWidth - width) / 2
        y: toggle.topPadding + (toggle.availableHeight - height) / 2
        radius: height / 2
        opacity: toggle.enabled ? 1 : 0.5
        color: toggle.checked ? TavTheme.palette.gold : TavTheme.palette.border

        Rectangle {
            objectName: "tavSwitchKnob"
            // At the end when on: the right edge, the left one when mirrored.
            readonly property bool atRight: toggle.checked !== toggle.mirrored
            x: atRight ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: toggle.checked ? TavTheme.palette.inkOnGold : TavTheme.palette.textSecondary
            Behavior on x {
                enabled: !TavTheme.reduceMotion
                NumberAnimation { duration: 120 }
            }
        }
        TavFocusRing {
            control: toggle
            controlRadius: 12
        }
    }
    contentItem: Item {}
}
