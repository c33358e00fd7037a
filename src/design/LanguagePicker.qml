import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design
import Testavia.L10n
import Testavia.Navigation

// The language menu of the headers: the languages the locale table offers in
// the menu (English, Français, Español), with a check before the current one.
TavIconButton {
    id: picker
    objectName: "languagePicker"
    // The language of the current path under the router; else the UI language.
    property string currentLocale: Navigator.location !== "" ? Navigator.locale : L10n.locale
    // Emitted with the chosen locale, after the router switched the page's language.
    signal localeChosen(string locale)

    iconName: "translate"
    tooltip: L10n.tr.languagePickerTooltip
    onClicked: menu.opened ? menu.close() : menu.open()

    Menu {
        id: menu
        objectName: "languageMenu"
        y: picker.height
        x: picker.mirrored ? 0 : picker.width - width
        width: 200
        Material.background: TavTheme.palette.surfaceRaised
        Material.foreground: TavTheme.palette.text
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: TavTheme.duration(150) }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: TavTheme.duration(120) }
        }

        Repeater {
            model: L10n.pickerLocales
            MenuItem {
                required property var modelData
                objectName: "languageItem_" + modelData.locale
                readonly property bool current: picker.currentLocale === modelData.locale
                implicitHeight: 48
                text: modelData.nativeName
                onTriggered: {
                    Navigator.switchLocale(modelData.locale);
                    picker.localeChosen(modelData.locale);
                }
                contentItem: RowLayout {
                    spacing: 8
                    TavIcon {
                        objectName: "languageCheck_" + modelData.locale
                        name: "check"
                        size: 16
                        color: TavTheme.palette.gold
                        opacity: current ? 1 : 0
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.nativeName
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: TavTheme.palette.text
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }
    }
}
