pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n
import Testavia.Navigation

// The attachment field of an entry form: the form's attachments with their
// size, download and remove; the files being sealed and uploaded with their
// progress; "Add file"; the last problem; the note on encryption and the
// size limit; the help line.
ColumnLayout {
    id: root
    property FieldBinding binding
    required property PageScopes scopes

    spacing: 0

    AttachmentFieldModel {
        id: files
        objectName: "field-" + root.binding.fieldKey + "-files"
        scopes: root.scopes
        form: root.binding.form
        fieldKey: root.binding.fieldKey
    }

    FieldCaption {
        binding: root.binding
        Layout.fillWidth: true
    }

    Repeater {
        model: files.rows
        Rectangle {
            id: row
            required property int index
            required property string attachmentId
            required property string fileName
            required property int sizeKb
            required property bool downloading
            objectName: "attachment-row-" + index
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            implicitHeight: 48
            radius: 8
            color: TavTheme.palette.inputFill
            border.width: 1
            border.color: TavTheme.palette.border

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                spacing: 8
                TavIcon {
                    name: "attach_file"
                    size: 18
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    objectName: "attachment-name-" + row.index
                    Layout.fillWidth: true
                    text: row.fileName
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.text
                }
                TavLabel {
                    objectName: "attachment-size-" + row.index
                    text: L10n.tr.format("attachmentSizeKb", {size: row.sizeKb})
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textSecondary
                }
                Item {
                    implicitWidth: 40
                    implicitHeight: 40
                    TavIconButton {
                        objectName: "attachment-download-" + row.index
                        anchors.fill: parent
                        visible: !row.downloading
                        iconName: "download"
                        tooltip: L10n.tr.attachmentDownload
                        onClicked: files.download(row.attachmentId)
                    }
                    BusyIndicator {
                        objectName: "attachment-spinner-" + row.index
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        visible: row.downloading
                        running: visible
                    }
                }
                TavIconButton {
                    objectName: "attachment-remove-" + row.index
                    iconName: "close"
                    tooltip: L10n.tr.attachmentRemove
                    onClicked: files.remove(row.attachmentId)
                }
            }
        }
    }

    Repeater {
        model: files.jobs
        Rectangle {
            id: job
            required property int index
            required property string fileName
            required property real progress
            objectName: "attachment-job-" + index
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            implicitHeight: jobColumn.implicitHeight + 20
            radius: 8
            color: TavTheme.palette.inputFill
            border.width: 1
            border.color: TavTheme.palette.borderActive

            ColumnLayout {
                id: jobColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 8
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    TavIcon {
                        name: "lock"
                        size: 16
                        color: TavTheme.palette.gold
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        text: job.fileName
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        textStyle: TavTheme.textTheme.note
                        color: TavTheme.palette.text
                    }
                    TavLabel {
                        text: L10n.tr.attachmentEncrypting
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.small
                        color: TavTheme.palette.textSecondary
                    }
                }
                Rectangle {
                    objectName: "attachment-progress-" + job.index
                    Layout.fillWidth: true
                    implicitHeight: 4
                    radius: 2
                    color: TavTheme.palette.border
                    Rectangle {
                        // Fills from the reading edge.
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: parent.width * Math.max(0, Math.min(1, job.progress))
                        radius: 2
                        color: TavTheme.palette.gold
                    }
                }
            }
        }
    }

    GhostPillButton {
        objectName: "field-" + root.binding.fieldKey + "-add"
        label: L10n.tr.attachmentAddFile
        iconName: "upload"
        enabled: !files.busy
        onClicked: files.pickAndUpload()
        Layout.topMargin: files.rows.count + files.jobs.count > 0 ? 0 : 2
    }

    TavLabel {
        objectName: "field-" + root.binding.fieldKey + "-message"
        visible: files.messageKey !== ""
        Layout.fillWidth: true
        Layout.topMargin: 6
        text: files.messageKey === "" ? "" : L10n.tr.format(files.messageKey, {limit: files.maxSizeMb, file: files.messageFile, reason: files.messageReason})
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        textStyle: TavTheme.textTheme.small
        color: TavTheme.palette.danger
    }
    TavLabel {
        objectName: "field-" + root.binding.fieldKey + "-note"
        Layout.fillWidth: true
        Layout.topMargin: 6
        text: L10n.tr.format("attachmentNote", {limit: files.maxSizeMb})
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        textStyle: TavTheme.textTheme.caption
        color: TavTheme.palette.textSecondary
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }
}
