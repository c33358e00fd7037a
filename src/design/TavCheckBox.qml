import QtQuick
import QtQuick.Layouts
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
    // The object names of the box and of the label's text, for tests.
    property string boxName: "tavCheckBoxBox"
    property string labelName: "tavCheckBoxLabel"
    // Shows the label in capitals (the text and the accessible name stay as given).
    property bool capitals: false
    readonly property bool showsLabel: labelShown && text !== ""
    // The box: its side, its corners and its fill while not ticked (the
    // border shows it empty).
    property real boxSize: 20
    property real boxRadius: 5
    property color boxFill: "transparent"
    // The height of the label's first line: the style's line height, or the
    // font's own for a style that keeps it.
    readonly property real firstLineHeight: textStyle.lineHeight > 0 ? textStyle.lineHeight : lineMetrics.height

    FontMetrics {
        id: lineMetrics
        font.pixelSize: checkBox.textStyle.size
        font.weight: checkBox.textStyle.weight
    }

    // Checkable, so the template and a screen reader treat it as a check
    // box; but a click asks for the state it has, and the owner changes
    // `checked`. A toggle asked for is still reported as `toggled` too.
    checkable: true
    nextCheckState: () => checkBox.checkState
    onClicked: {
        checkBox.flipped(!checkBox.checked);
        checkBox.toggled();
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
        objectName: checkBox.boxName
        implicitWidth: checkBox.boxSize
        implicitHeight: checkBox.boxSize
        // At the start edge, or centred without a label; level with the
        // label's first line.
        x: !checkBox.showsLabel ? checkBox.leftPadding + (checkBox.availableWidth - width) / 2
           : checkBox.mirrored ? checkBox.width - width - checkBox.rightPadding : checkBox.leftPadding
        y: checkBox.topPadding + (checkBox.showsLabel
                                  ? (Math.min(checkBox.availableHeight, checkBox.firstLineHeight) - height) / 2
                                  : (checkBox.availableHeight - height) / 2)
        radius: checkBox.boxRadius
        opacity: checkBox.enabled ? 1 : 0.5
        color: checkBox.checked ? TavTheme.palette.gold : checkBox.boxFill
        border.width: checkBox.checked ? 0 : 1.5
        border.color: TavTheme.palette.border
        TavIcon {
            anchors.centerIn: parent
            visible: checkBox.checked
            name: "check"
            size: Math.round(checkBox.boxSize * 0.8)
            color: TavTheme.palette.inkOnGold
        }
    }
    // The label in a layout, which takes the label's new height when it next
    // lays out: the label's own height, changing at once while a layout of
    // Qt 6.4 sets the widths of its items (the box's among them), crashes
    // that layout.
    contentItem: ColumnLayout {
        visible: checkBox.showsLabel
        spacing: 0
        TavLabel {
            objectName: checkBox.labelName
            Layout.fillWidth: true
            leftPadding: checkBox.showsLabel && !checkBox.mirrored ? checkBox.indicator.width + checkBox.spacing : 0
            rightPadding: checkBox.showsLabel && checkBox.mirrored ? checkBox.indicator.width + checkBox.spacing : 0
            text: checkBox.showsLabel ? checkBox.text : ""
            textStyle: checkBox.textStyle
            font.capitalization: checkBox.capitals ? Font.AllUppercase : Font.MixedCase
            color: checkBox.textColor
            opacity: checkBox.enabled ? 1 : 0.5
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
    TavFocusRing {
        control: checkBox
        controlRadius: checkBox.showsLabel ? checkBox.focusRadius : checkBox.boxRadius
        anchors.fill: checkBox.showsLabel ? checkBox : checkBox.indicator
    }
}
