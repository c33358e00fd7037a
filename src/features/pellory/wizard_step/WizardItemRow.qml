import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// One item of a wizard list category: its title and subtitle (both cut
// with an ellipsis), an edit and a delete button.
Rectangle {
    id: row
    property string title
    property string subtitle
    signal editRequested()
    signal deleteRequested()

    implicitHeight: layout.implicitHeight + 20
    radius: 12
    color: TavTheme.palette.inputFill
    border.width: 1
    border.color: TavTheme.palette.border

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 6
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            TavLabel {
                objectName: "wizardItemTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.body.semibold
                color: TavTheme.palette.text
            }
            TavLabel {
                objectName: "wizardItemSubtitle"
                visible: text !== ""
                Layout.fillWidth: true
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textSecondary
            }
        }
        TavIconButton {
            objectName: "wizardItemEdit"
            iconName: "edit"
            tooltip: L10n.tr.pelloryStepEdit
            onClicked: row.editRequested()
        }
        TavIconButton {
            objectName: "wizardItemDelete"
            iconName: "delete_outline"
            iconColor: TavTheme.palette.danger
            tooltip: L10n.tr.pelloryStepDelete
            onClicked: row.deleteRequested()
        }
    }
}
