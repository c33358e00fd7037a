import QtQuick
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n

// The error line under a field control while the form holds an error code for
// it: the code's message, with the displayed label for a required field.
TavFieldError {
    property FieldBinding binding

    objectName: "field-" + binding.fieldKey + "-error"
    visible: binding.errorCode !== ""
    text: FieldRules.errorMessage(L10n.tr, binding.errorCode, binding.label)
    topPadding: 6
    font.pixelSize: TavTheme.textTheme.caption.size
}
