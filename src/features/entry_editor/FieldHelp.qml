import QtQuick
import Testavia.Design
import Testavia.Features.EntryEditor

// The help line under a field control, when the field has help text.
TavLabel {
    property FieldBinding binding

    objectName: "field-" + binding.fieldKey + "-help"
    visible: binding.helpText !== ""
    text: binding.helpText
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.Wrap
    topPadding: 6
    textStyle: TavTheme.textTheme.caption
    lineHeight: 1.3
    color: TavTheme.palette.textSecondary
}
