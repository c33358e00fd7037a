import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// A labelled one-line input of the onboarding pages: the label in capitals,
// then a rounded box with the input and, when given, a trailing control at
// its end. `text` is the page's to read and set; `edited` reports each edit
// and `submitted` the enter key. With obscure set every character shows as a
// dot. Predictive input stays off.
Column {
    id: root
    property string label
    property string text
    property string hint
    property bool obscure: false
    // A control at the end of the box (the eye of a passphrase field).
    property Component trailing: null
    // "email", "phone", "number", "url" or "" for plain text.
    property string keyboardType
    property int enterKeyType: Qt.EnterKeyDefault
    property bool autofocus: false
    readonly property Item input: line
    signal edited(string text)
    signal submitted(string text)

    spacing: 0

    FieldLabel {
        objectName: "onboardingFieldLabel"
        width: root.width
        label: root.label
    }
    TavTextInput {
        id: line
        objectName: "onboardingFieldInput"
        boxObjectName: "onboardingFieldBox"
        width: root.width
        boxRadius: 16
        // The trailing slot sits at the end edge, which is the left one in a mirrored layout.
        endSpace: trailingSlot.width > 0 ? trailingSlot.width - 8 : 0
        topPadding: 0
        bottomPadding: 0
        hoverEnabled: false
        hint: root.hint
        accessibleName: root.label
        echoMode: root.obscure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        passwordMaskDelay: 0
        focus: root.autofocus
        text: root.text
        inputMethodHints: DesignRules.inputMethodHints(root.keyboardType) | Qt.ImhNoPredictiveText
                          | (root.obscure ? Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase : 0)
        EnterKey.type: root.enterKeyType
        onTextEdited: {
            root.text = text;
            root.edited(text);
        }
        onAccepted: root.submitted(text)
        Component.onCompleted: if (root.autofocus) forceActiveFocus()

        Loader {
            id: trailingSlot
            anchors.right: parent.right
            anchors.rightMargin: item ? 4 : 0
            anchors.verticalCenter: parent.verticalCenter
            width: item ? item.implicitWidth : 0
            height: item ? item.implicitHeight : 0
            sourceComponent: root.trailing
        }
    }
}
