import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n
import Testavia.Shell

// The bar above the page: the drawer button (narrow windows), the back
// button, the title, the beneficiary-update chip, the language menu and the
// theme toggle.
Rectangle {
    id: header
    objectName: "shellHeader"
    property string locale: "en"
    property string title
    property bool showBack: false
    property bool showMenu: false
    signal menuRequested()

    implicitHeight: 64
    height: 64
    color: TavTheme.palette.card

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: TavTheme.palette.border
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 1
        spacing: 0

        TavIconButton {
            objectName: "shellMenuButton"
            visible: header.showMenu
            iconName: "menu"
            tooltip: L10n.tr.shellHeaderOpenMenu
            onClicked: header.menuRequested()
        }
        TavIconButton {
            objectName: "shellBack"
            visible: header.showBack
            // The arrow points to the start edge.
            iconName: L10n.backIcon
            tooltip: L10n.tr.shellHeaderBack
            onClicked: Shell.requestBack(header.locale)
        }
        TavLabel {
            objectName: "shellTitle"
            Layout.fillWidth: true
            Layout.leftMargin: header.showMenu || header.showBack ? 8 : 0
            textStyle: TavTheme.textTheme.titleMedium
            text: header.title
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            visible: header.title !== ""
        }
        Item {
            Layout.fillWidth: true
            visible: header.title === ""
        }
        BeneficiaryActivityChipMount {}
        Item { implicitWidth: 8 }
        LanguagePicker {}
        Item { implicitWidth: 8 }
        ThemeToggle {}
    }
}
