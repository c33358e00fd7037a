import QtQuick
import QtQuick.Layouts
import Testavia.Design

// A call to action of the splash: a fully rounded pill with a leading icon,
// the label and an optional trailing icon, 8 apart. Narrow, the row fills the
// width given to it and the label shrinks with an ellipsis; otherwise it is as
// wide as its content.
TavButtonBase {
    id: cta

    property bool narrow: false
    property bool primary: false
    property string leadingIcon
    property string trailingIcon
    property real leadingSize: 14
    property real hPadding: 20
    property color ink: TavTheme.palette.textSecondary

    leftPadding: hPadding
    rightPadding: hPadding
    topPadding: 12
    bottomPadding: 12
    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: row.implicitHeight + topPadding + bottomPadding
    Accessible.name: text

    background: Item {
        // The soft glow under the primary pill.
        TavShadow {
            visible: cta.primary
            anchors.fill: parent
            anchors.margins: -extent
            radius: height / 2
            restShadows: [{ color: TavTheme.alpha(TavTheme.palette.gold, 0.35), x: 0, y: 12, blur: 32, spread: -12 }]
        }
        TavGradientRect {
            visible: cta.primary
            anchors.fill: parent
            radius: height / 2
            gradient: TavTheme.goldPillGradient
        }
        Rectangle {
            visible: !cta.primary
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.color: TavTheme.palette.border
        }
        TavRipple {
            control: cta
            clipRadius: height / 2
            color: TavTheme.alpha(cta.ink, 0.12)
        }
    }
    contentItem: Item {
        clip: !cta.narrow
        RowLayout {
            id: row
            objectName: "splashCtaRow"
            anchors.verticalCenter: parent.verticalCenter
            width: cta.narrow ? parent.width : implicitWidth
            spacing: 8
            TavIcon {
                name: cta.leadingIcon
                size: cta.leadingSize
                color: cta.ink
            }
            TavLabel {
                objectName: "splashCtaLabel"
                Layout.fillWidth: cta.narrow
                text: cta.text
                textFormat: Text.PlainText
                elide: cta.narrow ? Text.ElideRight : Text.ElideNone
                textStyle: cta.primary ? TavTheme.textTheme.body.semibold : TavTheme.textTheme.body
                color: cta.ink
                horizontalAlignment: Text.AlignLeft
            }
            TavIcon {
                visible: cta.trailingIcon !== ""
                name: cta.trailingIcon
                size: 14
                color: cta.ink
            }
        }
    }
}
