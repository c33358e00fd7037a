pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Testavia.Design
import Testavia.L10n

// The body of a page that scrolls a long list (rows made as they come into
// view): its rows, header and footer stand in one column, centred and at
// most maxContentWidth wide with at least sideMargin on each side; each
// places itself at columnX, columnWidth wide. Tab and Shift+Tab scroll the
// control they reach into view; the scroll bar stands at the page's end edge
// and the page is mirrored in Arabic. A list shown from its top stays at its
// top while its header grows.
ListView {
    id: list
    property real maxContentWidth: 896
    property real sideMargin: 24
    readonly property real columnX: sideMargin + Math.max(0, width - 2 * sideMargin - maxContentWidth) / 2
    readonly property real columnWidth: Math.max(0, Math.min(maxContentWidth, width - 2 * sideMargin))

    property bool pinnedTop: true
    onContentYChanged: pinnedTop = contentY - originY < 1
    onOriginYChanged: if (pinnedTop) contentY = originY

    anchors.fill: parent
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true
    TavFocusScroll.enabled: true
    ScrollBar.vertical: ScrollBar {}
}
