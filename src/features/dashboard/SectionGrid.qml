pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.Features.Search
import Testavia.L10n
import Testavia.Navigation

// The dashboard's classic section overview: a search field over the vault,
// the search results under it, and one card per section of the vault context
// with its fill, opening the section or its info dialog.
ColumnLayout {
    id: grid
    // The application's scopes, handed on to the search results.
    required property PageScopes scopes
    required property string locale
    // "personal" or "pelloryPro".
    property string vaultContext: "personal"
    // Entries per section id; a missing id counts 0.
    property var counts: ({})
    // The width the column count follows; the window's unless a host says otherwise.
    property real windowWidth: Window.width
    readonly property int columns: gridState.columnsFor(windowWidth)
    readonly property alias model: gridState

    objectName: "sectionGrid"
    spacing: 0
    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    SectionGridModel {
        id: gridState
        locale: grid.locale
        context: grid.vaultContext
        counts: grid.counts
        // A cleared query (close icon, a chosen result, another context) empties the field.
        onChanged: if (field.text !== query) field.text = query
    }

    function showInfo(sectionId) {
        return sectionInfo.show(sectionId);
    }

    SectionInfo {
        id: sectionInfo
        locale: grid.locale
        vaultContext: grid.vaultContext
    }

    Rectangle {
        id: searchBox
        objectName: "sectionSearchBox"
        Layout.fillWidth: true
        implicitHeight: 48
        radius: height / 2
        color: TavTheme.palette.inputFill
        border.width: 1
        border.color: field.activeFocus ? TavTheme.palette.gold : TavTheme.alpha(TavTheme.palette.borderActive, 0.4)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 8
            TavIcon {
                name: "search"
                size: 20
                color: TavTheme.palette.textSecondary
            }
            SearchField {
                id: field
                objectName: "sectionSearchField"
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: TavTheme.palette.text
                font.pixelSize: TavTheme.textTheme.body.size
                hint: L10n.tr.sectionSearchHint
                hintColor: TavTheme.palette.textMuted
                resultsPanel: panel
                onTextEdited: gridState.textEdited(text)
            }
            TavIconButton {
                objectName: "sectionSearchClear"
                visible: gridState.query !== ""
                implicitWidth: 32
                implicitHeight: 32
                iconName: "close"
                iconSize: 18
                tooltip: L10n.tr.sectionSearchClear
                onClicked: gridState.clearTapped()
            }
        }
    }

    SearchResultsPanel {
        id: panel
        scopes: grid.scopes
        Layout.fillWidth: true
        Layout.topMargin: visible ? 8 : 0
        query: gridState.query
        open: gridState.panelOpen
        scopeWord: gridState.scopeWord
        beforeNavigate: () => gridState.resultChosen()
        escapeAction: () => gridState.escaped()
    }

    Grid {
        id: cards
        objectName: "sectionCards"
        Layout.fillWidth: true
        Layout.topMargin: 16
        columns: grid.columns
        spacing: 12
        readonly property real cardWidth: (width - spacing * (columns - 1)) / columns
        // One card per place: a new count or a search changes what a card
        // shows, never the card itself, so nothing is made or drawn anew but
        // what changed.
        Repeater {
            model: gridState.cards
            SectionCard {}
        }
    }

    component SectionCard: Item {
        id: card
        required property string sectionId
        required property string iconName
        required property string label
        required property string descriptor
        required property string countText
        required property real progress
        required property string route
        required property bool dimmed
        required property bool highlighted
        objectName: "sectionCard_" + sectionId
        width: cards.cardWidth
        height: width / 1.45
        opacity: dimmed ? 0.25 : 1
        Accessible.name: label

        PremiumCard {
            anchors.fill: parent
            padding: 16
            clickable: true
            onClicked: Navigator.open(card.route)
            ColumnLayout {
                spacing: 0
                height: parent ? parent.height : 0
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 12
                    color: TavTheme.palette.goldTint
                    TavIcon {
                        anchors.centerIn: parent
                        name: card.iconName
                        size: 20
                        color: TavTheme.palette.gold
                    }
                }
                Item { Layout.fillHeight: true }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    TavLabel {
                        objectName: "sectionCardLabel"
                        Layout.fillWidth: true
                        text: card.label
                        textFormat: Text.PlainText
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.body.semibold
                        color: TavTheme.palette.text
                    }
                    TavIcon {
                        name: L10n.forwardChevron
                        size: 18
                        color: TavTheme.palette.textSecondary
                    }
                }
                TavLabel {
                    objectName: "sectionCardDescriptor"
                    Layout.topMargin: 2
                    Layout.fillWidth: true
                    text: card.descriptor
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.caption
                    color: TavTheme.palette.textSecondary
                }
                RowLayout {
                    Layout.topMargin: 8
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle {
                        objectName: "sectionCardBar"
                        Layout.fillWidth: true
                        implicitHeight: 6
                        radius: 3
                        color: TavTheme.alpha(TavTheme.palette.border, 0.5)
                        Rectangle {
                            objectName: "sectionCardBarFill"
                            anchors.left: parent.left
                            height: parent.height
                            width: parent.width * card.progress
                            radius: 3
                            color: TavTheme.palette.gold
                        }
                    }
                    TavLabel {
                        objectName: "sectionCardCount"
                        text: card.countText
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.caption
                        color: TavTheme.palette.textSecondary
                    }
                }
            }
        }
        Rectangle {
            objectName: "sectionCardHighlight"
            anchors.fill: parent
            visible: card.highlighted
            radius: 28
            color: "transparent"
            border.width: 2
            border.color: TavTheme.palette.gold
        }
        TavButtonBase {
            id: infoButton
            objectName: "sectionInfoButton_" + card.sectionId
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 10
            anchors.rightMargin: 10
            implicitWidth: 24
            implicitHeight: 24
            Accessible.name: L10n.tr.format("sectionInfoTooltip", { label: card.label })
            onClicked: grid.showInfo(card.sectionId)
            background: Rectangle {
                radius: width / 2
                color: infoButton.hovered ? TavTheme.palette.goldTint : "transparent"
            }
            contentItem: Item {
                TavIcon {
                    anchors.centerIn: parent
                    name: "info"
                    size: 18
                    color: TavTheme.palette.textSecondary
                }
            }
            TavToolTip {
                text: infoButton.Accessible.name
                visible: infoButton.hovered || infoButton.visualFocus
            }
        }
    }
}
