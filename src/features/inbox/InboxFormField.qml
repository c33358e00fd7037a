import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design

// A captioned one-line input of the beneficiary pages, with an optional icon
// at its start. While obscure is set it shows "•" for each character and asks
// the input method for no suggestions, no smart punctuation and no memory of
// what is typed. `text` is the caller's to read and set.
ColumnLayout {
    id: root
    property string label
    property alias text: line.text
    property string hint
    property string errorText
    property string iconName
    property bool obscure: false
    property bool readOnly: false
    // "email", "phone" or "" for plain text.
    property string keyboardType
    readonly property Item input: line
    // Addresses and numbers are laid out left to right in every language; the
    // box keeps the page's start edge for them by hand.
    readonly property bool leftToRight: keyboardType === "email" || keyboardType === "phone"
    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property real iconSide: iconName !== "" ? 44 : 16
    signal edited(string text)

    spacing: 6

    TavFieldLabel {
        caption: root.label
        Layout.fillWidth: true
    }
    TavTextInput {
        id: line
        objectName: root.objectName !== "" ? root.objectName + "Input" : ""
        Layout.fillWidth: true
        LayoutMirroring.enabled: root.leftToRight ? false : root.mirrored
        LayoutMirroring.childrenInherit: true
        // Paddings and the icon's x are not mirrored by the layout: place them by hand.
        readonly property bool startsRight: root.mirrored
        leftPadding: startsRight ? 16 : root.iconSide
        rightPadding: startsRight ? root.iconSide : 16
        horizontalAlignment: root.leftToRight && root.mirrored ? TextInput.AlignRight : TextInput.AlignLeft
        hint: root.hint
        accessibleName: root.label
        errorText: root.errorText
        readOnly: root.readOnly
        echoMode: root.obscure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: root.obscure
            ? (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase)
            : DesignRules.inputMethodHints(root.keyboardType)
        onTextEdited: root.edited(text)

        TavIcon {
            visible: root.iconName !== ""
            name: root.iconName
            size: 18
            color: TavTheme.palette.textMuted
            x: line.startsRight ? line.width - 16 - width : 16
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    TavFieldError {
        objectName: root.objectName !== "" ? root.objectName + "Error" : ""
        visible: root.errorText !== ""
        text: root.errorText
        Layout.fillWidth: true
    }
}
