import QtQuick
import Testavia

// The routed application: pages outside the shell fill the view; framed pages
// sit inside one frame that stays while its page changes.
Item {
    id: view

    property bool reducedMotion: false

    // The frame of the framed pages (ShellFrame.qml). It is built when a
    // framed page first shows (start-up mostly opens a page outside it) and
    // stays from then on; by address, so that its types load only then.
    Loader {
        id: shell
        anchors.fill: parent
        active: Router.framed || item !== null
        // Built with the view's switch as it is then, so that the first
        // framed page already follows it; the binding below keeps it.
        onActiveChanged: build()
        Component.onCompleted: build()
        function build() {
            if (active && source.toString() === "")
                setSource("ShellFrame.qml", { reducedMotion: view.reducedMotion });
        }
    }
    Binding {
        target: shell.item
        property: "reducedMotion"
        value: view.reducedMotion
        when: shell.item !== null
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
