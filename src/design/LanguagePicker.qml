import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia

// The language menu of the headers: English, Français, Español, with a check
// before the current language. Arabic is not offered here.
TavIconButton {
    id: picker
    objectName: "languagePicker"
    // The language of the current path under the router; else the UI language.
    property string currentLanguage: Router.location !== "" ? Router.locale
                                   : L10n.language !== "" ? L10n.language : "en"
    readonly property var languages: [
        { code: "en", name: "English" },
        { code: "fr", name: "Français" },
        { code: "es", name: "Español" }
    ]
    // Emitted with the chosen code, after the router switched the page's language.
    signal languageChosen(string code)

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
            model: picker.languages
            MenuItem {
                required property var modelData
                objectName: "languageItem_" + modelData.code
                readonly property bool current: picker.currentLanguage === modelData.code
                implicitHeight: 48
                text: modelData.name
                onTriggered: {
                    Router.switchLocale(modelData.code);
                    picker.languageChosen(modelData.code);
                }
                contentItem: RowLayout {
                    spacing: 8
                    TavIcon {
                        objectName: "languageCheck_" + modelData.code
                        name: "check"
                        size: 16
                        color: TavTheme.palette.gold
                        opacity: current ? 1 : 0
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.name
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
