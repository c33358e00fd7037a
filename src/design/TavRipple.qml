import QtQuick

// A button's press ripple (the Material style's ink), made the first time the
// button is hovered, takes the focus or is pressed. The ripple lives in the
// style's own module, which start-up leaves unloaded: the start pages show
// buttons, and none is pressed before the person reaches for it.
Loader {
    id: ripple
    // The button it answers.
    required property Item control
    // The ripple's corner radius and colour.
    property real clipRadius: 0
    property color color: "transparent"
    // Whether a press starts a wave, and whether the ripple shows; a button
    // that does nothing can turn both off.
    property bool pressed: control.pressed
    property bool shown: control.down

    readonly property bool wanted: control.hovered || control.visualFocus || pressed

    anchors.fill: parent
    active: false
    // By address, so that the button's own load does not import the style's module.
    source: Qt.resolvedUrl("TavRippleInk.qml")
    // Once made it stays.
    onWantedChanged: if (wanted) active = true
    Component.onCompleted: if (wanted) active = true
}
