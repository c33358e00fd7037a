import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design

// A captioned drop-down. `items` is a list of {value, label}. It shows the
// item whose value is `value`, else the first item, else nothing; showing the
// first item in place of an unknown value reports nothing. With a `hint`, an
// empty value shows the hint, muted, in place of an entry. Choosing an entry
// reports its value through `chosen`, unless the entry has no value. Space,
// Enter and Return open the list from the keyboard; the focus ring shows
// around the box while it has focus from the keyboard.
ColumnLayout {
    id: root
    property string label
    property var value: null
    property var items: []
    property string errorText
    property string hint
    readonly property bool showsHint: hint !== "" && (value === null || value === undefined || value === "")
    readonly property bool hasError: errorText !== ""
    readonly property int displayedIndex: DesignRules.selectIndex(items, value)
    readonly property string displayedLabel: displayedIndex >= 0 ? String(items[displayedIndex].label) : ""
    signal chosen(var value)

    spacing: 0

    TavFieldLabel {
        objectName: "tavSelectCaption"
        caption: root.label
        Layout.fillWidth: true
    }
    TavSelectBox {
        objectName: "tavSelectBox"
        comboObjectName: "tavSelectCombo"
        textObjectName: "tavSelectText"
        Layout.fillWidth: true
        hasError: root.hasError
        items: root.items
        currentIndex: root.displayedIndex
        displayText: root.showsHint ? root.hint : root.displayedLabel
        placeholder: root.showsHint
        accessibleName: root.label
        onActivated: index => {
            const chosenValue = root.items[index].value;
            if (DesignRules.selectPasses(chosenValue))
                root.chosen(chosenValue);
        }
    }
    TavFieldError {
        objectName: "tavSelectError"
        visible: root.hasError
        text: root.errorText
        Layout.fillWidth: true
    }
}
