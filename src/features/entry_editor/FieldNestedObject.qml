pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.Navigation

// A nested object: its label, then a frame holding one field per sub-field,
// each stored in the form under the parent's key, "." and its own key. Every
// sub-field shows, whatever the visibility rules; none is validated.
ColumnLayout {
    id: root
    property FieldBinding binding
    property EntryRecordList records: null
    property PageScopes scopes: null

    spacing: 0

    FieldCaption {
        binding: root.binding
        Layout.fillWidth: true
    }
    Rectangle {
        objectName: "field-" + root.binding.fieldKey + "-frame"
        Layout.fillWidth: true
        implicitHeight: subFields.implicitHeight + 24
        radius: 8
        color: TavTheme.alpha(TavTheme.palette.inputFill, 0.4)
        border.width: 1
        border.color: TavTheme.palette.border

        ColumnLayout {
            id: subFields
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12

            Repeater {
                model: root.binding.childKeys
                // Through a loader: a renderer inside a renderer.
                Loader {
                    required property string modelData
                    Layout.fillWidth: true
                    Component.onCompleted: setSource(Qt.resolvedUrl("FieldRenderer.qml"),
                                                     {form: root.binding.form, fieldKey: modelData,
                                                      records: root.records, scopes: root.scopes})
                }
            }
        }
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }
}
