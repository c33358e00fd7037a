// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The input of one business wizard field. `field` is the field as
// wizardFieldToMap gives it, `value` its answer ("" when none); every change
// the user makes is reported as the new answer text through `answered`, in
// the encodings of the wizard's rules (a toggle "true" or "", choices joined
// by "|||"). Chips and entries show the option labels; the answer holds the
// options.
ColumnLayout {
    id: root
    // The scopes of the page the input is on.
    required property PageScopes scopes
    property var field: ({})
    property string value
    signal answered(string value)

    readonly property string type: field.type || "text"
    readonly property bool textual: ["text", "textarea", "date", "email", "phone", "number"].indexOf(type) >= 0
    readonly property string caption: String(field.label || "")

    objectName: "wizardField-" + (field.key || "")
    spacing: 0

    // The caption with the red mark of a required field, above every control
    // but the toggle (which carries its label in its row) and the recipient
    // picker, which stands without a field caption.
    Row {
        visible: root.type !== "toggle" && root.type !== "beneficiaryPicker"
        Layout.fillWidth: true
        TavFieldLabel {
            objectName: "wizardFieldCaption"
            caption: root.caption
        }
        TavLabel {
            objectName: "wizardFieldRequired"
            visible: root.field.required === true
            text: " *"
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.caption
            color: TavTheme.palette.danger
        }
    }

    RowLayout {
        visible: root.textual
        Layout.fillWidth: true
        spacing: 8
        TavLabeledInput {
            id: textInput
            objectName: "wizardFieldText"
            Layout.fillWidth: true
            text: root.value
            hint: String(root.field.placeholder || "")
            maxLines: WizardInputs.lines(root.type)
            keyboardType: WizardInputs.keyboardType(root.type)
            onEdited: text => root.answered(text)
            // Typing replaces the binding above; an answer set from elsewhere
            // (the date picker) still shows.
            Connections {
                target: root
                function onValueChanged() {
                    if (textInput.text !== root.value)
                        textInput.text = root.value;
                }
            }
        }
        TavIconButton {
            objectName: "wizardFieldDateButton"
            visible: root.type === "date"
            Layout.alignment: Qt.AlignTop
            iconName: "calendar_today"
            tooltip: root.caption
            onClicked: datePicker.item.openOn(root.value)
        }
    }
    // The entry editor's date picker, made for date fields only.
    Loader {
        id: datePicker
        active: root.type === "date"
        sourceComponent: DatePickerPopup {
            namePrefix: "wizardDatePicker"
            onChosen: date => root.answered(date)
        }
    }

    TavSelect {
        objectName: "wizardFieldSelect"
        visible: root.type === "select"
        Layout.fillWidth: true
        value: root.value
        items: WizardInputs.selectEntries(root.field, L10n.tr.pelloryFieldSelectHint)
        onChosen: chosenValue => root.answered(String(chosenValue))
    }

    // A toggle: its row holds the label as written and the switch, on only
    // for exactly "true".
    Rectangle {
        visible: root.type === "toggle"
        Layout.fillWidth: true
        implicitHeight: toggleRow.implicitHeight + 12
        radius: 12
        color: TavTheme.palette.inputFill
        border.width: 1
        border.color: TavTheme.palette.border
        RowLayout {
            id: toggleRow
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 8
            TavLabel {
                text: root.caption
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.body
                color: TavTheme.palette.text
                Layout.fillWidth: true
            }
            TavSwitch {
                objectName: "wizardFieldSwitch"
                checked: WizardInputs.isToggleOn(root.value)
                text: root.caption
                onFlipped: on => root.answered(WizardInputs.toggleAnswer(on))
            }
        }
    }

    Flow {
        visible: root.type === "radio" || root.type === "multiselect"
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.visible && (root.type === "radio" || root.type === "multiselect")
                   ? WizardInputs.chips(root.field, root.value) : []
            FieldChip {
                required property var modelData
                objectName: "wizardChip-" + modelData.value
                text: modelData.label
                chosen: modelData.chosen
                onClicked: root.answered(WizardInputs.chipAnswer(root.field, root.value, modelData.value))
            }
        }
    }

    BeneficiaryPicker {
        scopes: root.scopes
        visible: root.type === "beneficiaryPicker"
        active: visible
        Layout.fillWidth: true
        value: root.value
        onAnswered: value => root.answered(value)
    }
}
