// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import Testavia.Features.Auth

// Stands before the pages that read vault entries: while the vault session is
// locked it shows the locked view, once unlocked the page itself. The page is
// made when it is shown and dropped when the vault locks again.
Item {
    id: gate
    objectName: "vaultGate"
    required property string locale
    required property Component page

    Loader {
        objectName: "vaultGateContent"
        anchors.fill: parent
        sourceComponent: Session.locked ? lockedView : gate.page
    }
    Component {
        id: lockedView
        VaultLockedView {
            locale: gate.locale
        }
    }
}
