import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor

// A checkbox field: a framed row with the label and a switch, on exactly when
// the stored text is "true"; switching off removes the value. No label row
// and no error line; the help line follows the row.
ColumnLayout {
    id: root
    property FieldBinding binding

    spacing: 0

    FieldInputBox {
        Layout.fillWidth: true
        implicitHeight: Math.max(DesignRules.fieldHeight, row.implicitHeight + 8)

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 8

            TavLabel {
                text: root.binding.label
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.body
                color: TavTheme.palette.text
                Layout.fillWidth: true
            }
            TavSwitch {
                objectName: "field-" + root.binding.fieldKey + "-switch"
                checked: root.binding.checked
                text: root.binding.label
                onFlipped: on => root.binding.setChecked(on)
            }
        }
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }
}
