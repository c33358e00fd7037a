import QtQuick
import QtQuick.Templates as T

// What every button of the application shares: the hand cursor while it acts,
// a place in the Tab order, the focus ring, and activation by Enter and Return
// as well as by Space (the toolkit's own key), exactly as a click.
T.AbstractButton {
    id: control
    // Whether activating it does something; enabled unless a button says otherwise.
    property bool acts: enabled
    // The corner radius of the shape the ring follows and how far outside it the ring stands.
    property real focusRadius: height / 2
    property real focusOffset: 3

    hoverEnabled: true
    focusPolicy: acts ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: text

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    HoverHandler {
        enabled: control.acts
        cursorShape: Qt.PointingHandCursor
    }
    TavFocusRing {
        control: control
        controlRadius: control.focusRadius
        offset: control.focusOffset
    }
}
