pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Sections
import Testavia.L10n
import Testavia.Navigation

// The inline panel that adds an entry to a section: a title, notes, the
// section's quick picks (a tap names the entry's kind, and fills a title not
// yet typed) and "Save entry".
Rectangle {
    id: panel
    // The application's scopes, handed on by the page.
    required property PageScopes scopes
    required property string sectionId
    readonly property alias controller: form

    objectName: "sectionEntryForm"
    radius: 24
    color: TavTheme.palette.card
    border.width: 1
    border.color: TavTheme.palette.border
    implicitHeight: column.implicitHeight + 48

    SectionEntryFormController {
        id: form
        scopes: panel.scopes
        sectionId: panel.sectionId
    }

    // A filled input without a caption: its hint names it. Focus given to it
    // goes to its text.
    component FormInput: FocusScope {
        id: input
        property string hint
        property string text
        property int lines: 1
        property alias field: area
        signal edited(string text)

        implicitHeight: Math.ceil(metrics.lineSpacing) * lines + area.topPadding + area.bottomPadding

        TavInputBox {
            anchors.fill: parent
            radius: 16
            focused: area.activeFocus
        }
        T.TextArea {
            id: area
            anchors.fill: parent
            focus: true
            leftPadding: 16
            rightPadding: 16
            topPadding: 10
            bottomPadding: 10
            font.pixelSize: TavTheme.textTheme.body.size
            color: TavTheme.palette.text
            selectionColor: TavTheme.alpha(TavTheme.palette.gold, 0.35)
            selectedTextColor: TavTheme.palette.text
            wrapMode: input.lines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
            horizontalAlignment: TextEdit.AlignLeft
            verticalAlignment: input.lines > 1 ? TextEdit.AlignTop : TextEdit.AlignVCenter
            clip: true
            hoverEnabled: true
            text: input.text
            inputMethodHints: input.lines > 1 ? Qt.ImhMultiLine : Qt.ImhNone
            Accessible.name: input.hint
            // What is typed goes to the form, whose value comes back through text.
            onTextChanged: {
                if (text !== input.text)
                    input.edited(text);
            }
            // Tab and Shift+Tab move on; a one-line field takes no line breaks.
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                    const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier);
                    const next = area.nextItemInFocusChain(forward);
                    if (next && next !== area)
                        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                    event.accepted = true;
                } else if (input.lines === 1 && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                    form.save();
                    event.accepted = true;
                }
            }
            FontMetrics {
                id: metrics
                font: area.font
            }
            TavInputHint {
                x: area.leftPadding
                y: input.lines > 1 ? area.topPadding : (area.height - height) / 2
                width: area.width - area.leftPadding - area.rightPadding
                visible: area.length === 0 && area.preeditText === ""
                text: input.hint
            }
        }
        TavFocusRing {
            control: area
            controlRadius: 16
            shown: area.activeFocus
        }
    }

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: panel.width - 48
        spacing: 0

        TavLabel {
            objectName: "sectionFormHeading"
            Layout.fillWidth: true
            text: L10n.tr.sectionFormHeading.toUpperCase()
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.small.medium
            font.letterSpacing: L10n.rtl ? 0 : 2.16
            color: TavTheme.alpha(TavTheme.palette.gold, 0.8)
        }
        FormInput {
            objectName: "sectionFormTitle"
            Layout.fillWidth: true
            Layout.topMargin: 16
            hint: L10n.tr.sectionFormTitleHint
            text: form.title
            onEdited: text => form.title = text
        }
        FormInput {
            objectName: "sectionFormNotes"
            Layout.fillWidth: true
            Layout.topMargin: 12
            lines: 3
            hint: L10n.tr.sectionFormNotesHint
            text: form.notes
            onEdited: text => form.notes = text
        }
        TavLabel {
            objectName: "sectionQuickPicksHeading"
            visible: form.quickPicks.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 24
            text: L10n.tr.sectionFormQuickPicks.toUpperCase()
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.caption
            font.letterSpacing: L10n.rtl ? 0 : 1.76
            color: TavTheme.palette.textMuted
        }
        Flow {
            objectName: "sectionQuickPicks"
            visible: form.quickPicks.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 6

            Repeater {
                model: form.quickPicks
                delegate: TavButtonBase {
                    id: chip
                    required property string modelData
                    readonly property bool chosen: form.kind === modelData
                    objectName: "sectionQuickPick"
                    text: modelData
                    Accessible.checkable: true
                    Accessible.checked: chosen
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 6
                    bottomPadding: 6
                    implicitWidth: Math.min(label.implicitWidth + leftPadding + rightPadding, column.width)
                    implicitHeight: label.implicitHeight + topPadding + bottomPadding
                    onClicked: form.pick(modelData)
                    background: Rectangle {
                        radius: height / 2
                        color: TavTheme.alpha(TavTheme.palette.gold, chip.chosen ? 0.28 : chip.hovered ? 0.16 : 0.08)
                        border.width: chip.chosen ? 2 : 1
                        border.color: TavTheme.alpha(TavTheme.palette.gold, chip.chosen ? 0.8 : 0.3)
                    }
                    contentItem: TavLabel {
                        id: label
                        text: chip.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        textStyle: TavTheme.textTheme.caption
                        color: TavTheme.palette.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
        TavLabel {
            objectName: "sectionFormError"
            visible: form.errorText !== ""
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: form.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body
            color: TavTheme.palette.danger
        }
        GoldCtaButton {
            objectName: "sectionFormSave"
            Layout.topMargin: 24
            Layout.alignment: Qt.AlignLeft
            iconName: "add"
            label: form.saving ? L10n.tr.sectionFormSaving : L10n.tr.sectionFormSave
            enabled: !form.saving
            onClicked: form.save()
        }
    }
}
