import QtQuick
import Testavia.Design
import Testavia.L10n

// The small gold line above a title, in capitals (the caller's text, upper
// cased), from the start edge; it wraps.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    font.pixelSize: 11
    font.weight: Font.DemiBold
    // Tracking pulls joined scripts apart; Arabic keeps its natural spacing.
    font.letterSpacing: L10n.rtl ? 0 : 2.2
    color: TavTheme.palette.gold
}
