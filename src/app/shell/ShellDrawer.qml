import QtQuick
import QtQuick.Controls
import Testavia.Design

// The navigation drawer of narrow windows, opening from the start edge of
// `shell` (the frame it belongs to). Its own file, loaded by address once a
// window is narrow: the styled popup's import compiles the controls' module,
// which the start page does without.
Item {
    id: holder

    required property VaultShell shell
    readonly property alias drawer: drawer

    Drawer {
        id: drawer
        objectName: "shellDrawer"

        edge: holder.shell.LayoutMirroring.enabled ? Qt.RightEdge : Qt.LeftEdge
        width: Math.min(304, holder.shell.width - 56)
        height: holder.shell.height
        interactive: !holder.shell.wide
        background: Rectangle { color: TavTheme.palette.surface }
        Overlay.modal: TavScrim {}
        enter: Transition {
            NumberAnimation { property: "position"; to: 1; duration: TavTheme.duration(250); easing.type: Easing.OutCubic }
        }
        exit: Transition {
            NumberAnimation { property: "position"; to: 0; duration: TavTheme.duration(200); easing.type: Easing.OutCubic }
        }

        // A popup's content lies in the window's overlay, outside the page's
        // mirroring: it takes the shell's direction itself.
        ShellNavList {
            objectName: "shellDrawerNav"
            anchors.fill: parent
            LayoutMirroring.enabled: holder.shell.mirrored
            LayoutMirroring.childrenInherit: true
            inDrawer: true
            onCloseDrawer: drawer.close()
        }
    }
}
