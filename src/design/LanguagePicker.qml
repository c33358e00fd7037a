import QtQuick
import Testavia.L10n
import Testavia.Navigation

// The language menu of the headers: the languages the locale table offers in
// the menu (English, Français, Español), with a check before the current one.
// The menu (LanguageMenu.qml) is built when it is first opened, by address,
// so that a page with the picker does not load or build it before then.
TavIconButton {
    id: picker
    objectName: "languagePicker"
    // The language of the current path under the router; else the UI language.
    property string currentLocale: Navigator.location !== "" ? Navigator.locale : L10n.locale
    // Emitted with the chosen locale, after the router switched the page's language.
    signal localeChosen(string locale)
    property var menu: null

    iconName: "translate"
    tooltip: L10n.tr.languagePickerTooltip
    onClicked: {
        if (menu === null)
            menu = Qt.createComponent("LanguageMenu.qml").createObject(picker, { picker: picker });
        menu.opened ? menu.close() : menu.open();
    }
}
