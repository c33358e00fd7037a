import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Testavia.Design

// The open list of a select, under it, in the theme's colours: the raised
// surface with a hairline border, each entry a TavSelectEntry.
T.Popup {
    id: list
    required property T.ComboBox control

    objectName: "tavSelectList"
    y: control.height + 4
    width: control.width
    height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                     control.Window.height - topMargin - bottomMargin)
    topMargin: 12
    bottomMargin: 12
    padding: 4
    transformOrigin: Item.Top

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: TavTheme.duration(150) }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: TavTheme.duration(100) }
    }

    contentItem: ListView {
        objectName: "tavSelectListView"
        clip: true
        implicitHeight: contentHeight
        model: list.control.delegateModel
        currentIndex: list.control.highlightedIndex
        highlightMoveDuration: 0
        T.ScrollIndicator.vertical: ScrollIndicator {}
    }
    background: Rectangle {
        objectName: "tavSelectListBackground"
        radius: 12
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.borderActive
    }
}
