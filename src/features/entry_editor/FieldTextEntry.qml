// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n

// A text, textarea, number, e-mail or phone field. Its text is taken from the
// form once, when it is made, and from then on is the control's own; every
// change is written whole, untrimmed. A sensitive one-line field is masked
// until revealed and is kept out of prediction and suggestions either way; a
// sensitive textarea is never masked.
ColumnLayout {
    id: root
    property FieldBinding binding
    property bool revealed: false
    readonly property bool masked: binding.masks && !revealed
    readonly property bool multiLine: binding.maxLines > 1
    readonly property Item input: multiLine ? (multi.item ? multi.item.textArea : null) : oneLine.item
    readonly property int hints: DesignRules.inputMethodHints(binding.keyboardType) | binding.privacyHints

    spacing: 0

    FieldCaption {
        binding: root.binding
        Layout.fillWidth: true
    }
    // A one-line field; made only when the field is not multi-line.
    Loader {
        id: oneLine
        active: !root.multiLine
        visible: active
        Layout.fillWidth: true
        sourceComponent: FieldLineInput {
            id: line
            objectName: "field-" + root.binding.fieldKey + "-input"
            binding: root.binding
            // The reveal button and the suffix stand at the end of the box.
            endSpace: trailing.width
            echoMode: root.masked ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            inputMethodHints: root.hints
            Accessible.description: errorLine.visible ? errorLine.text : ""
            onTextEdited: root.binding.setText(text)

            Row {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                TavLabel {
                    objectName: "field-" + root.binding.fieldKey + "-suffix"
                    visible: root.binding.suffix !== ""
                    text: root.binding.suffix
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.textSecondary
                    anchors.verticalCenter: parent.verticalCenter
                    rightPadding: reveal.active ? 0 : 8
                    leftPadding: 4
                }
                // Only a masked field has a reveal button.
                Loader {
                    id: reveal
                    active: root.binding.masks
                    visible: active
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: TavIconButton {
                        objectName: "field-" + root.binding.fieldKey + "-reveal"
                        implicitWidth: 36
                        implicitHeight: 36
                        iconName: root.revealed ? "visibility_off" : "visibility"
                        tooltip: root.revealed ? L10n.tr.fieldHide : L10n.tr.fieldReveal
                        onClicked: root.revealed = !root.revealed
                    }
                }
            }
        }
    }
    // 3 lines at least, 5 at most; longer text scrolls inside. Made only for
    // a multi-line field.
    Loader {
        id: multi
        active: root.multiLine
        visible: active
        Layout.fillWidth: true
        sourceComponent: Item {
            readonly property Item textArea: area
            implicitHeight: Math.min(Math.max(area.contentHeight, metrics.lineSpacing * root.binding.minLines),
                                     metrics.lineSpacing * root.binding.maxLines) + area.topPadding + area.bottomPadding

            FieldInputBox {
                anchors.fill: parent
                hasError: root.binding.errorCode !== ""
                focused: area.activeFocus
            }
            Flickable {
                id: flick
                anchors.fill: parent
                contentWidth: width
                contentHeight: area.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height

                T.TextArea {
                    id: area
                    objectName: "field-" + root.binding.fieldKey + "-area"
                    width: flick.width
                    // The whole box takes clicks, however short the text; a
                    // long text makes it taller and the box scrolls.
                    height: Math.max(contentHeight + topPadding + bottomPadding, flick.height)
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 10
                    bottomPadding: 10
                    font.pixelSize: TavTheme.textTheme.body.size
                    color: TavTheme.palette.text
                    selectionColor: TavTheme.alpha(TavTheme.palette.gold, 0.35)
                    selectedTextColor: TavTheme.palette.text
                    wrapMode: TextEdit.Wrap
                    horizontalAlignment: TextEdit.AlignLeft
                    inputMethodHints: Qt.ImhMultiLine | root.binding.privacyHints
                    Accessible.name: root.binding.label
                    Accessible.description: errorLine.visible ? errorLine.text : ""
                    Component.onCompleted: text = root.binding.value
                    onTextChanged: if (text !== root.binding.value) root.binding.setText(text)
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y < flick.contentY)
                            flick.contentY = cursorRectangle.y;
                        else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                            flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height + bottomPadding;
                    }
                    // Tab and Shift+Tab move on, as from every other control.
                    Keys.onPressed: event => {
                        if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
                            return;
                        const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier);
                        const next = area.nextItemInFocusChain(forward);
                        if (next && next !== area)
                            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                        event.accepted = true;
                    }

                    TavInputHint {
                        x: area.leftPadding
                        y: area.topPadding
                        width: area.width - area.leftPadding - area.rightPadding
                        visible: area.length === 0 && area.preeditText === ""
                        text: root.binding.placeholder
                    }
                }
            }
            FontMetrics {
                id: metrics
                font: area.font
            }
            TavFocusRing {
                control: area
                controlRadius: 8
                shown: area.activeFocus
            }
        }
    }
    FieldErrorLine {
        id: errorLine
        binding: root.binding
        Layout.fillWidth: true
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }
    // A value the form sets by itself (a composed name) shows in the box; a
    // box that has the keys keeps what is being typed.
    Connections {
        target: root.binding
        function onValueChanged() {
            if (root.input && !root.input.activeFocus && root.input.text !== root.binding.value)
                root.input.text = root.binding.value;
        }
    }
}
