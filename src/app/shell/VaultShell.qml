import QtQuick
import Testavia.Design
import Testavia.L10n
import Testavia.Shell

// The frame around every framed page: the header, the navigation (a side
// panel on windows at least 768 wide; a drawer and a bottom bar on narrower
// ones, each built once the frame is narrow), the user card, and the overlays
// of the help button and the owner-activity watcher. `child` is the page; it
// fills the main column.
Item {
    id: shell
    objectName: "vaultShell"

    property string locale: "en"
    property string title: ""
    property bool showBack: false
    property Item child: null
    readonly property bool wide: Shell.isWide(width)
    readonly property bool mirrored: LayoutMirroring.enabled

    onChildChanged: {
        if (!child)
            return;
        child.parent = body;
        child.anchors.fill = body;
    }
    // Laid out and narrower than wide.
    readonly property bool narrow: width > 0 && !wide
    onNarrowChanged: if (narrow) shell.makeNarrowPartsLater()
    onWideChanged: if (wide && drawerLoader.drawer) drawerLoader.drawer.close()

    Rectangle {
        anchors.fill: parent
        color: TavTheme.palette.background
    }

    Rectangle {
        id: sidePanel
        objectName: "shellSidePanel"
        visible: shell.wide
        width: visible ? 264 : 0
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        color: TavTheme.palette.surface

        ShellNavList {
            anchors.fill: parent
            anchors.rightMargin: 1
            inDrawer: false
        }
        // The hairline on the trailing edge (mirrored with the layout).
        Rectangle {
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: 1
            color: TavTheme.palette.border
        }
    }

    Item {
        id: mainColumn
        anchors.top: parent.top
        anchors.bottom: shell.wide ? parent.bottom : bottomNav.top
        anchors.left: sidePanel.right
        anchors.right: parent.right

        ShellHeader {
            id: header
            width: parent.width
            locale: shell.locale
            title: shell.title
            showBack: shell.showBack
            showMenu: !shell.wide
            onMenuRequested: {
                drawerLoader.make();
                drawerLoader.drawer.open();
            }
        }
        Item {
            id: pageArea
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            clip: true

            TavGradientRect {
                objectName: "shellBodyGradient"
                anchors.fill: parent
                gradient: TavTheme.bodyGradient(L10n.rtl)
            }
            Item {
                id: body
                objectName: "shellBody"
                anchors.fill: parent
            }
        }
    }

    // The bottom bar, built by address once the frame is narrow (as the
    // drawer) and kept from then on: a wide frame shows none and builds none.
    Loader {
        id: bottomNav
        function makeIfNarrow() {
            if (shell.narrow)
                active = true;
        }
        active: false
        visible: !shell.wide
        height: visible && item ? (item as Item).implicitHeight : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        source: "ShellBottomNav.qml"
    }

    // The drawer, built by address once the frame is narrow after it has
    // settled (not for a passing width while the window is laid out), or when
    // the menu asks for it first; kept from then on.
    Loader {
        id: drawerLoader
        readonly property var drawer: item ? item.drawer : null // qmllint disable type
        function make() {
            if (status === Loader.Null)
                setSource("ShellDrawer.qml", {shell: shell});
        }
        function makeIfNarrow() {
            if (shell.narrow)
                make();
        }
    }
    Component.onCompleted: if (narrow) shell.makeNarrowPartsLater()
    // The drawer and the bottom bar are built once the frame is narrow after
    // it has settled, not for a passing width while the window is laid out.
    function makeNarrowPartsLater() {
        Qt.callLater(drawerLoader.makeIfNarrow); // qmllint disable type
        Qt.callLater(bottomNav.makeIfNarrow); // qmllint disable type
    }

    // Alt+Left and the mouse's back button ask as the Back button does, and
    // only where it is shown; the page on screen may answer first.
    Shortcut {
        sequence: "Alt+Left"
        enabled: shell.enabled && shell.showBack
        context: Qt.WindowShortcut
        onActivated: Shell.requestBack(shell.locale)
    }
    // Over the whole frame and first to see a press, it takes only the back
    // button's; every other press goes on to what lies below.
    MouseArea {
        anchors.fill: parent
        z: 100
        acceptedButtons: Qt.BackButton
        enabled: shell.showBack
        onClicked: Shell.requestBack(shell.locale)
    }

    // Overlays of other parts of the application; nothing while they are not
    // bound. Both are built once the window has shown the shell, so a first
    // page in the shell loads no other module before it shows.
    property bool shown: false
    Connections {
        target: shell.shown ? null : shell.Window.window
        function onFrameSwapped() {
            shell.shown = true;
        }
    }
    // The help button lies over the area the shell gives its pages: below the
    // header, beside the side panel, and above the bottom bar. It is given the
    // page's language.
    Loader {
        id: helpButton
        objectName: "shellHelpButton"
        anchors.top: mainColumn.top
        anchors.topMargin: header.height
        anchors.bottom: mainColumn.bottom
        anchors.left: mainColumn.left
        anchors.right: mainColumn.right
        active: shell.shown && Shell.helpButton.toString() !== "" // qmllint disable type
        onActiveChanged: if (active) setSource(Shell.helpButton, {locale: shell.locale})
        onLoaded: item.locale = Qt.binding(() => shell.locale)
    }
    // The watcher draws nothing. It is given the application's scopes.
    Loader {
        id: activityWatcher
        objectName: "shellActivityWatcher"
        anchors.fill: parent
        active: shell.shown && Shell.activityWatcher.toString() !== "" // qmllint disable type
        onActiveChanged: if (active) setSource(Shell.activityWatcher, {scopes: Shell.scopes})
    }
}
