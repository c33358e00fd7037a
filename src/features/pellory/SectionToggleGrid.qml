pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// One chip per section key, in the given order, each showing the key as it is
// (keys are never translated) with a tick box; a chosen key is ticked and
// highlighted. A tap, Space or Return on a chip reports its key through
// `toggled`; the grid keeps no state of its own.
Flow {
    id: grid
    property var keys: []
    property var selected: []
    // Shows the keys in capitals (what is reported stays the key).
    property bool capitals: false
    signal toggled(string key)

    spacing: 8
    // Mirrored in Arabic wherever it stands.
    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: grid.keys
        TavButtonBase {
            id: chip
            required property string modelData
            readonly property bool chosen: grid.selected.indexOf(modelData) >= 0
            objectName: "sectionChip_" + modelData
            text: modelData
            focusRadius: 10
            leftPadding: 12
            rightPadding: 14
            topPadding: 8
            bottomPadding: 8
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            Accessible.role: Accessible.CheckBox
            Accessible.checkable: true
            Accessible.checked: chosen
            onClicked: grid.toggled(modelData)
            background: Rectangle {
                radius: 10
                color: chip.chosen ? TavTheme.palette.goldTint : "transparent"
                border.width: 1
                border.color: chip.chosen ? TavTheme.palette.gold : TavTheme.palette.border
            }
            contentItem: Row {
                spacing: 8
                Rectangle {
                    objectName: "sectionChipBox"
                    width: 16
                    height: 16
                    radius: 4
                    anchors.verticalCenter: parent.verticalCenter
                    color: chip.chosen ? TavTheme.palette.gold : "transparent"
                    border.width: chip.chosen ? 0 : 1.5
                    border.color: TavTheme.palette.textMuted
                    TavIcon {
                        anchors.centerIn: parent
                        visible: chip.chosen
                        name: "check"
                        size: 14
                        color: TavTheme.palette.inkOnGold
                    }
                }
                TavLabel {
                    objectName: "sectionChipLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: grid.capitals ? chip.modelData.toUpperCase() : chip.modelData
                    textStyle: TavTheme.textTheme.labelLarge
                    color: chip.chosen ? TavTheme.palette.text : TavTheme.palette.textSecondary
                }
            }
        }
    }
}
