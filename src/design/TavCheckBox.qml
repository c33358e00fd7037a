import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// The one check box: a 20 by 20 box with rounded corners, gold with a check
// mark while ticked, and its label after it (before it in Arabic), wrapped;
// a press anywhere on it, Space, Return or Enter asks to toggle. Its state lives with its
// owner: bind `checked` and handle `flipped(on)`, the state asked for; the box
// never changes `checked` itself. With `labelShown: false` the box stands
// alone and `text` is only its accessible name.
T.CheckBox {
    id: checkBox

    signal flipped(bool on)
    // The corner radius of the focus ring around the control with its label
    // (a box alone has the ring of its own corners).
    property real focusRadius: 8
    // The label's style and colour.
    property var textStyle: TavTheme.textTheme.bodyMedium
    property color textColor: textStyle.color
    property bool labelShown: true
    readonly property bool showsLabel: labelShown && text !== ""
    readonly property real boxRadius: 5

    // The template would change `checked` on a click; the owner does. A
    // toggle asked for is still reported as `toggled` too.
    checkable: false
    onClicked: {
        flipped(!checked);
        toggled();
    }

    padding: 4
    spacing: 10
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding,
                            implicitIndicatorWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: checkBox.clicked()
    Keys.onEnterPressed: checkBox.clicked()
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    HoverHandler {
        enabled: checkBox.enabled
        cursorShape: Qt.PointingHandCursor
    }

    indicator: Rectangle {
        objectName: "tavCheckBoxBox"
        implicitWidth: 20
        implicitHeight: 20
        // At the start edge, or centred without a label; level with the
        // label's first line.
        x: !checkBox.showsLabel ? checkBox.leftPadding + (checkBox.availableWidth - width) / 2
           : checkBox.mirrored ? checkBox.width - width - checkBox.rightPadding : checkBox.leftPadding
        y: checkBox.topPadding + (checkBox.showsLabel
                                  ? (Math.min(checkBox.availableHeight, checkBox.textStyle.lineHeight) - height) / 2
                                  : (checkBox.availableHeight - height) / 2)
        radius: checkBox.boxRadius
        opacity: checkBox.enabled ? 1 : 0.5
        color: checkBox.checked ? TavTheme.palette.gold : "transparent"
        border.width: checkBox.checked ? 0 : 1.5
        border.color: TavTheme.palette.border
        TavIcon {
            anchors.centerIn: parent
            visible: checkBox.checked
            name: "check"
            size: 16
            color: TavTheme.palette.inkOnGold
        }
    }
    contentItem: TavLabel {
        visible: checkBox.showsLabel
        leftPadding: checkBox.showsLabel && !checkBox.mirrored ? checkBox.indicator.width + checkBox.spacing : 0
        rightPadding: checkBox.showsLabel && checkBox.mirrored ? checkBox.indicator.width + checkBox.spacing : 0
        text: checkBox.showsLabel ? checkBox.text : ""
        textStyle: checkBox.textStyle
        font.capitalization: checkBox.font.capitalization
        color: checkBox.textColor
        opacity: checkBox.enabled ? 1 : 0.5
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    TavFocusRing {
        control: checkBox
        controlRadius: checkBox.showsLabel ? checkBox.focusRadius : checkBox.boxRadius
        anchors.fill: checkBox.showsLabel ? checkBox : checkBox.indicator
    }
}
