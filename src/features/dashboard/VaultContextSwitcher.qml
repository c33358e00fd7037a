import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Navigation

// The switch between the personal vault and the business vault: a pill with
// the current vault's icon and name, opening a menu of the personal vault,
// the business vaults and the business list.
TavButtonBase {
    id: switcher
    required property DashboardModel model

    readonly property string currentName: model.business ? L10n.tr.dashboardContextBusiness
                                                         : L10n.tr.dashboardContextPersonal
    objectName: "vaultContextSwitcher"
    text: currentName
    leftPadding: 16
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 44
    onClicked: menu.opened ? menu.close() : menu.open()

    background: Rectangle {
        radius: height / 2
        color: switcher.hovered ? TavTheme.palette.goldTint : TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
    }
    contentItem: RowLayout {
        spacing: 8
        TavIcon {
            name: switcher.model.business ? "work" : "person"
            size: 18
            color: TavTheme.palette.gold
        }
        TavLabel {
            objectName: "vaultContextName"
            text: switcher.currentName
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.body.semibold
            color: TavTheme.palette.text
        }
        TavIcon {
            name: "expand_more"
            size: 18
            color: TavTheme.palette.textSecondary
        }
    }
    TavToolTip {
        text: switcher.currentName
        visible: switcher.hovered
    }

    component SwitcherItem: MenuItem {
        id: item
        property string iconName
        property bool active: false
        property var chooseAction
        implicitHeight: 48
        leftPadding: 16
        rightPadding: 16
        onTriggered: chooseAction()
        background: Rectangle {
            color: item.highlighted || item.hovered ? TavTheme.palette.goldTint : "transparent"
        }
        contentItem: RowLayout {
            spacing: 12
            TavIcon {
                name: item.iconName
                size: 18
                color: item.active ? TavTheme.palette.gold : TavTheme.palette.textSecondary
            }
            TavLabel {
                Layout.fillWidth: true
                text: item.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                textStyle: item.active ? TavTheme.textTheme.body.semibold : TavTheme.textTheme.body
                color: item.active ? TavTheme.palette.gold : TavTheme.palette.text
            }
        }
    }

    Menu {
        id: menu
        objectName: "vaultContextMenu"
        y: 40
        x: switcher.mirrored ? 0 : switcher.width - width
        width: 280
        Material.background: TavTheme.palette.surfaceRaised
        Material.foreground: TavTheme.palette.text
        topPadding: 6
        bottomPadding: 6
        background: Rectangle {
            implicitWidth: 280
            radius: 12
            color: TavTheme.palette.surfaceRaised
            border.width: 1
            border.color: TavTheme.palette.borderSubtle
        }
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: TavTheme.duration(150) }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: TavTheme.duration(120) }
        }

        SwitcherItem {
            objectName: "vaultContextItem_personal"
            text: L10n.tr.dashboardContextPersonal
            iconName: "person"
            active: !switcher.model.business
            chooseAction: () => switcher.model.choose("personal")
        }
        Instantiator {
            model: switcher.model.businessVaults
            delegate: SwitcherItem {
                id: vaultItem
                required property string vaultId
                required property string name
                objectName: "vaultContextItem_" + vaultId
                text: name
                iconName: "work"
                chooseAction: () => switcher.model.choose(vaultItem.vaultId)
            }
            onObjectAdded: (index, object) => menu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
        MenuSeparator {
            objectName: "vaultContextDivider"
        }
        SwitcherItem {
            objectName: "vaultContextManage"
            text: L10n.tr.dashboardManageBusinesses
            iconName: "settings"
            chooseAction: () => Navigator.open(Routes.businesses())
        }
    }
}
