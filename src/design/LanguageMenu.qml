pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design
import Testavia.L10n
import Testavia.Navigation

// The menu of LanguagePicker, below it at its end edge: the languages the
// locale table offers in the menu, with a check before the picker's current one.
Menu {
    id: menu
    required property Item picker

    objectName: "languageMenu"
    parent: picker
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
            id: languageItem
            required property string modelData
            readonly property string code: modelData
            objectName: "languageItem_" + code
            readonly property bool current: menu.picker.currentLocale === code
            implicitHeight: 48
            text: L10n.nativeName(code)
            onTriggered: {
                Navigator.switchLocale(code);
                menu.picker.localeChosen(code);
            }
            contentItem: RowLayout {
                spacing: 8
                TavIcon {
                    objectName: "languageCheck_" + languageItem.code
                    name: "check"
                    size: 16
                    color: TavTheme.palette.gold
                    opacity: languageItem.current ? 1 : 0
                }
                Text {
                    Layout.fillWidth: true
                    text: languageItem.text
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: TavTheme.palette.text
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
}
