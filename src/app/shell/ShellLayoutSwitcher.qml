import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n
import Testavia.Prefs

// The pill that chooses the dashboard: the vault wheel or the classical view.
Rectangle {
    id: track
    objectName: "shellLayoutSwitch"
    implicitHeight: 28 + 4
    radius: height / 2
    color: TavTheme.palette.card
    border.width: 1
    border.color: TavTheme.palette.borderSubtle
    Accessible.role: Accessible.Grouping
    Accessible.name: L10n.tr.shellLayoutSwitchLabel

    // Each half is a button of its own in the Tab order; its focus ring
    // stands in the track's 2 px margin around it.
    component Half: TavButtonBase {
        id: half
        property int style
        property string iconName
        readonly property bool current: Prefs.dashboardStyle === style
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 28
        focusOffset: 2
        checkable: false
        Accessible.role: Accessible.RadioButton
        Accessible.checked: current
        onClicked: Prefs.setDashboardStyle(style)

        background: TavGradientRect {
            radius: height / 2
            visible: half.current
            gradient: TavTheme.goldGradient
        }
        contentItem: Item {
            RowLayout {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width)
                spacing: 6
                TavIcon {
                    name: half.iconName
                    size: 11
                    color: half.current ? TavTheme.palette.inkOnGold : TavTheme.palette.textSecondary
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: half.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    textStyle: TavTheme.textTheme.caption.medium
                    color: half.current ? TavTheme.palette.inkOnGold : TavTheme.palette.textSecondary
                }
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 0
        Half {
            objectName: "layoutVault"
            style: DashboardStyle.Wheel
            iconName: "explore"
            text: L10n.tr.shellLayoutVault
        }
        Half {
            objectName: "layoutClassic"
            style: DashboardStyle.Classical
            iconName: "grid_view"
            text: L10n.tr.shellLayoutClassic
        }
    }
}
