import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.DeathSequence
import Testavia.L10n
import Testavia.Navigation

// The portal of a role, given the page's scopes. A portal that is not built
// yet shows the coming-soon card in its place.
Item {
    id: portal

    property string type
    required property PageScopes scopes
    implicitHeight: WalkthroughPortals.pending(type) ? card.implicitHeight : built.implicitHeight

    // The portal of the type, made with the scopes it requires.
    function load() {
        if (portal.type === "" || WalkthroughPortals.pending(portal.type)) {
            built.source = "";
            return;
        }
        const url = Qt.resolvedUrl(portal.type + ".qml");
        if (String(built.source) === String(url))
            return;
        built.setSource(url, {scopes: portal.scopes});
    }
    onTypeChanged: portal.load()
    Component.onCompleted: portal.load()

    Loader {
        id: built
        objectName: "portalView"
        width: portal.width
    }

    PremiumCard {
        id: card
        objectName: "portalComingSoon"
        visible: WalkthroughPortals.pending(portal.type)
        width: Math.min(520, portal.width)
        anchors.horizontalCenter: parent.horizontalCenter
        goldTopEdge: true
        padding: 24

        ColumnLayout {
            spacing: 0
            TavIcon {
                name: "person_outline"
                size: 32
                color: TavTheme.palette.gold
            }
            TavLabel {
                objectName: "portalComingSoonTitle"
                Layout.fillWidth: true
                Layout.topMargin: 12
                textStyle: TavTheme.textTheme.headlineSmall
                text: L10n.tr["deathSequencePortal" + portal.type] ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: L10n.tr.placeholderComingSoon
                textFormat: Text.PlainText
                color: TavTheme.palette.gold
                textStyle: TavTheme.textTheme.body.semibold
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
