import QtQuick

// A tooltip on `control`, made the first time it is to show and kept from
// then on: a control that is never hovered or focused builds none (a popup
// with its text laid out and its frame).
QtObject {
    id: onDemand
    required property Item control
    property string text
    // Whether the tooltip shows.
    property bool shown: false
    // The name the tooltip takes, for tests that find it.
    property string tipName
    // The tooltip once made, else null.
    property var item: null

    readonly property Component tip: Component {
        TavToolTip {
            objectName: onDemand.tipName
            text: onDemand.text
            visible: onDemand.shown
        }
    }
    onShownChanged: {
        if (shown && item === null)
            item = tip.createObject(control, { parent: control });
    }
}
