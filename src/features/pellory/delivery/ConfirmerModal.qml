pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n

// Adds or edits a business confirmer, opened by showConfirmerModal. The
// fields scroll inside a frame of at most 512 by 640; "Save" keeps the dialog
// open with its message while the name or the e-mail is blank. The form
// holds the values and the rule.
TavPickDialog {
    id: dialog
    required property ConfirmerForm form

    objectName: "confirmerModal"
    maxWidth: 512
    maxHeight: 640
    heading: form.editing ? L10n.tr.pelloryConfirmerEditTitle : L10n.tr.pelloryConfirmerAddTitle
    closeTip: L10n.tr.pelloryConfirmerClose
    error: form.error
    errorName: "confirmerError"
    onOpened: fullName.input.forceActiveFocus(Qt.TabFocusReason)

    Flickable {
        id: fields
        objectName: "confirmerFields"
        Layout.fillWidth: true
        Layout.fillHeight: true
        implicitHeight: fieldColumn.implicitHeight
        contentWidth: width
        contentHeight: fieldColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        TavFocusScroll.enabled: true

        ColumnLayout {
            id: fieldColumn
            // Room for the focus rings inside the clip.
            x: 4
            y: 4
            width: fields.width - 8
            spacing: 14
            TavLabeledInput {
                id: fullName
                objectName: "confirmerFullName"
                Layout.fillWidth: true
                label: L10n.tr.pelloryConfirmerFullName
                hint: L10n.tr.pelloryConfirmerFullNameHint
                text: dialog.form.fullName
                onEdited: typed => dialog.form.fullName = typed
            }
            TavLabeledInput {
                objectName: "confirmerEmail"
                Layout.fillWidth: true
                label: L10n.tr.pelloryConfirmerEmail
                hint: L10n.tr.pelloryConfirmerEmailHint
                keyboardType: "email"
                text: dialog.form.email
                onEdited: typed => dialog.form.email = typed
            }
            TavSelect {
                objectName: "confirmerRole"
                Layout.fillWidth: true
                label: L10n.tr.pelloryConfirmerRoleCaption
                items: dialog.form.roleOptions
                value: dialog.form.role
                onChosen: value => dialog.form.role = value
            }
            TavLabeledInput {
                objectName: "confirmerPhone"
                Layout.fillWidth: true
                label: L10n.tr.pelloryConfirmerPhone
                hint: L10n.tr.pelloryConfirmerPhoneHint
                keyboardType: "phone"
                text: dialog.form.phone
                onEdited: typed => dialog.form.phone = typed
            }
            TavLabeledInput {
                objectName: "confirmerNotes"
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                label: L10n.tr.pelloryConfirmerNotes
                hint: L10n.tr.pelloryConfirmerNotesHint
                maxLines: 3
                text: dialog.form.notes
                onEdited: typed => dialog.form.notes = typed
            }
        }
    }

    actions: RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Item { Layout.fillWidth: true }
        GhostPillButton {
            objectName: "confirmerCancel"
            label: L10n.tr.pelloryConfirmerCancel
            onClicked: dialog.close()
        }
        GoldPillButton {
            objectName: "confirmerSave"
            label: L10n.tr.pelloryConfirmerSave
            onClicked: {
                if (dialog.form.submit())
                    dialog.close();
            }
        }
    }
}
