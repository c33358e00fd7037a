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
                required property var modelData
                objectName: "field-" + root.binding.fieldKey + "-option-" + modelData.value
                text: modelData.label
                chosen: root.multiple ? root.binding.selected.indexOf(modelData.value) >= 0
                                      : root.binding.value === modelData.value
                Accessible.name: root.binding.label + ": " + modelData.label
                onClicked: root.multiple ? root.binding.toggleOption(modelData.value)
                                         : root.binding.tapRadio(modelData.value)
            }
        }
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }
}
