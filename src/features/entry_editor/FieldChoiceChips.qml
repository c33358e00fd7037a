pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Features.EntryEditor

// A multi-select field (filter chips, several chosen, stored in the order
// they were chosen) or a radio field (choice chips, one chosen, tapping it
// again clears it). The chips wrap 8 px apart; neither has an error line.
ColumnLayout {
    id: root
    property FieldBinding binding
    property bool multiple: false

    spacing: 0

    FieldCaption {
        binding: root.binding
        Layout.fillWidth: true
    }
    Flow {
        objectName: "field-" + root.binding.fieldKey + "-chips"
        spacing: 8
        Layout.fillWidth: true

        Repeater {
            model: root.binding.options
            FieldChip {
                id: chip
                required property string value
                required property string label
                objectName: "field-" + root.binding.fieldKey + "-option-" + chip.value
                text: chip.label
                chosen: root.multiple ? root.binding.selected.indexOf(chip.value) >= 0
                                      : root.binding.value === chip.value
                Accessible.name: root.binding.label + ": " + chip.label
                onClicked: root.multiple ? root.binding.toggleOption(chip.value)
                                         : root.binding.tapRadio(chip.value)
            }
        }
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }
}
