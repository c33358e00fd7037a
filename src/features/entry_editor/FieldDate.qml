import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor

// A date field: the stored text, or the placeholder ("YYYY-MM-DD" without
// one) while empty, and a calendar icon; the whole box opens the picker. A
// chosen day is stored as "YYYY-MM-DD"; dismissing the picker changes nothing.
ColumnLayout {
    id: root
    property FieldBinding binding

    spacing: 0

    FieldCaption {
        binding: root.binding
        Layout.fillWidth: true
    }
    TavButtonBase {
        id: box
        objectName: "field-" + root.binding.fieldKey + "-date"
        Layout.fillWidth: true
        implicitHeight: DesignRules.fieldHeight
        leftPadding: 12
        rightPadding: 8
        focusRadius: 8
        text: root.binding.value
        Accessible.name: root.binding.label
        Accessible.description: root.binding.value
        onClicked: {
            picker.active = true;
            picker.item.popup.openOn(root.binding.value);
        }

        background: FieldInputBox {
            hasError: root.binding.errorCode !== ""
            focused: box.visualFocus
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
                }
            }
        }
        contentItem: RowLayout {
            spacing: 8
            Text {
                objectName: "field-" + root.binding.fieldKey + "-dateText"
                readonly property bool empty: root.binding.value === ""
                text: empty ? (root.binding.placeholder !== "" ? root.binding.placeholder : "YYYY-MM-DD")
                            : root.binding.value
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                font.pixelSize: 14
                color: empty ? TavTheme.palette.textMuted : TavTheme.palette.text
                Layout.fillWidth: true
            }
            TavIcon {
                name: "calendar_today"
                size: 18
                color: TavTheme.palette.textSecondary
            }
        }
    }
    FieldErrorLine {
        binding: root.binding
        Layout.fillWidth: true
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }
}
