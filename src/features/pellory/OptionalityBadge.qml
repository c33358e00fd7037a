import QtQuick
import Testavia.Design

// How strongly a wizard category expects an answer: `optionality` is the
// catalogue's name ("required_", "recommended", "optional"), `label` its
// text in the page's language. Required reads in the danger colour,
// recommended in the secondary gold, optional muted.
TavLabel {
    property string optionality: "optional"
    property string label

    objectName: "optionalityBadge"
    text: label
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    textStyle: TavTheme.textTheme.small.semibold
    color: optionality === "required_" ? TavTheme.palette.danger
         : optionality === "recommended" ? TavTheme.palette.goldSecondary
         : TavTheme.palette.textSecondary
}
