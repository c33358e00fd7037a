pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.L10n

// The body of a page that scrolls: one column, centred and at most
// maxContentWidth wide, with at least sideMargin on each side, topMargin
// above it and bottomMargin below it. Tab and Shift+Tab scroll the control
// they reach into view; the scroll bar stands at the page's end edge (the
// left one in Arabic) and the column is mirrored in Arabic. With
// centerVertically a column shorter than the page stands in its middle.
// It fills its parent unless told otherwise (`anchors.fill: undefined`).
Flickable {
    id: page
    default property alias content: column.data
    property real maxContentWidth: 896
    property real sideMargin: 24
    property real topMargin: 32
    property real bottomMargin: 32
    property bool centerVertically: false
    property bool scrollBar: true
    property alias spacing: column.spacing
    // The column's objectName, for tests that find it.
    property alias columnObjectName: column.objectName
    // The column's width and height, for pages that lay out by them.
    readonly property real columnWidth: column.width
    readonly property real bodyHeight: column.implicitHeight

    anchors.fill: parent
    clip: true
    contentWidth: width
    contentHeight: centerVertically ? Math.max(height, bodyHeight + topMargin + bottomMargin)
                                    : bodyHeight + topMargin + bottomMargin
    boundsBehavior: Flickable.StopAtBounds
    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true
    TavFocusScroll.enabled: true
    T.ScrollBar.vertical: TavScrollBar {
        objectName: page.objectName !== "" ? page.objectName + "Bar" : ""
        visible: page.scrollBar
    }

    ColumnLayout {
        id: column
        x: page.sideMargin + Math.max(0, page.width - 2 * page.sideMargin - page.maxContentWidth) / 2
        y: page.centerVertically ? page.topMargin + (page.contentHeight - page.topMargin - page.bottomMargin - height) / 2
                                 : page.topMargin
        width: Math.max(0, Math.min(page.maxContentWidth, page.width - 2 * page.sideMargin))
        spacing: 0
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true
    }
}
