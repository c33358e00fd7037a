pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The sheet that adds or edits one item of a list category, rising from the
// bottom of the window: at most 640 wide and 88 % of the window high. The
// close button, Cancel, Esc and a press outside close it with nothing; the
// primary button closes it only once the model's submit passes (the model
// keeps the item). Opened by showPelloryAddItemDialog and destroyed once
// closed; the rules and texts are the model's.
T.Dialog {
    id: sheet
    property AddItemSheetModel model: null
    // The scopes of the page that opened the sheet.
    required property PageScopes scopes

    objectName: "addItemSheet"
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    parent: T.Overlay.overlay
    width: parent ? Math.min(640, parent.width) : 640
    height: parent ? Math.min(implicitHeight, parent.height * 0.88) : implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 24
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    onClosed: destroy()
    Binding {
        target: sheet.model
        property: "locale"
        value: L10n.locale
        when: sheet.model !== null
    }

    T.Overlay.modal: TavScrim {
        objectName: "addItemSheetBarrier"
        color: "transparent"
    }
    background: Rectangle {
        color: TavTheme.palette.surfaceRaised
        radius: 20
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.45)
        // Only the top corners are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: ColumnLayout {
        objectName: "addItemSheetContent"
        spacing: 0
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "addItemTitle"
                    Layout.fillWidth: true
                    text: sheet.model ? sheet.model.title : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.heading.bold
                    color: TavTheme.palette.text
                }
                TavLabel {
                    objectName: "addItemCategory"
                    Layout.fillWidth: true
                    text: sheet.model ? sheet.model.categoryTitle : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.textSecondary
                }
            }
            TavIconButton {
                objectName: "addItemClose"
                Layout.alignment: Qt.AlignTop
                iconName: "close"
                tooltip: L10n.tr.pelloryAddItemClose
                onClicked: sheet.close()
            }
        }

        Flickable {
            id: body
            objectName: "addItemBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16
            Layout.preferredHeight: fieldsColumn.implicitHeight
            contentHeight: fieldsColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: fieldsColumn
                width: body.width
                spacing: 16
                Repeater {
                    model: sheet.model ? sheet.model.fields : []
                    // Every field stays made; a hidden one only leaves the
                    // column, so an edit never rebuilds the inputs.
                    WizardFieldInput {
                        required property var modelData
                        scopes: sheet.scopes
                        visible: sheet.model.visibleKeys.indexOf(modelData.key) >= 0
                        Layout.fillWidth: true
                        field: modelData
                        value: sheet.model.values[modelData.key] || ""
                        onAnswered: answer => sheet.model.setAnswer(modelData.key, answer)
                    }
                }
                TavErrorLine {
                    messageName: "addItemError"
                    Layout.fillWidth: true
                    text: sheet.model ? sheet.model.errorText : ""
                }
            }
        }

        RowLayout {
            objectName: "addItemFooter"
            Layout.fillWidth: true
            Layout.topMargin: 20
            spacing: 12
            Item { Layout.fillWidth: true }
            GhostPillButton {
                objectName: "addItemCancel"
                label: L10n.tr.pelloryAddItemCancel
                onClicked: sheet.close()
            }
            GoldPillButton {
                objectName: "addItemSave"
                label: sheet.model ? sheet.model.primaryText : ""
                onClicked: {
                    if (sheet.model && sheet.model.submitted() !== undefined)
                        sheet.close();
                }
            }
        }
    }
}
