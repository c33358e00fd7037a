pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The business recipients of the store, newest first, as chips; a tap
// chooses or unchooses one and reports the chosen ids joined by "|||". Ids of
// recipients no longer stored stay in the answer.
ColumnLayout {
    id: root
    // The scopes of the page the picker is on.
    required property PageScopes scopes
    property string value
    property bool active: true
    signal answered(string value)

    objectName: "beneficiaryPicker"
    spacing: 8

    BeneficiaryPickerModel {
        id: picker
        scopes: root.scopes
        value: root.value
    }
    TavLabel {
        objectName: "beneficiaryPickerEmpty"
        visible: picker.rows.count === 0
        Layout.fillWidth: true
        text: L10n.tr.pelloryPickerEmpty
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        textStyle: TavTheme.textTheme.note
        color: TavTheme.palette.textSecondary
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.active ? picker.rows : []
            FieldChip {
                required property string recipientId
                required property string name
                required chosen
                objectName: "pickerChip-" + recipientId
                text: name
                onClicked: root.answered(WizardInputs.pickerToggle(root.value, recipientId))
            }
        }
    }
}
