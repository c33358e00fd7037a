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
            boxName: "sectionChipBox"
            labelName: "sectionChipLabel"
            onClicked: grid.toggled(modelData)
            background: Rectangle {
                radius: 10
                color: chip.chosen ? TavTheme.palette.goldTint : "transparent"
                border.width: 1
                border.color: chip.chosen ? TavTheme.palette.gold : TavTheme.palette.border
            }
        }
    }
}
