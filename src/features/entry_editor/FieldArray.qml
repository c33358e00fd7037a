pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n

// An array field: one one-line text per item with a remove button, and "Add"
// for an empty row at the end. What is stored is the rows that hold text,
// joined with "|"; an empty row stays on screen until it is removed.
ColumnLayout {
    id: root
    property FieldBinding binding

    spacing: 0

    FieldCaption {
        binding: root.binding
        Layout.fillWidth: true
    }
    ColumnLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.bottomMargin: rows.count > 0 ? 8 : 0

        Repeater {
            id: rows
            model: root.binding.rows
            RowLayout {
                id: row
                required property string modelData
                required property int index
                spacing: 4
                Layout.fillWidth: true

                TextInputRow {
                    objectName: "field-" + root.binding.fieldKey + "-row-" + row.index
                    Accessible.name: root.binding.label + " " + (row.index + 1)
                    hasError: root.binding.errorCode !== ""
                    Component.onCompleted: text = row.modelData
                    onTextEdited: root.binding.editRow(row.index, text)
                    Layout.fillWidth: true
                }
                TavIconButton {
                    objectName: "field-" + root.binding.fieldKey + "-remove-" + row.index
                    iconName: "close"
                    tooltip: L10n.tr.fieldRemove
                    onClicked: root.binding.removeRow(row.index)
                }
            }
        }
    }
    GhostPillButton {
        objectName: "field-" + root.binding.fieldKey + "-add"
        label: L10n.tr.fieldAdd
        iconName: "add"
        onClicked: root.binding.addRow()
        Layout.alignment: Qt.AlignLeft
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }

    // A row's one-line text in the field's box.
    component TextInputRow: T.TextField {
        id: input
        property bool hasError: false
        implicitWidth: 200
        implicitHeight: DesignRules.fieldHeight
        leftPadding: 12
        rightPadding: 12
        font.pixelSize: TavTheme.textTheme.body.size
        color: TavTheme.palette.text
        selectionColor: TavTheme.alpha(TavTheme.palette.gold, 0.35)
        selectedTextColor: TavTheme.palette.text
        horizontalAlignment: TextInput.AlignLeft
        verticalAlignment: TextInput.AlignVCenter
        background: FieldInputBox {
            hasError: input.hasError
            focused: input.activeFocus
        }
        TavFocusRing {
            controlRadius: 8
            shown: input.activeFocus
        }
    }
}
