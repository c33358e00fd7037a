pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.Navigation

// One category of a wizard step: its icon, title, optionality badge and
// description, then either the inputs of its one inline item or the rows of
// its list with the add button. A delegate of the page state's categories
// (the roles of WizardCategoryView); every change goes through the page state.
PremiumCard {
    id: block
    property BusinessWizardStepPage page: null
    // The scopes of the page the block is on.
    required property PageScopes scopes
    required property string key
    required property string title
    required property string icon
    required property string optionality
    required property string badge
    required property string description
    required property bool isList
    required property string addLabel
    required property var fields
    readonly property var rowsModel: page && isList ? page.rows(key) : null

    objectName: "wizardCategory-" + key
    padding: 20

    ColumnLayout {
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                radius: 10
                color: TavTheme.palette.goldTint
                TavIcon {
                    anchors.centerIn: parent
                    name: block.icon || "bolt"
                    size: 20
                    color: TavTheme.palette.gold
                }
            }
            // A positioner, not a layout: it places the badge by the title's
            // height as it is now, so a title that wrapped while the page was
            // narrower gives its room back.
            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                TavLabel {
                    objectName: "wizardCategoryTitle"
                    width: parent.width
                    text: block.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.subtitle.semibold
                    color: TavTheme.palette.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                OptionalityBadge {
                    width: parent.width
                    optionality: block.optionality || "optional"
                    label: block.badge
                }
            }
        }

        TavLabel {
            objectName: "wizardCategoryDescription"
            visible: text !== ""
            Layout.fillWidth: true
            text: block.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.note
            color: TavTheme.palette.textSecondary
        }

        // The inline item: every field stays made, a hidden one only leaves
        // the column, so an answer never rebuilds the inputs.
        Repeater {
            model: block.isList ? [] : block.fields
            WizardFieldInput {
                required property var modelData
                scopes: block.scopes
                readonly property var shownKeys: block.page ? (block.page.visibleKeys[block.key] || []) : []
                readonly property var answers: block.page ? (block.page.values[block.key] || ({})) : ({})
                visible: shownKeys.indexOf(modelData.key) >= 0
                Layout.fillWidth: true
                field: modelData
                value: answers[modelData.key] || ""
                onAnswered: answer => block.page.setAnswer(block.key, modelData.key, answer)
            }
        }

        // The list: one row per item, changed row by row.
        ColumnLayout {
            objectName: "wizardItemRows"
            visible: block.isList
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: block.rowsModel
                WizardItemRow {
                    required property int index
                    required title
                    required subtitle
                    objectName: "wizardItemRow-" + index
                    Layout.fillWidth: true
                    onEditRequested: block.page.editItem(block, block.key, index)
                    onDeleteRequested: block.page.deleteItem(block.key, index)
                }
            }
            TavButtonBase {
                id: addButton
                objectName: "wizardAddItem"
                Layout.fillWidth: true
                implicitHeight: 48
                focusRadius: 12
                text: block.addLabel
                onClicked: block.page.addItem(block, block.key)
                background: DottedBorderBox {
                    radius: 12
                    color: addButton.hovered ? TavTheme.palette.gold : TavTheme.palette.goldSecondary
                }
                contentItem: TavButtonContent {
                    iconName: "add"
                    iconSize: 18
                    iconColor: TavTheme.palette.gold
                    gap: 8
                    label: addButton.text
                    labelSize: 14
                    labelWeight: Font.DemiBold
                    labelColor: TavTheme.palette.gold
                }
            }
        }
    }
}
