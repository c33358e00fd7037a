// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import Testavia.Features.EntryEditor
import Testavia.Navigation

// One field of an entry form: the control its type calls for, bound to the
// form. Every value is read from the form and written through its setField;
// `records` are what the entry-references fields may link, and `scopes` where
// an attachment field's services come from (both given by the page; a form
// without attachment fields needs no scopes).
Item {
    id: root
    property EntryFormController form: null
    property string fieldKey
    property EntryRecordList records: null
    property PageScopes scopes: null
    readonly property FieldBinding binding: fieldBinding

    objectName: "field-" + fieldKey
    implicitWidth: 320
    implicitHeight: control.item ? control.item.implicitHeight : 0

    FieldBinding {
        id: fieldBinding
        form: root.form
        fieldKey: root.fieldKey
    }

    Loader {
        id: control
        width: root.width
        sourceComponent: {
            switch (fieldBinding.typeName) {
            case "text": case "textarea": case "number": case "email": case "phone":
                return textEntry;
            case "date":
                return dateField;
            case "select":
                return selectField;
            case "multiselect":
                return multiSelectField;
            case "radio":
                return radioField;
            case "checkbox":
                return checkboxField;
            case "nestedObject":
                return nestedField;
            case "array":
                return arrayField;
            case "attachment":
                return attachmentSlot;
            case "entryRefs":
                return refsField;
            default:
                return null;
            }
        }
    }

    Component {
        id: textEntry
        FieldTextEntry { binding: fieldBinding }
    }
    Component {
        id: dateField
        FieldDate { binding: fieldBinding }
    }
    Component {
        id: selectField
        FieldSelect { binding: fieldBinding }
    }
    Component {
        id: multiSelectField
        FieldChoiceChips { binding: fieldBinding; multiple: true }
    }
    Component {
        id: radioField
        FieldChoiceChips { binding: fieldBinding; multiple: false }
    }
    Component {
        id: checkboxField
        FieldCheckbox { binding: fieldBinding }
    }
    Component {
        id: nestedField
        FieldNestedObject { binding: fieldBinding; records: root.records; scopes: root.scopes }
    }
    Component {
        id: arrayField
        FieldArray { binding: fieldBinding }
    }
    Component {
        id: attachmentSlot
        AttachmentField { binding: fieldBinding; scopes: root.scopes }
    }
    Component {
        id: refsField
        EntryRefsField { binding: fieldBinding; records: root.records }
    }
}
