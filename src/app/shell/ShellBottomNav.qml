import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n
import Testavia.Shell

// The bottom bar of narrow windows: Dashboard, Beneficiaries, Delivery,
// Profile and Sign Out, each as wide as the others; a label cut short shows
// whole in a tooltip.
Rectangle {
    id: bar
    objectName: "shellBottomNav"

    implicitHeight: row.implicitHeight + 12 + 1
    color: TavTheme.palette.background

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: TavTheme.palette.borderSubtle
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 7
        anchors.bottomMargin: 6
        spacing: 0

        Repeater {
            model: Shell.bottomItems
            TavButtonBase {
                id: entry
                required property string key
                required property string iconName
                required property bool active
                objectName: "bottomNav_" + key
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: column.implicitHeight
                focusRadius: 8
                focusOffset: 3
                text: L10n.tr[key]
                onClicked: Shell.open(key)
                contentItem: Item {}
                background: Item {}

                ColumnLayout {
                    id: column
                    anchors.fill: parent
                    spacing: 4
                    TavIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: entry.iconName
                        size: 18
                        color: TavTheme.palette.goldSecondary
                    }
                    TavLabel {
                        id: bottomLabel
                        objectName: "bottomNavLabel"
                        Layout.fillWidth: true
                        text: entry.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: TavTheme.textTheme.micro
                        color: entry.active ? TavTheme.palette.goldSecondary : TavTheme.palette.textSecondary
                    }
                }
                TavToolTipOnDemand {
                    control: entry
                    text: entry.text
                    shown: (entry.hovered || entry.visualFocus) && bottomLabel.truncated
                }
            }
        }
    }
}
