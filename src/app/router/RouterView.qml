import QtQuick
import Testavia
import Testavia.Shell

// The routed application: pages outside the shell fill the view; framed pages
// sit inside one frame that stays while its page changes.
Item {
    id: view

    property bool reducedMotion: false
    // False while the start page is built, which shows at once with its
    // frame; the pages and frame changes after it fade.
    property bool fades: true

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
            if (active && source.toString() === "") // qmllint disable type
                setSource("ShellFrame.qml", { reducedMotion: view.reducedMotion, fades: view.fades });
        }
    }
    Binding {
        target: shell.item
        property: "reducedMotion"
        value: view.reducedMotion
        when: shell.item !== null
    }
    Binding {
        target: shell.item
        property: "fades"
        value: view.fades
        when: shell.item !== null
    }

    // Outside the shell, which has its own: Alt+Left, the mouse's back button
    // and an Esc that nothing on the page took ask to go back, and so does
    // any Esc on a coming-soon card (which holds no control that takes it).
    Shortcut {
        sequence: "Alt+Left"
        enabled: !Router.framed
        context: Qt.WindowShortcut
        onActivated: Shell.requestBack(Router.locale)
    }
    Shortcut {
        sequence: "Esc"
        enabled: Router.comingSoon && !Router.framed
        context: Qt.WindowShortcut
        onActivated: Shell.requestBack(Router.locale)
    }
    MouseArea {
        anchors.fill: parent
        z: 100
        acceptedButtons: Qt.BackButton
        enabled: !Router.framed
        onClicked: Shell.requestBack(Router.locale)
    }

    PageHost {
        objectName: "outsidePageHost"
        anchors.fill: parent
        pages: Router.outsidePages
        reducedMotion: view.reducedMotion
        fades: view.fades
        developerPages: Router.developerPages

        opacity: Router.framed ? 0 : 1
        visible: opacity > 0
        enabled: !Router.framed
        Keys.onEscapePressed: Shell.requestBack(Router.locale)
        Behavior on opacity {
            enabled: !view.reducedMotion && view.fades
            NumberAnimation { duration: 300 }
        }
    }
}
