import QtQuick
import Testavia.Design

// One run of serif text: the main text, a blank, then the accent in italics
// in the secondary gold. 34 high when large, 19 when small, else 28.
Text {
    id: title
    property string main
    property string accent
    property bool large: false
    property bool small: false

    readonly property real size: large ? 34 : (small ? 19 : 28)

    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }

    // Styled only to set the accent apart; both parts are our own message
    // texts, escaped all the same.
    textFormat: Text.StyledText
    text: escaped(title.main) + " <i><font color=\"" + TavTheme.palette.goldSecondary + "\">"
          + escaped(title.accent) + "</font></i>"
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    font.family: TavTheme.serifFamily
    font.pixelSize: size
    font.letterSpacing: -0.005 * size
    lineHeightMode: Text.ProportionalHeight
    lineHeight: 1.12
    color: TavTheme.palette.text
    Accessible.role: Accessible.Heading
    Accessible.name: title.main + " " + title.accent
}
