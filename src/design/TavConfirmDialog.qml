import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.L10n

// The one confirmation dialog, opened by showTavConfirmDialog (C++) or
// TavDialogs.confirm (QML). Any way of closing it other than the confirm
// action answers false.
T.Dialog {
    id: dialog
    required property ConfirmRequest request
    property string message
    property string confirmLabel
    // "" for the usual "Cancel".
    property string cancelLabel
    property bool destructive: false
    // The colours of the palette at the moment the dialog opens.
    property var pal: TavTheme.palette
    Component.onCompleted: pal = TavTheme.palette

    objectName: "tavConfirmDialog"
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    padding: 24
    topPadding: 24
    bottomPadding: 8
    implicitHeight: implicitHeaderHeight + implicitContentHeight + implicitFooterHeight + topPadding + bottomPadding
    onClosed: request.finish(false)

    background: Rectangle {
        radius: 28
        color: dialog.pal.surfaceRaised
        border.width: 1
        border.color: dialog.pal.border
    }
    T.Overlay.modal: TavScrim {}
    contentItem: ColumnLayout {
        spacing: 12
        Text {
            objectName: "tavConfirmTitle"
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: dialog.pal.text
        }
        Text {
            objectName: "tavConfirmMessage"
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.5
            color: dialog.pal.textSecondary
        }
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            TavTextButton {
                objectName: "tavConfirmCancel"
                label: dialog.cancelLabel !== "" ? dialog.cancelLabel : L10n.tr.confirmDialogCancel
                labelColor: dialog.pal.textSecondary
                onClicked: {
                    dialog.request.finish(false);
                    dialog.close();
                }
            }
            TavTextButton {
                objectName: "tavConfirmAccept"
                label: dialog.confirmLabel
                labelColor: dialog.destructive ? dialog.pal.danger : dialog.pal.goldSecondary
                labelWeight: Font.DemiBold
                onClicked: {
                    dialog.request.finish(true);
                    dialog.close();
                }
            }
        }
    }
}
