import QtQuick
import Testavia.Design
import Testavia.Features.EntryEditor

// The one-line input of the field controls: the form's text input in the
// field box (8 px corners, in the error colour while the field has an
// error). Its text is taken from the field once, when it is made. `endSpace`
// keeps room at the end of the box, the right in left-to-right layouts and
// the left when mirrored, for what the control puts there.
TavTextInput {
    id: line
    property FieldBinding binding

    hint: binding.placeholder
    accessibleName: binding.label
    hasError: binding.errorCode !== ""
    boxRadius: 8
    sidePadding: 12
    topPadding: 10
    bottomPadding: 10
    Component.onCompleted: text = binding.value
}
