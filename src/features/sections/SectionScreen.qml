// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design
import Testavia.Features.Sections
import Testavia.L10n
import Testavia.Navigation

// The page of one vault section: its header, the inline add form and its
// entries, newest change first. An entry opens in the editor; its menu
// deletes it after a confirmation.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    required property string sectionId

    objectName: "sectionScreen"
    // A page on its way out builds no more rows.
    Component.onDestruction: list.model = null

    SectionScreenModel {
        id: sectionModel
        scopes: screen.scopes
        sectionId: screen.sectionId
        locale: screen.locale
    }

    // A rounded row that turns its border gold under the pointer and opens
    // what it stands for on a tap.
    component HoverRow: TavButtonBase {
        id: row
        focusRadius: 16
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        background: Rectangle {
            radius: 16
            color: TavTheme.palette.surfaceRaised
            border.width: 1
            border.color: row.hovered ? TavTheme.palette.gold : TavTheme.palette.borderSubtle
            Behavior on color { ColorAnimation { duration: TavTheme.duration(160) } }
            Behavior on border.color { ColorAnimation { duration: TavTheme.duration(160) } }
        }
    }

    component EntryCard: HoverRow {
        id: card
        required property int index
        required property string entryId
        required property string title
        required property string subtitle
        required property int attachmentCount

        objectName: "sectionEntryCard"
        width: list.columnWidth
        x: list.columnX
        text: title
        onClicked: Navigator.open(sectionModel.editorPath(index))

        contentItem: RowLayout {
            spacing: 16
            Rectangle {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 12
                color: TavTheme.alpha(TavTheme.palette.gold, 0.12)
                TavIcon {
                    anchors.centerIn: parent
                    name: sectionModel.icon
                    size: 20
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                id: lines
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "sectionEntryTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.body.semibold
                    color: TavTheme.palette.text
                }
                Row {
                    Layout.fillWidth: true
                    TavLabel {
                        objectName: "sectionEntrySubtitle"
                        // The column's width is the card's; the clip and its count
                        // keep their place after the cut.
                        width: Math.min(implicitWidth, Math.max(0, lines.width - (clip.visible ? clip.width + count.implicitWidth : 0)))
                        text: card.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.small
                        color: TavTheme.palette.textSecondary
                    }
                    TavIcon {
                        id: clip
                        anchors.verticalCenter: parent.verticalCenter
                        visible: card.attachmentCount > 0
                        name: "attach_file"
                        size: 12
                    }
                    TavLabel {
                        id: count
                        objectName: "sectionEntryAttachments"
                        visible: card.attachmentCount > 0
                        text: " " + card.attachmentCount
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.caption
                        color: TavTheme.palette.textSecondary
                    }
                }
            }
            TavIconButton {
                id: more
                objectName: "sectionEntryMenu"
                iconName: "more_vert"
                tooltip: L10n.tr.sectionEntryMenu
                onClicked: menu.opened ? menu.close() : menu.open()

                Menu {
                    id: menu
                    y: more.height
                    x: more.mirrored ? 0 : more.width - width
                    width: 180
                    Material.background: TavTheme.palette.surfaceRaised
                    Material.foreground: TavTheme.palette.text

                    MenuItem {
                        objectName: "sectionEntryDelete"
                        implicitHeight: 48
                        text: L10n.tr.sectionEntryDelete
                        onTriggered: sectionModel.requestDelete(screen, card.index)
                        contentItem: RowLayout {
                            spacing: 12
                            TavIcon {
                                name: "delete"
                                size: 20
                                color: TavTheme.palette.danger
                            }
                            TavLabel {
                                Layout.fillWidth: true
                                text: L10n.tr.sectionEntryDelete
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                textStyle: TavTheme.textTheme.body
                                color: TavTheme.palette.danger
                            }
                        }
                    }
                }
            }
            TavIcon {
                name: screen.LayoutMirroring.enabled ? "chevron_left" : "chevron_right"
                size: 20
                color: TavTheme.palette.gold
            }
        }
    }

    TavScrollList {
        id: list
        objectName: "sectionList"
        maxContentWidth: 848
        spacing: 12
        reuseItems: true
        model: sectionModel.status === SectionScreenModel.Ready ? sectionModel.entries : null
        delegate: EntryCard {}

        header: Item {
            width: list.width
            implicitHeight: top.implicitHeight + 24 + 24

            ColumnLayout {
                id: top
                x: list.columnX
                y: 24
                width: list.columnWidth
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        TavLabel {
                            objectName: "sectionTitle"
                            Layout.fillWidth: true
                            textStyle: TavTheme.textTheme.headlineMedium
                            text: sectionModel.title
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            objectName: "sectionSubtitle"
                            visible: sectionModel.inCatalogue
                            Layout.fillWidth: true
                            textStyle: TavTheme.textTheme.bodyMedium
                            text: sectionModel.subtitle
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    GoldCtaButton {
                        objectName: "sectionAddNew"
                        visible: sectionModel.canAddNew
                        Layout.alignment: Qt.AlignTop
                        iconName: "add"
                        label: L10n.tr.sectionAddNew
                        onClicked: Navigator.open(sectionModel.newEntryPath)
                    }
                }
                GoldDivider {
                    Layout.fillWidth: true
                    topMargin: 24
                    bottomMargin: 24
                }
                SectionEntryForm {
                    Layout.fillWidth: true
                    scopes: screen.scopes
                    sectionId: screen.sectionId
                }
                TavLabel {
                    objectName: "sectionSkipped"
                    visible: sectionModel.status === SectionScreenModel.Ready && sectionModel.skipped > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    text: L10n.tr.plural("sectionSkippedEntries", sectionModel.skipped)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.textSecondary
                }
                BusyIndicator {
                    objectName: "sectionLoading"
                    visible: sectionModel.status === SectionScreenModel.Loading
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 24 + 48
                    Layout.bottomMargin: 48
                    Material.accent: TavTheme.palette.gold
                }
                TavLabel {
                    objectName: "sectionError"
                    visible: sectionModel.status === SectionScreenModel.Failed
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 24 + 48
                    Layout.bottomMargin: 48
                    text: L10n.tr.sectionError
                }
                TavEmptyMessage {
                    objectName: "sectionEmptyState"
                    visible: sectionModel.status === SectionScreenModel.Ready && sectionModel.entries.count === 0
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    title: L10n.tr.sectionEmptyTitle
                    body: L10n.tr.sectionEmptyBody
                    actionName: "sectionEmptyAddNew"
                    actionLabel: sectionModel.canAddNew ? L10n.tr.sectionAddNew : ""
                    onActivated: Navigator.open(sectionModel.newEntryPath)
                }
            }
        }
        footer: Item {
            width: list.width
            height: 24
        }
    }
}
