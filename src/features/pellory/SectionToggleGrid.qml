pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// One chip per section key, in the given order, each showing the key as it is
// (keys are never translated) with a tick box; a key is chosen when `selected`
// holds it exactly, and a chosen key is ticked and highlighted. A tap, Space or Return on a chip reports its key through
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
        TavCheckBox {
            id: chip
            required property string modelData
            readonly property bool chosen: grid.selected.indexOf(modelData) >= 0
            objectName: "sectionChip_" + modelData
            text: modelData
            checked: chosen
            focusRadius: 10
            leftPadding: 12
            rightPadding: 14
            topPadding: 8
            bottomPadding: 8
            spacing: 8
            textStyle: TavTheme.textTheme.labelLarge
            textColor: chosen ? TavTheme.palette.text : TavTheme.palette.textSecondary
            capitals: grid.capitals
            labelName: "sectionChipLabel"
            onClicked: grid.toggled(modelData)
            // A 16 px box: ticked on the secondary gold, or empty in the
            // active border colour.
            indicator: Rectangle {
                objectName: "sectionChipBox"
                implicitWidth: 16
                implicitHeight: 16
                x: chip.mirrored ? chip.width - width - chip.rightPadding : chip.leftPadding
                y: chip.topPadding + (Math.min(chip.availableHeight, chip.firstLineHeight) - height) / 2
                radius: 4
                color: chip.chosen ? TavTheme.palette.goldSecondary : "transparent"
                border.width: chip.chosen ? 0 : 1.5
                border.color: TavTheme.palette.borderActive
                TavIcon {
                    anchors.centerIn: parent
                    visible: chip.chosen
                    name: "check"
                    size: 12
                    color: TavTheme.palette.inkOnGold
                }
            }
            background: Rectangle {
                objectName: "sectionChipPill"
                radius: 10
                color: chip.chosen ? TavTheme.palette.goldTint : "transparent"
                border.width: 1
                border.color: chip.chosen ? TavTheme.palette.goldSecondary : TavTheme.palette.border
            }
        }
    }
}
