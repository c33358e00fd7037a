pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Search
import Testavia.L10n
import Testavia.Navigation

// The search results under a dashboard's search field. The host gives its
// scopes, its query, whether the panel may open, the scope word ("personal"
// or "business") and two actions: one run just before a result is opened and
// one run on Escape. The host's field forwards its keys to handleKey.
Rectangle {
    id: panel
    // The application's scopes, handed on by the host.
    required property PageScopes scopes
    property string query
    property bool open: false
    property string scopeWord: "personal"
    property var beforeNavigate: null
    property var escapeAction: null
    readonly property alias model: searchState

    objectName: "searchResultsPanel"
    visible: searchState.shown
    implicitHeight: visible ? body.implicitHeight + 24 : 0
    radius: 18
    color: TavTheme.palette.surfaceRaised
    border.width: 1
    border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)

    SearchResultsModel {
        id: searchState
        scopes: panel.scopes
        query: panel.query
        open: panel.open
        vaultContext: panel.scopeWord
    }

    function openAt(index) {
        const path = searchState.pathAt(index);
        if (path === "")
            return false;
        if (typeof beforeNavigate === "function")
            beforeNavigate();
        Navigator.open(path);
        return true;
    }

    // The row the keys chose, scrolled into the list and the list's page. The
    // pointer's choice scrolls nothing: the row is under the pointer already.
    function showSelected() {
        list.positionViewAtIndex(searchState.selectedIndex, ListView.Contain);
        if (list.currentItem)
            list.currentItem.TavFocusScroll.bringIntoView();
    }

    // Arrow Down and Up move the selection, Enter opens it when there is a
    // result, Escape runs the host's action; other keys pass on.
    function handleKey(event) {
        if (!searchState.shown)
            return false;
        switch (event.key) {
        case Qt.Key_Down:
            searchState.moveDown();
            showSelected();
            return true;
        case Qt.Key_Up:
            searchState.moveUp();
            showSelected();
            return true;
        case Qt.Key_Return:
        case Qt.Key_Enter:
            return searchState.count > 0 && openAt(searchState.selectedIndex);
        case Qt.Key_Escape:
            if (typeof escapeAction === "function")
                escapeAction();
            return true;
        }
        return false;
    }

    // A pill reached by Tab takes the focus; a click leaves it in the host's
    // field, so the arrows keep moving the selection.
    component ScopePill: TavButtonBase {
        id: pill
        property string label
        property bool selected
        focusPolicy: Qt.TabFocus
        implicitWidth: pillText.implicitWidth + 20
        implicitHeight: 26
        text: label
        background: Rectangle {
            radius: height / 2
            color: pill.selected ? TavTheme.palette.goldTint : "transparent"
            border.width: 1
            border.color: pill.selected ? TavTheme.palette.gold : TavTheme.palette.border
        }
        contentItem: TavLabel {
            id: pillText
            text: pill.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textStyle: TavTheme.textTheme.small.medium
            color: pill.selected ? TavTheme.palette.goldPale : TavTheme.palette.textSecondary
        }
    }

    // One line of plain text with the query's words in the accent colour on
    // the accent colour at 25 %: the text is laid out in pieces, each taking
    // the room left after those before it, so the piece that reaches the edge
    // ends with an ellipsis and those after it take none.
    component HighlightedLine: Item {
        id: line
        property string text
        property var textStyle: TavTheme.textTheme.body
        property color textColor
        readonly property var segments: searchState.highlightSegments(text)
        readonly property bool rtlText: searchState.rightToLeft(text)
        readonly property real blockWidth: Math.min(metrics.advanceWidth(text), width)
        readonly property real blockX: L10n.rtl ? width - blockWidth : 0
        implicitHeight: metrics.height
        clip: true
        // One measure for every piece: the width of the text before it.
        FontMetrics {
            id: metrics
            font.pixelSize: line.textStyle.size
            font.weight: line.textStyle.weight
        }
        Repeater {
            model: line.segments
            delegate: TavLabel {
                id: piece
                required property var modelData
                required property int index
                readonly property bool hit: modelData.hit
                readonly property real before: metrics.advanceWidth(
                    line.segments.slice(0, index).map(s => s.text).join(""))
                readonly property real room: Math.max(0, line.width - before)
                objectName: "searchHighlightPiece"
                text: modelData.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                textStyle: line.textStyle
                color: hit ? TavTheme.palette.gold : line.textColor
                width: Math.min(implicitWidth, room)
                visible: room > 0
                x: line.rtlText ? line.blockX + line.blockWidth - before - width : line.blockX + before
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    visible: piece.hit
                    radius: 3
                    color: TavTheme.alpha(TavTheme.palette.gold, 0.25)
                }
            }
        }
    }

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Flow {
            // Its width is the panel's, never its own lines': a count that
            // wraps changes only its height.
            Layout.preferredWidth: body.width
            Layout.preferredHeight: implicitHeight
            spacing: 8
            TavLabel {
                height: 26
                verticalAlignment: Text.AlignVCenter
                text: L10n.tr.searchAcrossLabel
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textSecondary
            }
            ScopePill {
                objectName: "searchScopeCurrent"
                label: panel.scopeWord === "business" ? L10n.tr.searchScopeThisBusiness : L10n.tr.searchScopePersonal
                selected: !searchState.allVaults
                onClicked: searchState.allVaults = false
            }
            ScopePill {
                objectName: "searchScopeAll"
                label: L10n.tr.searchScopeAllVaults
                selected: searchState.allVaults
                onClicked: searchState.allVaults = true
            }
            TavLabel {
                objectName: "searchResultsCount"
                visible: searchState.total > 0
                height: 26
                verticalAlignment: Text.AlignVCenter
                text: searchState.total === 1
                      ? L10n.tr.format("searchResultsCountOne", { query: searchState.settledQuery.trim() })
                      : L10n.tr.format("searchResultsCountMany", { count: searchState.total, query: searchState.settledQuery.trim() })
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textMuted
            }
        }

        ColumnLayout {
            objectName: "searchEmptyState"
            visible: searchState.count === 0
            Layout.fillWidth: true
            spacing: 4
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.format("searchEmptyNoMatches", { query: searchState.settledQuery.trim() })
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.body.medium
                color: TavTheme.palette.text
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.searchEmptyHint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textSecondary
            }
        }

        ListView {
            id: list
            objectName: "searchResultsList"
            visible: searchState.count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(480, contentHeight)
            clip: true
            interactive: contentHeight > height
            // Rows are refilled in place by a new answer, not built again.
            model: searchState.rows
            cacheBuffer: 0
            currentIndex: searchState.selectedIndex
            delegate: Rectangle {
                id: row
                required property int index
                required property string icon
                required property string title
                required property string subtitle
                required property string breadcrumb
                required property string actionLabel
                readonly property bool selected: index === searchState.selectedIndex
                objectName: "searchResultRow"
                width: ListView.view.width
                implicitHeight: rowLayout.implicitHeight + 16
                radius: 12
                color: selected ? TavTheme.palette.goldTint : "transparent"
                HoverHandler { onHoveredChanged: if (hovered) searchState.selectedIndex = row.index }
                TapHandler { onTapped: panel.openAt(row.index) }
                RowLayout {
                    id: rowLayout
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 10
                    TavIcon {
                        name: row.icon
                        size: 18
                        color: row.selected ? TavTheme.palette.gold : TavTheme.palette.textSecondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        HighlightedLine {
                            objectName: "searchResultTitle"
                            Layout.fillWidth: true
                            text: row.title
                            textStyle: TavTheme.textTheme.body
                            textColor: TavTheme.palette.text
                        }
                        HighlightedLine {
                            objectName: "searchResultSubtitle"
                            Layout.fillWidth: true
                            visible: row.subtitle !== ""
                            text: row.subtitle
                            textStyle: TavTheme.textTheme.small
                            textColor: TavTheme.palette.textSecondary
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            visible: row.breadcrumb !== ""
                            text: row.breadcrumb
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            textStyle: TavTheme.textTheme.micro
                            font.letterSpacing: L10n.rtl ? 0 : 0.6
                            color: TavTheme.palette.textMuted
                        }
                    }
                    Rectangle {
                        implicitWidth: action.implicitWidth + 16
                        implicitHeight: 22
                        radius: height / 2
                        color: "transparent"
                        border.width: 1
                        border.color: row.selected ? TavTheme.palette.gold : TavTheme.palette.border
                        TavLabel {
                            id: action
                            anchors.centerIn: parent
                            text: row.actionLabel + " " + L10n.forwardArrow
                            textFormat: Text.PlainText
                            textStyle: TavTheme.textTheme.caption
                            color: row.selected ? TavTheme.palette.gold : TavTheme.palette.textSecondary
                        }
                    }
                    TavIcon {
                        name: L10n.forwardChevron
                        size: 18
                        color: row.selected ? TavTheme.palette.gold : TavTheme.palette.textSecondary
                        opacity: row.selected ? 1 : 0.5
                    }
                }
            }
        }
        TavLabel {
            objectName: "searchResultsRefine"
            visible: searchState.count > 0 && searchState.count < searchState.total
            Layout.fillWidth: true
            text: L10n.tr.format("searchResultsRefine", { shown: searchState.count, total: searchState.total })
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.caption
            color: TavTheme.palette.textMuted
        }
    }
}
