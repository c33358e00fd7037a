import QtQuick
import Testavia.Design
import Testavia.L10n

// The course's small label line: monospace, spaced out, in the secondary gold
// at 80 %. Callers pass the text already in capitals; it wraps.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    font.family: TavTheme.monoFamily
    font.pixelSize: 11
    font.weight: Font.Medium
    // Tracking pulls joined scripts apart; Arabic keeps its natural spacing.
    font.letterSpacing: L10n.rtl ? 0 : 1.6
    color: TavTheme.alpha(TavTheme.palette.goldSecondary, 0.8)
}
