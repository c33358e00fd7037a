pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design
import Testavia.Features.LegacyPreview
import Testavia.L10n
import Testavia.Navigation

// The personal vault as a beneficiary would receive it after a verified
// release: the delivered entries by section, the restricted ones marked, the
// ones to be destroyed only counted. Nothing here can be pressed or changed.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "legacyPreviewScreen"

    LegacyPreviewModel {
        id: preview
        scopes: screen.scopes
    }

    readonly property color amber: "#E0A53C"

    component SimulationBanner: Rectangle {
        objectName: "legacyPreviewBanner"
        implicitHeight: bannerRow.implicitHeight + 40
        radius: 20
        color: TavTheme.alpha(TavTheme.palette.gold, 0.06)
        border.width: 2
        border.color: TavTheme.palette.gold

        RowLayout {
            id: bannerRow
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 12
                color: TavTheme.alpha(TavTheme.palette.gold, 0.16)
                TavIcon {
                    anchors.centerIn: parent
                    name: "theater_comedy"
                    size: 22
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                TavLabel {
                    objectName: "legacyPreviewBannerTitle"
                    Layout.fillWidth: true
                    text: L10n.tr.legacyPreviewSimulationTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.subtitle.bold
                    color: TavTheme.palette.text
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.legacyPreviewSimulationBody
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.body
                    lineHeight: 1.3
                    color: TavTheme.palette.textSecondary
                }
                TavLabel {
                    Layout.fillWidth: true
                    objectName: "legacyPreviewSimulationNote"
                    text: preview.assigned ? L10n.tr.legacyPreviewAssignedNote : L10n.tr.legacyPreviewSimulationNote
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.small
                    font.italic: true
                    color: TavTheme.palette.textMuted
                }
            }
        }
    }

    component RestrictedChip: Rectangle {
        objectName: "legacyPreviewRestricted"
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: chipRow.implicitHeight + 8
        radius: height / 2
        color: TavTheme.alpha(screen.amber, 0.10)
        border.width: 1
        border.color: TavTheme.alpha(screen.amber, 0.40)
        RowLayout {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            TavIcon {
                name: "lock"
                size: 14
                color: screen.amber
            }
            TavLabel {
                text: L10n.tr.legacyPreviewRestricted
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small.medium
                color: screen.amber
            }
        }
    }

    component ReceivedEntryRow: Rectangle {
        id: row
        required property var entry
        objectName: "legacyPreviewEntry"
        implicitHeight: entryRow.implicitHeight + 24
        radius: 16
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.borderSubtle

        RowLayout {
            id: entryRow
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 16
            Rectangle {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 12
                color: TavTheme.alpha(TavTheme.palette.gold, 0.12)
                TavIcon {
                    anchors.centerIn: parent
                    name: row.entry.icon
                    size: 20
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "legacyPreviewEntryTitle"
                    Layout.fillWidth: true
                    text: row.entry.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.body.semibold
                    color: TavTheme.palette.text
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    TavLabel {
                        objectName: "legacyPreviewEntrySubtitle"
                        Layout.maximumWidth: parent.width - (row.entry.attachments > 0 ? clip.width + clipCount.implicitWidth : 0)
                        text: row.entry.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.small
                        color: TavTheme.palette.textSecondary
                    }
                    TavIcon {
                        id: clip
                        visible: row.entry.attachments > 0
                        name: "attach_file"
                        size: 12
                    }
                    TavLabel {
                        id: clipCount
                        objectName: "legacyPreviewEntryAttachments"
                        visible: row.entry.attachments > 0
                        text: " " + row.entry.attachments
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.caption
                        color: TavTheme.palette.textSecondary
                    }
                    Item { Layout.fillWidth: true }
                }
            }
            RestrictedChip {
                visible: row.entry.restricted
            }
        }
    }

    component SectionGroup: ColumnLayout {
        id: group
        required property string title
        required property string icon
        required property int count
        required property var entries
        objectName: "legacyPreviewSection"
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            TavIcon {
                name: group.icon
                size: 20
                color: TavTheme.palette.gold
            }
            TavLabel {
                objectName: "legacyPreviewSectionTitle"
                Layout.fillWidth: true
                text: group.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.note.semibold
                font.letterSpacing: 1.04
                color: TavTheme.palette.text
            }
            TavLabel {
                objectName: "legacyPreviewSectionCount"
                text: L10n.tr.legacyPreviewSectionCount(group.count)
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textMuted
            }
        }
        Repeater {
            model: group.entries
            ReceivedEntryRow {
                required property var modelData
                Layout.fillWidth: true
                entry: modelData
            }
        }
    }

    TavPageStatus {
        loadingObjectName: "legacyPreviewLoading"
        errorObjectName: "legacyPreviewError"
        loading: preview.status === LegacyPreviewModel.Loading
        failed: preview.status === LegacyPreviewModel.Failed
        errorText: L10n.tr.legacyPreviewError
    }

    TavScrollPage {
        id: flick
        objectName: "legacyPreviewList"
        visible: preview.status === LegacyPreviewModel.Ready
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48

        TavLabel {
            objectName: "legacyPreviewTitle"
            Layout.fillWidth: true
            textStyle: TavTheme.textTheme.headlineSmall
            text: L10n.tr.legacyPreviewTitle
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            Layout.fillWidth: true
            Layout.topMargin: 8
            textStyle: TavTheme.textTheme.bodyMedium
            color: TavTheme.palette.textSecondary
            text: L10n.tr.legacyPreviewIntro
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.3
        }
        SimulationBanner {
            Layout.fillWidth: true
            Layout.topMargin: 24
        }
        Repeater {
            model: preview.sections
            SectionGroup {
                Layout.fillWidth: true
                Layout.topMargin: 24
            }
        }
        TavEmptyMessage {
            objectName: "legacyPreviewEmpty"
            visible: preview.sections.count === 0
            Layout.fillWidth: true
            Layout.topMargin: 24
            title: L10n.tr.legacyPreviewEmptyTitle
            body: L10n.tr.legacyPreviewEmptyBody
        }
        RowLayout {
            objectName: "legacyPreviewDestroyed"
            visible: preview.destroyedCount > 0
            Layout.fillWidth: true
            Layout.topMargin: 24
            spacing: 8
            TavIcon {
                Layout.alignment: Qt.AlignTop
                name: "delete_outline"
                size: 16
                color: TavTheme.palette.textMuted
            }
            TavLabel {
                objectName: "legacyPreviewDestroyedNote"
                Layout.fillWidth: true
                text: L10n.tr.legacyPreviewDestroyedNote(preview.destroyedCount)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.small
                font.italic: true
                color: TavTheme.palette.textMuted
            }
        }
    }
}
