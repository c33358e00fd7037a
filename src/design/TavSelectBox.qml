pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design

// The box of a drop-down, without caption: the input box, the shown choice
// from its start edge (`displayText`, muted while `placeholder`), the expand
// mark at its end edge (both mirrored in Arabic), the list in the theme's
// entries and the focus ring while it has focus from the keyboard. `items`
// is a list of {value, label}; `activated` reports the index chosen, after
// which the shown entry follows `currentIndex` again. Space, Enter and
// Return open the list from the keyboard. The list is made when the select
// is first pressed or focused: a form holds many selects and few are opened.
TavInputBox {
    id: box
    property var items: []
    property int currentIndex: -1
    property string displayText
    property bool placeholder: false
    property string accessibleName
    // Room between the box's edges and the choice's text or the mark.
    property real inset: 12
    property int indicatorSize: 24
    // Whether the border takes the active colour while the select has focus.
    property bool focusBorder: false
    property string comboObjectName
    property string textObjectName
    // The entries are named this followed by their value, when it is given.
    property string entryObjectNamePrefix
    readonly property alias combo: combo
    signal activated(int index)

    implicitHeight: DesignRules.fieldHeight
    focused: focusBorder && combo.activeFocus

    ComboBox {
        id: combo
        objectName: box.comboObjectName
        anchors.fill: parent
        anchors.leftMargin: box.inset
        anchors.rightMargin: box.inset
        model: box.items
        textRole: "label"
        valueRole: "value"
        currentIndex: box.currentIndex
        displayText: box.displayText
        flat: true
        Material.background: TavTheme.palette.surfaceRaised
        Material.foreground: TavTheme.palette.text
        Material.accent: TavTheme.palette.gold
        Accessible.name: box.accessibleName
        font.pixelSize: 14
        popup: null
        Keys.onReturnPressed: event => event.accepted = combo.openList()
        Keys.onEnterPressed: event => event.accepted = combo.openList()

        function makeList() {
            if (!popup)
                popup = listPopup.createObject(combo);
        }
        // Opens the list unless it is open already, where Enter chooses.
        function openList() {
            makeList();
            if (popup.visible)
                return false;
            popup.open();
            return true;
        }
        onActiveFocusChanged: if (activeFocus) makeList()
        onPressedChanged: if (pressed) makeList()
        onActivated: index => {
            // The combo moved its own index; the shown entry follows the caller's.
            currentIndex = Qt.binding(() => box.currentIndex);
            box.activated(index);
        }

        background: Item {}
        contentItem: Text {
            objectName: box.textObjectName
            // 4 more from the box's start edge, as far in as a text input's hint.
            leftPadding: combo.mirrored ? 0 : 4
            rightPadding: combo.mirrored ? 4 : 0
            text: combo.displayText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 14
            color: box.placeholder ? TavTheme.palette.textMuted : TavTheme.palette.text
        }
        indicator: TavIcon {
            x: combo.mirrored ? 0 : combo.width - width
            anchors.verticalCenter: parent.verticalCenter
            name: "expand_more"
            size: box.indicatorSize
            color: TavTheme.palette.textSecondary
        }
        delegate: TavSelectEntry {
            required property var modelData
            objectName: box.entryObjectNamePrefix !== "" ? box.entryObjectNamePrefix + modelData.value : ""
            control: combo
            label: String(modelData.label)
        }
    }
    TavFocusRing {
        control: combo
        controlRadius: box.radius
    }
    Component {
        id: listPopup
        TavSelectList {
            control: combo
        }
    }
}
