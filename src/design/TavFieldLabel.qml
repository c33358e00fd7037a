import QtQuick
import Testavia.Design
import Testavia.L10n

// The caption above a form field, always in capitals, at the layout's start
// edge (the right one in Arabic) whatever the script of the caption. Without
// a caption it takes no room (a control whose caption stands elsewhere).
Text {
    property string caption

    visible: caption !== ""
    text: caption.toUpperCase()
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    font.pixelSize: 11
    font.weight: Font.Medium
    // Tracking pulls joined scripts apart; Arabic captions keep their natural spacing.
    font.letterSpacing: L10n.rtl ? 0 : 1.5
    color: TavTheme.alpha(TavTheme.palette.goldSecondary, 0.8)
    bottomPadding: 6
    elide: Text.ElideRight
}
