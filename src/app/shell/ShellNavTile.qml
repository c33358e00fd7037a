import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n
import Testavia.Shell

// One row of the navigation list, given by a row of a Shell items model. Sign
// Out is drawn in the danger colour; the active row is filled with gold tint;
// a badge of at least 1 shows as a gold pill. A label cut short shows the
// whole of it in a tooltip on hover and on keyboard focus.
TavButtonBase {
    id: tile
    required property string key
    required property string iconName
    required property bool signOut
    required property int badge
    required property bool active
    property bool inDrawer: false
    signal closeDrawer()

    objectName: (inDrawer ? "drawerTile_" : "navTile_") + key
    Layout.fillWidth: true
    Layout.leftMargin: 12
    Layout.rightMargin: 12
    Layout.topMargin: 2
    Layout.bottomMargin: 2
    implicitHeight: 36
    leftPadding: 12
    rightPadding: 12
    focusRadius: 8
    focusOffset: 2
    text: L10n.tr[key]

    onClicked: {
        if (tile.inDrawer)
            tile.closeDrawer();
        Shell.open(tile.key);
    }

    background: Rectangle {
        objectName: "tileFill"
        radius: 8
        color: tile.active && !tile.signOut ? TavTheme.palette.goldTint
             : tile.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.06) : "transparent"
        Behavior on color { ColorAnimation { duration: TavTheme.duration(200) } }
    }
    contentItem: RowLayout {
        spacing: 12
        TavIcon {
            name: tile.iconName
            size: 20
            color: tile.signOut ? TavTheme.palette.danger
                 : tile.active ? TavTheme.palette.gold : TavTheme.palette.goldSecondary
        }
        TavLabel {
            id: label
            objectName: "tileLabel"
            Layout.fillWidth: true
            text: tile.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            textStyle: tile.active && !tile.signOut ? TavTheme.textTheme.body.semibold : TavTheme.textTheme.body.medium
            color: tile.signOut ? TavTheme.palette.danger
                 : tile.active ? TavTheme.palette.text : TavTheme.palette.textSecondary
        }
        // Built, by address, while there is a count to show.
        Loader {
            active: tile.badge >= 1
            visible: active
            source: "ShellNavBadge.qml"
            onLoaded: {
                item.key = tile.key;
                item.count = Qt.binding(() => tile.badge);
            }
        }
    }
    TavToolTipOnDemand {
        control: tile
        tipName: "tileToolTip"
        text: tile.text
        shown: (tile.hovered || tile.visualFocus) && label.truncated
    }
}
