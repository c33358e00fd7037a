import QtQuick
import Testavia
import Testavia.Shell

// The frame of the framed pages: the shell, given the language, title and back
// flag of the current page, shows the framed pages' host as its body. Fades in
// while a framed page shows and out while a page outside it does; built for
// the start page, it and its page show at once.
VaultShell {
    id: frame
    objectName: "shellFrame"

    // Turns the fades off; given by the router view.
    property bool reducedMotion: false
    // False shows the frame and a page that comes in at once; given by the
    // router view.
    property bool fades: true
    property bool fading: true

    locale: Router.locale
    title: Router.title
    showBack: Router.showBack
    child: PageHost {
        objectName: "shellPageHost"
        pages: Router.shellPages
        reducedMotion: frame.reducedMotion
        fades: frame.fades
        developerPages: Router.developerPages
    }

    opacity: 0
    visible: opacity > 0
    enabled: Router.framed
    Behavior on opacity {
        enabled: !frame.reducedMotion && frame.fading
        NumberAnimation { duration: 300 }
    }
    Component.onCompleted: {
        frame.fading = frame.fades;
        opacity = Qt.binding(() => Router.framed ? 1 : 0);
        frame.fading = true;
    }
}
