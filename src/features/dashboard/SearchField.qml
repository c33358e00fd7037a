pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// The text field of the dashboard's searches, without its box: what is
// typed and, while empty, the hint, both from the start edge. Keys go to the
// results panel first (up, down, Enter, Escape). While it has the focus, the
// page scrolls to keep it and the open panel in view.
T.TextField {
    id: field
    property string hint
    property color hintColor
    required property Item resultsPanel

    verticalAlignment: TextInput.AlignVCenter
    horizontalAlignment: TextInput.AlignLeft
    selectByMouse: true
    Accessible.name: hint
    TavFocusScroll.companion: resultsPanel
    Keys.onPressed: event => { event.accepted = resultsPanel.handleKey(event); }

    // The hint is part of the field: set in the field's own font, not a style.
    Text {
        anchors.fill: parent
        visible: field.text === ""
        text: field.hint
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        font: field.font
        color: field.hintColor
    }
}
