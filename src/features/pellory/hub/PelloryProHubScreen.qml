pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The business vault's entry page: its header, then a tile per business
// section that opens the first step of the section's wizard. The tiles, their
// texts and the grid are the PelloryHubPage's; this file only lays them out.
Item {
    id: screen
    objectName: "pelloryHubScreen"
    required property string locale
    readonly property var pal: TavTheme.palette

    PelloryHubPage {
        id: hub
        objectName: "pelloryHubState"
        locale: screen.locale
        windowWidth: screen.Window.width
    }

    TavScrollPage {
        id: flick
        objectName: "pelloryHubScroll"
        maxContentWidth: 952
        topMargin: 48
        bottomMargin: 48
        spacing: 32

        RowLayout {
            objectName: "pelloryHubHeader"
            Layout.fillWidth: true
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 56
                implicitHeight: 56
                radius: 16
                color: screen.pal.goldTint
                border.width: 1
                border.color: TavTheme.alpha(screen.pal.gold, 0.35)
                TavIcon {
                    anchors.centerIn: parent
                    name: "apartment"
                    size: 28
                    color: screen.pal.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                TavLabel {
                    objectName: "pelloryHubTitle"
                    Layout.fillWidth: true
                    text: L10n.tr.pelloryHubTitle
                    textStyle: TavTheme.textTheme.headlineSmall.bold
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TavLabel {
                    objectName: "pelloryHubSubtitle"
                    Layout.fillWidth: true
                    text: L10n.tr.pelloryHubSubtitle
                    textStyle: TavTheme.textTheme.body.relaxed
                    color: screen.pal.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        GridLayout {
            id: grid
            objectName: "pelloryHubGrid"
            readonly property real tileWidth: (flick.columnWidth - grid.columnSpacing * (grid.columns - 1)) / grid.columns
            Layout.fillWidth: true
            columns: hub.columns
            columnSpacing: 16
            rowSpacing: 16

            Repeater {
                model: hub.tiles
                PremiumCard {
                    id: tile
                    required property string slug
                    required property string label
                    required property string description
                    required property string icon
                    required property string route
                    objectName: "pelloryHubTile-" + slug
                    Layout.preferredWidth: grid.tileWidth
                    Layout.preferredHeight: grid.tileWidth / hub.tileAspect
                    padding: 20
                    clickable: true
                    Accessible.name: tile.label + ". " + tile.description
                    onClicked: Navigator.open(tile.route)

                    RowLayout {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        Rectangle {
                            implicitWidth: 48
                            implicitHeight: 48
                            radius: 14
                            color: screen.pal.goldTint
                            TavIcon {
                                objectName: "pelloryHubTileIcon"
                                anchors.centerIn: parent
                                name: tile.icon
                                size: 24
                                color: screen.pal.gold
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            TavLabel {
                                objectName: "pelloryHubTileLabel"
                                Layout.fillWidth: true
                                text: tile.label
                                textStyle: TavTheme.textTheme.subtitle.semibold
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            TavLabel {
                                objectName: "pelloryHubTileDescription"
                                Layout.fillWidth: true
                                text: tile.description
                                textStyle: TavTheme.textTheme.note
                                color: screen.pal.textSecondary
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        TavIcon {
                            objectName: "pelloryHubTileChevron"
                            // Points the way the text reads.
                            name: L10n.rtl ? "chevron_left" : "chevron_right"
                            size: 22
                            color: screen.pal.textSecondary
                        }
                    }
                }
            }
        }
    }
}
