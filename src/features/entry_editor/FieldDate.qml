// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n

// A date field: a box the date is typed into as "YYYY-MM-DD" (the hint
// while empty, the field's placeholder when it has one), and a calendar
// button at its end that opens the picker (Alt+Down in the box does too).
// The text is written to the form as typed; leaving the box (Tab, Enter, a
// click elsewhere) has the form check it from then on and store a date it
// reads as "YYYY-MM-DD". A day chosen in the picker is stored as
// "YYYY-MM-DD" and shows in the box; dismissing the picker changes nothing.
ColumnLayout {
    id: root
    property FieldBinding binding

    spacing: 0

    function openPicker() {
        picker.active = true;
        picker.item.popup.openOn(root.binding.value);
    }

    FieldCaption {
        binding: root.binding
        Layout.fillWidth: true
    }
    FieldLineInput {
        id: box
        objectName: "field-" + root.binding.fieldKey + "-date"
        binding: root.binding
        hint: root.binding.placeholder !== "" ? root.binding.placeholder : "YYYY-MM-DD"
        endSpace: pick.width
        Layout.fillWidth: true
        inputMethodHints: Qt.ImhDate | Qt.ImhNoPredictiveText
        Accessible.description: errorLine.visible ? errorLine.text : ""
        onTextEdited: root.binding.setText(text)
        onEditingFinished: root.binding.leave()
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier)) {
                root.openPicker();
                event.accepted = true;
            }
        }

        TavIconButton {
            id: pick
            objectName: "field-" + root.binding.fieldKey + "-pick"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 36
            implicitHeight: 36
            iconName: "calendar_today"
            iconSize: 18
            tooltip: L10n.tr.fieldDateOpenPicker
            onClicked: root.openPicker()
        }
        // The picker's month grid is made the first time it opens.
        Loader {
            id: picker
            active: false
            sourceComponent: Item {
                readonly property alias popup: popup
                DatePickerPopup {
                    id: popup
                    namePrefix: "field-" + root.binding.fieldKey + "-picker"
                    onChosen: date => root.binding.chooseDate(date)
                    // The keys come back to the box, chosen or dismissed.
                    onClosed: box.forceActiveFocus()
                }
            }
        }
    }
    FieldErrorLine {
        id: errorLine
        binding: root.binding
        Layout.fillWidth: true
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }
    // A day chosen in the picker, a typed date stored in its own form, or a
    // value the form sets by itself shows in the box. What is typed is stored
    // as typed, so the box never changes under the keys.
    Connections {
        target: root.binding
        function onValueChanged() {
            if (box.text !== root.binding.value)
                box.text = root.binding.value;
        }
    }
}
