pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n

// An entry-references field: links to the store's records of the field's
// section, as removable chips; links whose record is gone as orphan chips;
// and a picker of the section's records not linked yet. It follows the form
// and the record list, nothing else.
ColumnLayout {
    id: root
    property FieldBinding binding
    property EntryRecordList records: null

    spacing: 0

    EntryRefsModel {
        id: refs
        form: root.binding.form
        fieldKey: root.binding.fieldKey
        sectionId: root.binding.refSectionId
        records: root.records
    }

    TavLabel {
        text: root.binding.label.toUpperCase()
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        bottomPadding: 6
        textStyle: TavTheme.textTheme.caption.semibold
        font.letterSpacing: L10n.rtl ? 0 : 1.2
        color: TavTheme.palette.gold
        Layout.fillWidth: true
    }
    FieldInputBox {
        objectName: "field-" + root.binding.fieldKey + "-refs"
        Layout.fillWidth: true
        implicitHeight: Math.max(44, chips.implicitHeight + 20)

        Flow {
            id: chips
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 8

            TavLabel {
                objectName: "entry-ref-none"
                visible: refs.showsNone
                height: addButton.height
                text: L10n.tr.entryRefsNoneSelected
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textMuted
            }
            Repeater {
                model: refs.linked
                RefChip {
                    id: linkedChip
                    required property string entryId
                    required property string title
                    objectName: "entry-ref-chip-" + linkedChip.entryId
                    refId: linkedChip.entryId
                    label: linkedChip.title
                    fill: TavTheme.alpha(TavTheme.palette.gold, 0.24)
                    textColor: TavTheme.palette.text
                }
            }
            Repeater {
                model: refs.orphans
                RefChip {
                    id: orphan
                    required property string entryId
                    required property string title
                    objectName: "entry-ref-orphan-" + orphan.entryId
                    refId: orphan.entryId
                    label: orphan.title
                    fill: TavTheme.palette.card
                    outline: TavTheme.palette.border
                    textColor: TavTheme.palette.textSecondary
                    Accessible.description: L10n.tr.entryRefsOrphanTooltip
                    HoverHandler {
                        id: orphanHover
                    }
                    TavToolTip {
                        objectName: "entry-ref-orphan-tip-" + orphan.entryId
                        text: L10n.tr.entryRefsOrphanTooltip
                        visible: orphanHover.hovered
                    }
                }
            }
            TavButtonBase {
                id: addButton
                objectName: "entry-ref-add"
                enabled: refs.addEnabled
                opacity: enabled ? 1 : 0.5
                leftPadding: 10
                rightPadding: 12
                topPadding: 5
                bottomPadding: 5
                text: refs.addReadsAdd ? L10n.tr.fieldAdd : L10n.tr.entryRefsNoneAvailable
                Accessible.name: root.binding.label + ": " + text
                implicitWidth: addContent.implicitWidth + leftPadding + rightPadding
                implicitHeight: addContent.implicitHeight + topPadding + bottomPadding
                onClicked: refs.toggleOpen()
                background: Rectangle {
                    radius: height / 2
                    color: addButton.hovered && addButton.enabled ? TavTheme.palette.goldTint : "transparent"
                    border.width: 1
                    border.color: TavTheme.palette.border
                }
                contentItem: TavButtonContent {
                    id: addContent
                    iconName: "add"
                    iconSize: 14
                    iconColor: TavTheme.palette.gold
                    gap: 4
                    label: addButton.text
                    labelSize: 12
                    labelWeight: Font.Medium
                    labelColor: TavTheme.palette.textSecondary
                }
            }
        }
    }
    Rectangle {
        objectName: "entry-ref-picker"
        visible: refs.pickerShown
        Layout.fillWidth: true
        Layout.topMargin: 8
        implicitHeight: Math.min(192, list.contentHeight + 16)
        radius: 8
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.border

        ListView {
            id: list
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            model: refs.pickerShown ? refs.available : null
            boundsBehavior: Flickable.StopAtBounds
            delegate: TavButtonBase {
                id: pickRow
                required property string entryId
                required property string title
                objectName: "entry-ref-pick-" + pickRow.entryId
                width: ListView.view.width
                implicitHeight: 40
                leftPadding: 8
                rightPadding: 8
                focusRadius: 6
                text: pickRow.title
                onClicked: refs.pick(pickRow.entryId)
                background: Rectangle {
                    radius: 6
                    color: pickRow.hovered ? TavTheme.palette.goldTint : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 8
                    TavLabel {
                        text: pickRow.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textStyle: TavTheme.textTheme.body
                        color: TavTheme.palette.text
                        Layout.fillWidth: true
                    }
                    TavIcon {
                        name: "add"
                        size: 14
                        color: TavTheme.palette.gold
                    }
                }
            }
        }
    }
    FieldHelp {
        binding: root.binding
        Layout.fillWidth: true
        topPadding: 6
    }

    // A linked or orphan chip: its label and a close control that unlinks the id.
    component RefChip: Rectangle {
        id: chip
        property string refId
        property string label
        property color fill
        property color outline: "transparent"
        property color textColor

        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: Math.max(28, chipRow.implicitHeight + 8)
        radius: height / 2
        color: fill
        border.width: outline.a > 0 ? 1 : 0
        border.color: outline
        Accessible.role: Accessible.StaticText
        Accessible.name: label

        RowLayout {
            id: chipRow
            anchors.centerIn: parent
            spacing: 4
            TavLabel {
                text: chip.label
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small.medium
                color: chip.textColor
            }
            TavIconButton {
                objectName: "entry-ref-remove-" + chip.refId
                implicitWidth: 20
                implicitHeight: 20
                focusOffset: 1
                iconName: "close"
                iconSize: 12
                iconColor: TavTheme.alpha(chip.textColor, 0.7)
                tooltip: L10n.tr.fieldRemove
                onClicked: refs.toggle(chip.refId)
            }
        }
    }
}
