import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design

// A captioned drop-down. `items` is a list of {value, label}. It shows the
// item whose value is `value`, else the first item, else nothing; showing the
// first item in place of an unknown value reports nothing. Choosing an entry
// reports its value through `chosen`, unless the entry has no value. Space,
// Enter and Return open the list from the keyboard; the focus ring shows
// around the box while it has focus from the keyboard.
ColumnLayout {
    id: root
    property string label
    property var value: null
    property var items: []
    property string errorText
    readonly property bool hasError: errorText !== ""
    readonly property int displayedIndex: DesignRules.selectIndex(items, value)
    readonly property string displayedLabel: displayedIndex >= 0 ? String(items[displayedIndex].label) : ""
    signal chosen(var value)

    spacing: 0

    TavFieldLabel {
        objectName: "tavSelectCaption"
        caption: root.label
        Layout.fillWidth: true
    }
    TavInputBox {
        objectName: "tavSelectBox"
        Layout.fillWidth: true
        implicitHeight: DesignRules.fieldHeight
        hasError: root.hasError
        focused: false

        ComboBox {
            id: combo
            objectName: "tavSelectCombo"
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            model: root.items
            textRole: "label"
            currentIndex: root.displayedIndex
            displayText: root.displayedLabel
            flat: true
            Material.background: TavTheme.palette.surfaceRaised
            Material.foreground: TavTheme.palette.text
            Material.accent: TavTheme.palette.gold
            Accessible.name: root.label
            font.pixelSize: 14
            Keys.onReturnPressed: event => event.accepted = combo.openList()
            Keys.onEnterPressed: event => event.accepted = combo.openList()

            // Opens the list unless it is open already, where Enter chooses.
            function openList() {
                if (popup.visible)
                    return false;
                popup.open();
                return true;
            }

            onActivated: index => {
                const chosenValue = root.items[index].value;
                // The combo moved its own index; the shown entry follows `value`.
                currentIndex = Qt.binding(() => root.displayedIndex);
                if (DesignRules.selectPasses(chosenValue))
                    root.chosen(chosenValue);
            }

            background: Item {}
            contentItem: Text {
                objectName: "tavSelectText"
                // 4 more from the box's start edge, as far in as a text input's hint.
                leftPadding: combo.mirrored ? 0 : 4
                rightPadding: combo.mirrored ? 4 : 0
                text: combo.displayText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 14
                color: TavTheme.palette.text
            }
            indicator: TavIcon {
                x: combo.mirrored ? 0 : combo.width - width
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more"
                size: 24
                color: TavTheme.palette.textSecondary
            }
            delegate: TavSelectEntry {
                required property var modelData
                control: combo
                label: String(modelData.label)
            }
            popup: TavSelectList {
                control: combo
            }
        }
        TavFocusRing {
            control: combo
            controlRadius: 18
        }
    }
    TavFieldError {
        objectName: "tavSelectError"
        visible: root.hasError
        text: root.errorText
        Layout.fillWidth: true
    }
}
