pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n
import Testavia.Shell

// The navigation of the side panel and the drawer: the logo, the main items,
// the layout switch and the account items scroll above the user card. Their
// spacing is kept tight enough that all of them show in a window 720 high.
ColumnLayout {
    id: list
    property bool inDrawer: false
    signal closeDrawer()

    spacing: 0

    component Caption: TavLabel {
        property string caption
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.topMargin: 16
        Layout.bottomMargin: 8
        text: caption.toUpperCase()
        textFormat: Text.PlainText
        textStyle: TavTheme.textTheme.caption.bold
        font.letterSpacing: L10n.rtl ? 0 : 1.2
        color: TavTheme.palette.textMuted
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }

    Flickable {
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: width
        contentHeight: items.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        TavFocusScroll.enabled: true
        TavFocusScroll.margin: 8

        ColumnLayout {
            id: items
            width: parent.width
            spacing: 0

            TavLogo {
                objectName: "shellLogo"
                Layout.margins: 24
                Layout.topMargin: 16
                Layout.bottomMargin: 16
                Layout.alignment: Qt.AlignLeft
                Layout.preferredHeight: 32
                Layout.preferredWidth: 32 * sourceSize.width / Math.max(1, sourceSize.height)
                Accessible.name: L10n.tr.shellLogoLabel
            }
            GoldDivider {
                Layout.fillWidth: true
                leftMargin: 16
                rightMargin: 16
            }
            Caption { caption: L10n.tr.shellNavSectionNavigation }
            Repeater {
                model: Shell.mainItems
                ShellNavTile {
                    inDrawer: list.inDrawer
                    onCloseDrawer: list.closeDrawer()
                }
            }
            Item { implicitHeight: 8 }
            ShellLayoutSwitcher {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 2
                Layout.bottomMargin: 2
            }
            Caption { caption: L10n.tr.shellNavSectionAccount }
            Repeater {
                model: Shell.accountItems
                ShellNavTile {
                    inDrawer: list.inDrawer
                    onCloseDrawer: list.closeDrawer()
                }
            }
            Item { implicitHeight: 8 }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: TavTheme.palette.borderSubtle
    }
    ShellUserCard {
        Layout.fillWidth: true
        Layout.margins: 12
    }
}
