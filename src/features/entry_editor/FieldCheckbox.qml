import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.EntryEditor

// A checkbox field: a framed row with the label and a switch, on exactly when
// the stored text is "true"; switching off removes the value. No label row
// and no error line; the help line follows the row.
ColumnLayout {
    id: root
    property FieldBinding binding

    spacing: 0

    FieldInputBox {
        Layout.fillWidth: true
        implicitHeight: Math.max(DesignRules.fieldHeight, row.implicitHeight + 8)

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 8

            TavLabel {
                text: root.binding.label
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.body
                color: TavTheme.palette.text
                Layout.fillWidth: true
            }
            T.Switch {
                id: toggle
                objectName: "field-" + root.binding.fieldKey + "-switch"
                checked: root.binding.checked
                implicitWidth: 44 + leftPadding + rightPadding
                implicitHeight: 24 + topPadding + bottomPadding
                padding: 6
                focusPolicy: Qt.StrongFocus
                Accessible.name: root.binding.label
                onToggled: {
                    root.binding.setChecked(checked);
                    checked = Qt.binding(() => root.binding.checked);
                }
                indicator: Rectangle {
                    x: toggle.leftPadding
                    y: (toggle.height - height) / 2
                    width: 44
                    height: 24
                    radius: height / 2
                    color: toggle.checked ? TavTheme.palette.gold : TavTheme.palette.border
                    Rectangle {
                        // The knob slides to the end when on (mirrored in Arabic).
                        readonly property bool atEnd: toggle.checked !== toggle.LayoutMirroring.enabled
                        x: atEnd ? parent.width - width - 3 : 3
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        radius: 9
                        color: toggle.checked ? TavTheme.palette.inkOnGold : TavTheme.palette.textSecondary
                        Behavior on x {
                            enabled: !TavTheme.reduceMotion
                            NumberAnimation { duration: 120 }
                        }
                    }
                }
                TavFocusRing {
                    control: toggle
                    controlRadius: 12
                    anchors.fill: toggle.indicator
                }
            }
        }
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
    }
}
