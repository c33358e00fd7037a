import QtQuick
import Testavia

// Shows the pages of one frame, the newest on top. A page keeps its item for as
// long as it stays in the history, so a page below keeps what was typed into it;
// the page that comes on top fades in over 300 ms, at once under reduced motion.
Item {
    id: host

    required property var pages
    property bool reducedMotion: false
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

            Behavior on opacity {
                enabled: !host.reducedMotion
                NumberAnimation { duration: 300 }
            }
            Component.onCompleted: opacity = Qt.binding(() => slot.onTop ? 1 : 0)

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
