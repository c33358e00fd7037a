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
    Rectangle {
        id: box
        objectName: "onboardingFieldBox"
        width: root.width
        height: DesignRules.fieldHeight
        radius: 16
        color: TavTheme.palette.inputFill
        border.width: 1
        border.color: line.activeFocus ? TavTheme.palette.borderActive : TavTheme.palette.border

        T.TextField {
            id: line
            objectName: "onboardingFieldInput"
            anchors.left: parent.left
            anchors.right: trailingSlot.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            // The trailing slot sits at the end edge, which is the left one in a mirrored layout.
            leftPadding: LayoutMirroring.enabled && trailingSlot.width > 0 ? 4 : 16
            rightPadding: !LayoutMirroring.enabled && trailingSlot.width > 0 ? 4 : 16
            font.pixelSize: 14
            color: TavTheme.palette.text
            selectionColor: TavTheme.alpha(TavTheme.palette.gold, 0.35)
            selectedTextColor: TavTheme.palette.text
            horizontalAlignment: TextInput.AlignLeft
            verticalAlignment: TextInput.AlignVCenter
            echoMode: root.obscure ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            passwordMaskDelay: 0
            focus: root.autofocus
            text: root.text
            inputMethodHints: DesignRules.inputMethodHints(root.keyboardType) | Qt.ImhNoPredictiveText
                              | (root.obscure ? Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase : 0)
            EnterKey.type: root.enterKeyType
            Accessible.name: root.label
            Accessible.passwordEdit: root.obscure
            onTextEdited: {
                root.text = text;
                root.edited(text);
            }
            onAccepted: root.submitted(text)
            Component.onCompleted: if (root.autofocus) forceActiveFocus()

            TavInputHint {
                x: line.leftPadding
                width: line.width - line.leftPadding - line.rightPadding
                anchors.verticalCenter: parent.verticalCenter
                visible: line.length === 0 && line.preeditText === ""
                text: root.hint
                font.pixelSize: 14
                color: TavTheme.palette.textMuted
            }
        }
        Loader {
            id: trailingSlot
            anchors.right: parent.right
            anchors.rightMargin: item ? 4 : 0
            anchors.verticalCenter: parent.verticalCenter
            width: item ? item.implicitWidth : 0
            height: item ? item.implicitHeight : 0
            sourceComponent: root.trailing
        }
        TavFocusRing {
            controlRadius: 16
            shown: line.activeFocus
        }
    }
}
