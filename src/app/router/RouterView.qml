import QtQuick
import Testavia

// The routed application: pages outside the shell fill the view; framed pages
// sit inside one frame that stays while its page changes.
Item {
    id: view

    property bool reducedMotion: false

    // The frame of the framed pages: the shell, given the language, title and
    // back flag of the current page, shows `child` as its body. It is built
    // when a framed page first shows (start-up mostly opens a page outside
    // it) and stays from then on.
    Loader {
        anchors.fill: parent
        active: Router.framed || item !== null
        sourceComponent: VaultShell {
            objectName: "shellFrame"
            locale: Router.locale
            title: Router.title
            showBack: Router.showBack
            child: PageHost {
                objectName: "shellPageHost"
                pages: Router.shellPages
                reducedMotion: view.reducedMotion
                developerPages: Router.developerPages
            }

            opacity: 0
            visible: opacity > 0
            enabled: Router.framed
            Behavior on opacity {
                enabled: !view.reducedMotion
                NumberAnimation { duration: 300 }
            }
            Component.onCompleted: opacity = Qt.binding(() => Router.framed ? 1 : 0)
        }
    }

    PageHost {
        objectName: "outsidePageHost"
        anchors.fill: parent
        pages: Router.outsidePages
        reducedMotion: view.reducedMotion
        developerPages: Router.developerPages

        opacity: Router.framed ? 0 : 1
        visible: opacity > 0
        enabled: !Router.framed
        Behavior on opacity {
            enabled: !view.reducedMotion
            NumberAnimation { duration: 300 }
        }
    }
}
