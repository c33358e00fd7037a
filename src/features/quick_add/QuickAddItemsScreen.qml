import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Testavia.Design
import Testavia.Features.QuickAdd
import Testavia.L10n
import Testavia.Navigation

// Bulk capture: pick a section, paste one item per line, commit them all as
// entries of the customer-surface store.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "quickAddScreen"

    QuickAddItemsModel {
        id: quickAdd
        scopes: screen.scopes
        objectName: "quickAddModel"
        locale: Navigator.locale
    }

    TavScrollPage {
        id: flick
        objectName: "quickAddFlick"
        maxContentWidth: 848

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                objectName: "quickAddTile"
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                radius: 12
                color: TavTheme.alpha(TavTheme.palette.gold, 0.15)
                TavIcon {
                    anchors.centerIn: parent
                    name: "playlist_add"
                    size: 24
                    color: TavTheme.palette.gold
                }
            }
            TavLabel {
                objectName: "quickAddTitle"
                Layout.fillWidth: true
                textStyle: TavTheme.textTheme.headlineMedium
                text: L10n.tr.routeTitleQuickAddItems
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }

        TavLabel {
            objectName: "quickAddDescription"
            Layout.fillWidth: true
            Layout.topMargin: 24
            textStyle: TavTheme.textTheme.bodyMedium
            // The same English text in every language.
            text: "Paste a list (one item per line) and we'll create entries in bulk for the selected section. Use it for fast capture - you can refine each entry afterwards from its section page."
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        TavSelect {
            objectName: "quickAddSection"
            Layout.fillWidth: true
            Layout.topMargin: 24
            label: L10n.tr.quickAddSectionField
            items: quickAdd.sections
            value: quickAdd.sectionId
            onChosen: value => quickAdd.chooseSection(value)
        }

        TavLabeledInput {
            id: items
            objectName: "quickAddItems"
            Layout.fillWidth: true
            Layout.topMargin: 16
            label: quickAdd.itemsLabel
            hint: L10n.tr.quickAddItemsHint
            maxLines: 10
            text: quickAdd.text
            onEdited: text => quickAdd.setText(text)
            // Typing assigns the field's text, which ends the binding
            // above; a commit that empties the list must still reach it.
            Connections {
                target: quickAdd
                function onTextChanged() {
                    if (items.text !== quickAdd.text)
                        items.text = quickAdd.text;
                }
            }
        }

        TavLabel {
            objectName: "quickAddError"
            visible: quickAdd.errorMessage !== ""
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: quickAdd.errorMessage
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body.relaxed
            color: TavTheme.palette.danger
        }

        TavLabel {
            objectName: "quickAddSuccess"
            visible: quickAdd.successMessage !== ""
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: quickAdd.successMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body.medium.relaxed
            color: TavTheme.palette.success
        }

        GoldPillButton {
            objectName: "quickAddCommit"
            Layout.topMargin: 16
            iconName: "playlist_add"
            label: quickAdd.commitLabel
            // Dimmed without an item, yet it still answers with the error.
            opacity: quickAdd.count > 0 ? 1 : 0.6
            onClicked: quickAdd.commit()
        }
    }
}
