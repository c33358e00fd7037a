import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design

// A captioned text input. `text` is the caller's to read and set; `edited`
// reports every edit the user makes and `tapped` a tap on the field. With an
// errorText both borders are drawn in the danger colour and the message
// stands under the field. maxLines 1 is a one-line field; more is a
// multi-line one as tall as maxLines lines, which Tab and Shift+Tab leave
// like any other field. Caption, hint, typed text and error start at the
// layout's start edge (the right one in Arabic); what is typed keeps its own
// direction, so an e-mail address reads left to right there too. The focused
// field shows the focus ring, however focus came to it. With reserveErrorLine
// the error's line stays reserved while there is no error, so nothing below
// the field moves when one comes or goes.
ColumnLayout {
    id: root
    property string label
    property string text
    property string errorText
    property string hint
    property bool reserveErrorLine: false
    property int maxLines: 1
    // "email", "phone", "number", "url" or "" for plain text.
    property string keyboardType
    // A one-line field whose characters show as "•" (a passphrase); a screen
    // reader hears the masked text.
    property bool masked: false
    readonly property bool multiLine: maxLines > 1
    readonly property bool hasError: errorText !== ""
    readonly property Item input: multiLine ? area : line
    signal edited(string text)
    signal tapped()
    signal accepted()

    spacing: 0

    TavFieldLabel {
        objectName: "tavInputCaption"
        caption: root.label
        Layout.fillWidth: true
    }
    TavTextInput {
        id: line
        objectName: "tavInputLine"
        boxObjectName: "tavInputBox"
        hintObjectName: "tavInputHint"
        visible: !root.multiLine
        Layout.fillWidth: true
        text: root.text
        hint: root.hint
        accessibleName: root.label
        errorText: root.errorText
        inputMethodHints: root.masked ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                      : DesignRules.inputMethodHints(root.keyboardType)
        echoMode: root.masked ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        onTextEdited: {
            root.text = text;
            root.edited(text);
        }
        onAccepted: root.accepted()
        onPressed: root.tapped()
    }
    // The multi-line field clips its text to the box; the box and the ring
    // stand beside it so that the ring, outside the box, is not clipped.
    Item {
        visible: root.multiLine
        Layout.fillWidth: true
        implicitWidth: area.implicitWidth
        implicitHeight: area.implicitHeight

        TavInputBox {
            objectName: "tavInputBox"
            anchors.fill: parent
            hasError: root.hasError
            focused: area.activeFocus
        }
        T.TextArea {
            id: area
            objectName: "tavInputArea"
            anchors.fill: parent
            implicitWidth: 200
            implicitHeight: Math.ceil(metrics.lineSpacing) * root.maxLines + topPadding + bottomPadding
            leftPadding: 16
            rightPadding: 16
            topPadding: 12
            bottomPadding: 12
            font.pixelSize: 14
            color: TavTheme.palette.text
            selectionColor: TavTheme.alpha(TavTheme.palette.gold, 0.35)
            selectedTextColor: TavTheme.palette.text
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignLeft
            clip: true
            hoverEnabled: true
            text: root.text
            inputMethodHints: Qt.ImhMultiLine
            Accessible.name: root.label
            Accessible.description: root.errorText
            onTextChanged: {
                if (activeFocus && text !== root.text) {
                    root.text = text;
                    root.edited(text);
                }
            }
            onPressed: root.tapped()
            // Tab and Shift+Tab move on, as from every other field; no part
            // of the application types tab characters.
            Keys.onPressed: event => {
                if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
                    return;
                const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier);
                const next = area.nextItemInFocusChain(forward);
                if (next && next !== area)
                    next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                event.accepted = true;
            }

            FontMetrics {
                id: metrics
                font: area.font
            }
            TavInputHint {
                objectName: "tavInputHint"
                x: area.leftPadding
                y: area.topPadding
                width: area.width - area.leftPadding - area.rightPadding
                visible: area.length === 0 && area.preeditText === ""
                text: root.hint
            }
        }
        TavFocusRing {
            control: area
            controlRadius: 18
            shown: area.activeFocus
        }
    }
    TavErrorLine {
        messageName: "tavInputError"
        visible: root.hasError || root.reserveErrorLine
        text: root.errorText
        Layout.fillWidth: true
    }
}
