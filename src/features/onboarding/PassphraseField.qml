// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import Testavia.Design
import Testavia.L10n

// A passphrase input, hidden until the eye at its end is tapped; a second tap
// hides it again. The flag is the field's own and lasts while the field stands
// on its page; the text is the page's. An optional guidance line stands 4
// below the box. Enter in the box is `submitted`.
Column {
    id: root
    property string label
    property alias text: field.text
    property string guidance
    property bool revealed: false
    readonly property Item input: field.input
    signal edited(string text)
    signal submitted(string text)

    spacing: 4

    OnboardingTextField {
        id: field
        objectName: "passphraseFieldInput"
        width: root.width
        label: root.label
        obscure: !root.revealed
        onEdited: text => root.edited(text)
        onSubmitted: text => root.submitted(text)
        trailing: Component {
            TavIconButton {
                objectName: "passphraseReveal"
                implicitWidth: 36
                implicitHeight: 36
                iconSize: 16
                iconColor: TavTheme.palette.textMuted
                iconName: root.revealed ? "visibility_off" : "visibility"
                tooltip: root.revealed ? L10n.tr.onboardingHidePassphrase : L10n.tr.onboardingShowPassphrase
                onClicked: root.revealed = !root.revealed
            }
        }
    }
    // Built while there is guidance: a field without it (sign-in) lays out
    // no empty line.
    Loader {
        active: root.guidance !== ""
        visible: active
        width: root.width
        sourceComponent: TavLabel {
            objectName: "passphraseGuidance"
            text: root.guidance
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.caption
            color: TavTheme.palette.textMuted
        }
    }
}
