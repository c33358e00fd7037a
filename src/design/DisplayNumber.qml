pragma ComponentBehavior: Bound
import QtQuick
import Testavia.Design

// A display numeral: bold, tabular digits, with two hard shadows, one dark
// 1 px below and one pale gold half a pixel above.
Item {
    id: root
    property string text
    property real fontSize: 48
    property color color: TavTheme.palette.text
    readonly property font numberFont: face.font

    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    component Face: Text {
        text: root.text
        textFormat: Text.PlainText
        // The default face has tabular digits, so figures do not shift as they change.
        font.pixelSize: root.fontSize
        font.weight: Font.Bold
        font.letterSpacing: root.fontSize * 0.01
        Accessible.ignored: true
    }

    Face { y: 1; color: TavTheme.alpha(TavTheme.palette.shade, 0.35) }
    Face { y: -0.5; color: TavTheme.alpha(TavTheme.palette.goldPale, 0.18) }
    Face { id: face; objectName: "displayNumberText"; color: root.color }
}
