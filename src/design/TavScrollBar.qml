import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// A scroll bar drawn like the Material style's, in the theme's light or dark
// shade, without importing the controls' styles (which compiles their whole
// module): a thin thumb that shows while the view scrolls and fades out
// 2.45 s after, wider with a track where the bar takes the pointer.
T.ScrollBar {
    id: control

    // The Material style's thumb shades: black, or white on the dark theme,
    // at 25, 38 and 50 % (alpha 0x40, 0x60 and 0x80).
    readonly property real shade: TavTheme.dark ? 1 : 0

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: control.interactive ? 1 : 2
    visible: control.policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        implicitWidth: control.interactive ? 13 : 4
        implicitHeight: control.interactive ? 13 : 4
        color: Qt.rgba(control.shade, control.shade, control.shade,
                       (control.pressed ? 0x80 : control.interactive && control.hovered ? 0x60 : 0x40) / 255)
        opacity: 0.0
    }

    background: Rectangle {
        implicitWidth: control.interactive ? 16 : 4
        implicitHeight: control.interactive ? 16 : 4
        color: "#0e000000"
        opacity: 0.0
        visible: control.interactive
    }

    states: State {
        name: "active"
        when: control.policy === T.ScrollBar.AlwaysOn || (control.active && control.size < 1.0)
    }

    transitions: [
        Transition {
            to: "active"
            NumberAnimation { targets: [control.contentItem, control.background]; property: "opacity"; to: 1.0 }
        },
        Transition {
            from: "active"
            SequentialAnimation {
                PropertyAction { targets: [control.contentItem, control.background]; property: "opacity"; value: 1.0 }
                PauseAnimation { duration: 2450 }
                NumberAnimation { targets: [control.contentItem, control.background]; property: "opacity"; to: 0.0 }
            }
        }
    ]
}
