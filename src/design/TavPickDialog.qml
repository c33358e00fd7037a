import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.L10n

// The frame of a dialog that picks people and copies them: modal, dimming
// the page, at most maxWidth by maxHeight inside its window, destroyed once
// closed; a header of an optional small line above the title and a close
// button, then the dialog's content, the error when there is one, and the
// actions.
T.Dialog {
    id: dialog
    property real maxWidth: 560
    property real maxHeight: 620
    property string eyebrow
    property string heading
    property string closeTip
    property string error
    property string errorName: "pickError"
    // Runs on the close button; closes when unset.
    property var closeAction: null
    default property alias body: bodyColumn.data
    // What stands under the error: the dialog's buttons.
    property alias actions: actionsColumn.data

    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(maxWidth, (parent ? parent.width : maxWidth) - 32)
    height: Math.min(maxHeight, (parent ? parent.height : maxHeight) - 32)
    padding: 24
    onClosed: destroy()

    background: Rectangle {
        radius: 20
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.45)
    }
    T.Overlay.modal: TavScrim {}

    contentItem: ColumnLayout {
        objectName: dialog.objectName + "Content"
        spacing: 14
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavEyebrow {
                    objectName: dialog.objectName + "Step"
                    visible: dialog.eyebrow !== ""
                    Layout.fillWidth: true
                    text: dialog.eyebrow
                }
                TavLabel {
                    objectName: "importTitle"
                    Layout.fillWidth: true
                    text: dialog.heading
                    textStyle: TavTheme.textTheme.titleLarge
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            TavIconButton {
                objectName: "importClose"
                Layout.alignment: Qt.AlignTop
                iconName: "close"
                tooltip: dialog.closeTip
                onClicked: dialog.closeAction ? dialog.closeAction() : dialog.close()
            }
        }
        ColumnLayout {
            id: bodyColumn
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 14
        }
        TavLabel {
            objectName: dialog.errorName
            visible: dialog.error !== ""
            Layout.fillWidth: true
            text: dialog.error
            color: TavTheme.palette.danger
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        ColumnLayout {
            id: actionsColumn
            Layout.fillWidth: true
            spacing: 10
        }
    }
}
