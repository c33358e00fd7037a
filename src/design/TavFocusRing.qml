import QtQuick
import Testavia.Design

// The one keyboard-focus indicator: a 2 px ring in the theme's focus colour,
// `offset` outside the edges of the item it is placed in, following a shape
// of corner radius `controlRadius`. It shows while `shown` holds: by default
// while `control` has focus that came from the keyboard (Tab, Shift+Tab, a
// shortcut), so a click does not light it. A Rectangle border, which both
// scene-graph backends draw.
Rectangle {
    id: ring
    // The item whose focus the ring shows; the item it stands in by default.
    property Item control: parent
    property real controlRadius: 0
    property real offset: 3
    property bool shown: !!control && control.visualFocus === true

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -offset
    radius: controlRadius > 0 ? controlRadius + offset : 0
    color: "transparent"
    border.width: 2
    border.color: TavTheme.focusRing
    visible: shown
    z: 100
    Accessible.ignored: true
}
