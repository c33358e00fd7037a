import QtQuick
import Testavia.Design

// A proof's narration line on the raised surface: done, a check in a circle
// and a gold bar three wide at the start edge; otherwise an information icon
// and the bar in the secondary gold at 40 %. Thin lines on the other edges.
Rectangle {
    id: banner
    objectName: "proofStatusBanner"
    required property string text
    required property bool done

    readonly property var pal: TavTheme.palette

    implicitHeight: Math.max(44, label.implicitHeight + 24)
    color: pal.surfaceRaised
    border.width: 1
    border.color: pal.border
    Accessible.role: Accessible.StaticText
    Accessible.name: banner.text

    Rectangle {
        objectName: "proofStatusBannerBar"
        anchors.left: parent.left
        width: 3
        height: parent.height
        color: banner.done ? banner.pal.gold : TavTheme.alpha(banner.pal.goldSecondary, 0.4)
    }
    TavIcon {
        id: icon
        objectName: "proofStatusBannerIcon"
        x: 16
        y: 12
        name: banner.done ? "check_circle" : "info"
        size: 18
        color: banner.done ? banner.pal.goldSecondary : banner.pal.textMuted
    }
    Text {
        id: label
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 12
        textFormat: Text.PlainText
        text: banner.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 13
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.4
        color: banner.pal.text
    }
}
