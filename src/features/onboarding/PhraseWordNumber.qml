import QtQuick
import Testavia.Design

// The position of a word of the recovery phrase ("10."), as the phrase grid and
// the restore grid show it: large enough to read at a glance, in the
// secondary text colour, and in the interface face, whose zero carries no dot
// (the monospaced face's dotted zero reads as an eight at this size).
TavLabel {
    required property int position
    // Flagged words show their number in the danger colour.
    property bool flagged: false

    objectName: "phraseWordNumber"
    width: 22
    text: position + "."
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignRight
    textStyle: TavTheme.textTheme.note.medium
    color: flagged ? TavTheme.palette.danger : TavTheme.palette.textSecondary
    Accessible.ignored: true
}
