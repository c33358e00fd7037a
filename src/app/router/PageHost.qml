// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import Testavia

// Shows the pages of one frame, the newest on top. A page keeps its item for as
// long as it stays in the history, so a page below keeps what was typed into it;
// the page that comes on top fades in over 300 ms, at once under reduced motion
// and while `fades` is false (the start page).
Item {
    id: host

    required property var pages
    property bool reducedMotion: false
    // False shows a page that comes on top at once; its later changes fade.
    property bool fades: true
    // Pages not built yet also show their type, gate and parameters.
    property bool developerPages: false

    Repeater {
        id: stack
        model: host.pages

        delegate: Item {
            id: slot

            required property int index
            required property string pageKey
            required property string pageName
            required property var params
            required property string gate
            required property string locale
            readonly property bool onTop: index === stack.count - 1

            objectName: "page:" + pageKey
            width: host.width
            height: host.height
            opacity: 0
            visible: opacity > 0
            enabled: onTop
            // Whether a change of opacity fades; off while the page first
            // shows, when the host says so.
            property bool fading: true

            Behavior on opacity {
                enabled: !host.reducedMotion && slot.fading
                NumberAnimation { duration: 300 }
            }
            Component.onCompleted: {
                slot.fading = host.fades;
                opacity = Qt.binding(() => slot.onTop ? 1 : 0);
                slot.fading = true;
            }

            Component {
                id: pageComponent
                RoutedPage {
                    pageName: slot.pageName
                    params: slot.params
                    gate: slot.gate
                    developerPages: host.developerPages
                }
            }

            RouteGateHost {
                anchors.fill: parent
                gate: slot.gate
                locale: slot.locale
                page: pageComponent
            }
        }
    }
}
