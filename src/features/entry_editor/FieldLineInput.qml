import QtQuick
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.EntryEditor

// The one-line input of the field controls: the field box (in the error
// colour while the field has an error), the hint while empty and the focus
// ring. Its text is taken from the field once, when it is made. `endSpace`
// keeps room at the end of the box, the right in left-to-right layouts and
// the left when mirrored, for what the control puts there.
T.TextField {
    id: line
    property FieldBinding binding
    property string hint: binding.placeholder
    property real endSpace: 0
    readonly property bool endOnLeft: LayoutMirroring.enabled

    implicitWidth: 200
    implicitHeight: DesignRules.fieldHeight
    leftPadding: 12 + (endOnLeft ? endSpace : 0)
    rightPadding: 12 + (endOnLeft ? 0 : endSpace)
    topPadding: 10
    bottomPadding: 10
    font.pixelSize: 14
    color: TavTheme.palette.text
    selectionColor: TavTheme.alpha(TavTheme.palette.gold, 0.35)
    selectedTextColor: TavTheme.palette.text
    horizontalAlignment: TextInput.AlignLeft
    verticalAlignment: TextInput.AlignVCenter
    Accessible.name: binding.label
    Component.onCompleted: text = binding.value

    TavInputHint {
        x: line.leftPadding
        width: line.width - line.leftPadding - line.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: line.length === 0 && line.preeditText === ""
        text: line.hint
    }
    background: FieldInputBox {
        hasError: line.binding.errorCode !== ""
        focused: line.activeFocus
    }
    TavFocusRing {
        controlRadius: 8
        shown: line.activeFocus
    }
}
