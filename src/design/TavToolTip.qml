import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// The theme's tooltip: raised fill, a hairline border, radius 8, text at 12.
T.ToolTip {
    id: tip
    delay: 500
    margins: 6
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 6
    padding: 8
    topPadding: 4
    bottomPadding: 4
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: TavTheme.palette.text
    }
    background: Rectangle {
        radius: 8
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.border
    }
}
