import QtQuick

// A tooltip on `control`, made the first time it is to show and kept from
// then on: a control that is never hovered or focused builds none (a popup
// with its text laid out and its frame), nor the component that makes one.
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

    onShownChanged: {
        if (!shown || item !== null)
            return;
        item = Qt.createComponent("TavToolTip.qml").createObject(control, {
            parent: control,
            objectName: onDemand.tipName,
            text: Qt.binding(() => onDemand.text),
            visible: Qt.binding(() => onDemand.shown)
        });
    }
}
