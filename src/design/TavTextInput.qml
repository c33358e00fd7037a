import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// The one-line text input of every form: the input box (input fill, a 1 px
// border that turns active on focus and danger on error, corners of
// boxRadius), the hint while it is empty, the focus ring however focus came
// to it, the typed text from the layout's start edge (the right one in
// Arabic), and its accessible name and error. `startSpace` and `endSpace`
// keep room inside the box, beside the side padding, at its start and end
// edges (mirrored in Arabic) for what a control puts there: an icon, a
// suffix, a button.
T.TextField {
    id: input
    property string hint
    property string accessibleName
    property string errorText
    property bool hasError: errorText !== ""
    property real boxRadius: 18
    property real sidePadding: 16
    property real startSpace: 0
    property real endSpace: 0
    readonly property bool endOnLeft: LayoutMirroring.enabled
    // The hint, for a caller that places or styles it otherwise.
    readonly property alias hintItem: hintText
    // The objectNames of the box and the hint, for tests that find them.
    property string boxObjectName
    property alias hintObjectName: hintText.objectName

    implicitWidth: 200
    implicitHeight: DesignRules.fieldHeight
    leftPadding: sidePadding + (endOnLeft ? endSpace : startSpace)
    rightPadding: sidePadding + (endOnLeft ? startSpace : endSpace)
    topPadding: 12
    bottomPadding: 12
    font.pixelSize: 14
    color: TavTheme.palette.text
    selectionColor: TavTheme.alpha(TavTheme.palette.gold, 0.35)
    selectedTextColor: TavTheme.palette.text
    horizontalAlignment: TextInput.AlignLeft
    verticalAlignment: TextInput.AlignVCenter
    hoverEnabled: true
    Accessible.name: accessibleName
    Accessible.description: errorText
    // A masked box tells a screen reader its dots, never its text, however
    // late it was masked.
    onEchoModeChanged: DesignRules.followEchoMode(input)

    TavInputHint {
        id: hintText
        x: input.leftPadding
        width: input.width - input.leftPadding - input.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: input.horizontalAlignment
        visible: input.length === 0 && input.preeditText === ""
        text: input.hint
    }
    background: TavInputBox {
        objectName: input.boxObjectName
        radius: input.boxRadius
        hasError: input.hasError
        focused: input.activeFocus
    }
    TavFocusRing {
        controlRadius: input.boxRadius
        shown: input.activeFocus
    }
}
