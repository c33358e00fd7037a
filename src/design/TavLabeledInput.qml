import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia

// A captioned text input. `text` is the caller's to read and set; `edited`
// reports every edit the user makes and `tapped` a tap on the field. With an
// errorText both borders are drawn in the danger colour and the message
// stands under the field. maxLines 1 is a one-line field; more is a
// multi-line one as tall as maxLines lines.
ColumnLayout {
    id: root
    property string label
    property string text
    property string errorText
    property string hint
    property int maxLines: 1
    // "email", "phone", "number", "url" or "" for plain text.
    property string keyboardType
    readonly property bool multiLine: maxLines > 1
    readonly property bool hasError: errorText !== ""
    readonly property Item input: multiLine ? area : line
    signal edited(string text)
    signal tapped()
    signal accepted()

    spacing: 0

    TavFieldLabel {
        caption: root.label
        Layout.fillWidth: true
    }
    T.TextField {
        id: line
        objectName: "tavInputLine"
        visible: !root.multiLine
        Layout.fillWidth: true
        implicitWidth: 200
        implicitHeight: contentHeight + topPadding + bottomPadding
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12
        font.pixelSize: 14
        color: TavTheme.palette.text
        selectionColor: TavTheme.alpha(TavTheme.palette.gold, 0.35)
        selectedTextColor: TavTheme.palette.text
        verticalAlignment: TextInput.AlignVCenter
        hoverEnabled: true
        text: root.text
        inputMethodHints: {
            switch (root.keyboardType) {
            case "email": return Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase;
            case "phone": return Qt.ImhDialableCharactersOnly;
            case "number": return Qt.ImhFormattedNumbersOnly;
            case "url": return Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase;
            default: return Qt.ImhNone;
            }
        }
        Accessible.name: root.label
        Accessible.description: root.errorText
        onTextEdited: {
            root.text = text;
            root.edited(text);
        }
        onAccepted: root.accepted()
        onPressed: root.tapped()

        TavInputHint {
            x: line.leftPadding
            width: line.width - line.leftPadding - line.rightPadding
            anchors.verticalCenter: parent.verticalCenter
            visible: line.length === 0 && line.preeditText === ""
            text: root.hint
        }
        background: TavInputBox {
            objectName: "tavInputBox"
            hasError: root.hasError
            focused: line.activeFocus
        }
    }
    T.TextArea {
        id: area
        objectName: "tavInputArea"
        visible: root.multiLine
        Layout.fillWidth: true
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

        FontMetrics {
            id: metrics
            font: area.font
        }
        TavInputHint {
            x: area.leftPadding
            y: area.topPadding
            width: area.width - area.leftPadding - area.rightPadding
            visible: area.length === 0 && area.preeditText === ""
            text: root.hint
        }
        background: TavInputBox {
            hasError: root.hasError
            focused: area.activeFocus
        }
    }
    TavFieldError {
        objectName: "tavInputError"
        visible: root.hasError
        text: root.errorText
        Layout.fillWidth: true
    }
}
