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
    readonly property var options: binding.options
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
    FieldInputBox {
        Layout.fillWidth: true
        implicitHeight: DesignRules.fieldHeight
        hasError: root.binding.errorCode !== ""
        focused: combo.activeFocus

        ComboBox {
            id: combo
            objectName: "field-" + root.binding.fieldKey + "-select"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            model: root.options
            textRole: "label"
            valueRole: "value"
            currentIndex: root.chosenIndex
            displayText: root.chosenIndex >= 0 ? root.options[root.chosenIndex].label : L10n.tr.fieldSelectHint
            flat: true
            Material.background: TavTheme.palette.surfaceRaised
            Material.foreground: TavTheme.palette.text
            Material.accent: TavTheme.palette.gold
            Accessible.name: root.binding.label
            font.pixelSize: 14
            // A form holds many selects and few are opened: the drop-down
            // list is made when the select is first pressed or focused.
            popup: null
            function makeList() {
                if (!popup)
                    popup = listPopup.createObject(combo);
            }
            onActiveFocusChanged: if (activeFocus) makeList()
            onPressedChanged: if (pressed) makeList()
            onActivated: index => {
                // The shown entry follows the stored value, not the combo's own index.
                currentIndex = Qt.binding(() => root.chosenIndex);
                root.binding.setText(root.options[index].value);
            }

            background: Item {}
            contentItem: Text {
                objectName: "field-" + root.binding.fieldKey + "-selectText"
                leftPadding: combo.mirrored ? 0 : 4
                rightPadding: combo.mirrored ? 4 : 0
                text: combo.displayText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 14
                color: root.chosenIndex >= 0 ? TavTheme.palette.text : TavTheme.palette.textMuted
            }
            indicator: TavIcon {
                x: combo.mirrored ? 0 : combo.width - width
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more"
                size: 22
                color: TavTheme.palette.textSecondary
            }
            delegate: TavSelectEntry {
                required property var modelData
                objectName: "field-" + root.binding.fieldKey + "-item-" + modelData.value
                control: combo
                label: String(modelData.label)
            }
        }
        TavFocusRing {
            control: combo
            controlRadius: 8
        }
        Component {
            id: listPopup
            TavSelectList {
                control: combo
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
