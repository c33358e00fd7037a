import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n

// A select field: a drop-down of the options by their display labels, the
// hint "Select…" while nothing is chosen. A stored value that is not an
// option shows no selection and stays stored until another is chosen.
ColumnLayout {
    id: root
    property FieldBinding binding
    // The drop-down's entries, as the list of {value, label} it takes: the
    // options, read again whenever the field is bound anew, which is the only
    // time they change (they are set before `known` is told).
    readonly property var options: {
        const rows = [];
        if (!binding.known)
            return rows;
        for (let i = 0; i < binding.options.count; ++i)
            rows.push(binding.options.get(i));
        return rows;
    }
    readonly property int chosenIndex: {
        const v = binding.value;
        if (v === "")
            return -1;
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === v)
                return i;
        return -1;
    }

    spacing: 0

    FieldCaption {
        binding: root.binding
        Layout.fillWidth: true
    }
    TavSelectBox {
        comboObjectName: "field-" + root.binding.fieldKey + "-select"
        textObjectName: "field-" + root.binding.fieldKey + "-selectText"
        entryObjectNamePrefix: "field-" + root.binding.fieldKey + "-item-"
        Layout.fillWidth: true
        radius: 8
        inset: 8
        indicatorSize: 22
        focusBorder: true
        hasError: root.binding.errorCode !== ""
        items: root.options
        currentIndex: root.chosenIndex
        displayText: root.chosenIndex >= 0 ? root.options[root.chosenIndex].label : L10n.tr.fieldSelectHint
        placeholder: root.chosenIndex < 0
        accessibleName: root.binding.label
        onActivated: index => root.binding.setText(root.options[index].value)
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
