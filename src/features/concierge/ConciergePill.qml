import QtQuick
import Testavia.Design

// A small rounded label of the concierge pages, tinted with its own colour:
// fill and border in that colour, faint, and the text in it.
Rectangle {
    id: pill
    property string text
    property color tone: TavTheme.palette.gold

    implicitWidth: pillText.implicitWidth + 20
    implicitHeight: pillText.implicitHeight + 8
    radius: height / 2
    color: TavTheme.alpha(pill.tone, 0.12)
    border.width: 1
    border.color: TavTheme.alpha(pill.tone, 0.4)
    Accessible.role: Accessible.StaticText
    Accessible.name: pill.text

    TavLabel {
        id: pillText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, pill.width - 20)
        text: pill.text
        textStyle: TavTheme.textTheme.caption.semibold
        color: pill.tone
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
