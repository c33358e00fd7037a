import QtQuick
import Testavia.Design

// The one scrim under modal panels (the drawer, dialogs): the theme's dark
// veil, the same in both themes. Give it as the panel's Overlay.modal.
Rectangle {
    objectName: "tavScrim"
    color: TavTheme.scrim
}
