import QtQuick
import QtQuick.Templates as T
import Testavia.Features.Dashboard
import Testavia.Navigation

// Opens the info dialog of a section of the vault context, over the window;
// its Open goes to the section. Holds nothing and shows nothing itself.
Item {
    id: root
    required property string locale
    // "personal" or "pelloryPro".
    property string vaultContext: "personal"

    visible: false

    // Opens the dialog of this section and returns it.
    function show(sectionId) {
        const info = SectionTexts.info(locale, vaultContext, sectionId);
        const route = info.route;
        const dialog = infoDialog.createObject(T.Overlay.overlay, {
            sectionTitle: info.title,
            descriptor: info.descriptor,
            iconName: info.icon,
            chips: info.chips,
            more: info.more,
            openAction: () => Navigator.open(route)
        });
        dialog.open();
        return dialog;
    }

    Component {
        id: infoDialog
        SectionInfoDialog {}
    }
}
