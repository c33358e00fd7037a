import QtQuick
import QtQuick.Templates as T

// What every button of the application shares: the hand cursor while it acts,
// a place in the Tab order, the focus ring (made when first needed), and
// activation by Enter and Return as well as by Space (the toolkit's own key),
// exactly as a click.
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
    // The focus ring, made the first time the button has the keyboard's focus:
    // most buttons of a page never do, and none of them holds a component
    // for it until then.
    property Item focusRing: null
    onVisualFocusChanged: {
        if (!visualFocus || focusRing !== null)
            return;
        focusRing = Qt.createComponent("TavFocusRing.qml").createObject(control, {
            control: control,
            controlRadius: Qt.binding(() => control.focusRadius),
            offset: Qt.binding(() => control.focusOffset)
        });
    }
}
