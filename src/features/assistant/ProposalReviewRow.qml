pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Assistant
import Testavia.L10n

// One proposal of the review sheet: its tick, the field's name with the
// "Sensitive" and "Check this" tags, the box with the value (masked for a
// sensitive field; its accessible name is the field's, never the value),
// the chips of a date that reads more than one way, and where it came from.
ColumnLayout {
    id: row
    required property int index
    required property string fieldKey
    required property string name
    required property bool sensitive
    required property bool needsReview
    required property bool ticked
    required property string text
    required property string alternatesLine
    required property var alternates
    required property string origin
    property ProposalReviewModel review

    objectName: "proposalRow_" + fieldKey
    spacing: 8

    component Tag: Rectangle {
        property alias label: tagText.text
        property color tone: TavTheme.palette.textSecondary
        implicitWidth: tagText.implicitWidth + 16
        implicitHeight: tagText.implicitHeight + 6
        radius: height / 2
        color: TavTheme.alpha(tone, 0.12)
        border.width: 1
        border.color: TavTheme.alpha(tone, 0.5)
        TavLabel {
            id: tagText
            anchors.centerIn: parent
            textStyle: TavTheme.textTheme.labelSmall
            color: parent.tone
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        TavCheckBox {
            objectName: "proposalTick_" + row.fieldKey
            text: row.name
            labelShown: false
            checked: row.ticked
            onFlipped: on => row.review.setTicked(row.index, on)
        }
        TavLabel {
            objectName: "proposalName_" + row.fieldKey
            Layout.fillWidth: true
            text: row.name
            textStyle: TavTheme.textTheme.titleSmall
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Tag {
            objectName: "proposalSensitive_" + row.fieldKey
            visible: row.sensitive
            label: L10n.tr.proposalReviewSensitive
            tone: TavTheme.palette.danger
        }
        Tag {
            objectName: "proposalCheck_" + row.fieldKey
            visible: row.needsReview
            label: L10n.tr.proposalReviewCheck
            tone: TavTheme.palette.gold
        }
    }
    TavTextInput {
        objectName: "proposalBox_" + row.fieldKey
        Layout.fillWidth: true
        text: row.text
        echoMode: row.sensitive ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        accessibleName: row.name
        onTextEdited: row.review.setText(row.index, text)
    }
    TavLabel {
        objectName: "proposalAlternates_" + row.fieldKey
        visible: row.alternates.length > 0
        Layout.fillWidth: true
        text: row.alternatesLine
        color: TavTheme.palette.textSecondary
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Flow {
        visible: row.alternates.length > 0
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: row.alternates
            TavButtonBase {
                id: chip
                required property var modelData
                required property int index
                readonly property bool chosen: row.text === modelData.value
                objectName: "proposalChip_" + row.fieldKey + "_" + index
                text: modelData.label
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                implicitWidth: chipText.implicitWidth + leftPadding + rightPadding
                implicitHeight: chipText.implicitHeight + topPadding + bottomPadding
                Accessible.role: Accessible.RadioButton
                Accessible.checkable: true
                Accessible.checked: chosen
                onClicked: if (!chosen) row.review.chooseAlternate(row.index, index)
                background: Rectangle {
                    radius: height / 2
                    color: chip.chosen ? TavTheme.palette.goldTint : TavTheme.palette.inputFill
                    border.width: 1
                    border.color: chip.chosen ? TavTheme.palette.gold : TavTheme.palette.border
                }
                contentItem: TavLabel {
                    id: chipText
                    text: chip.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textStyle: TavTheme.textTheme.small
                    color: chip.chosen ? TavTheme.palette.goldSecondary : TavTheme.palette.textSecondary
                }
            }
        }
    }
    TavLabel {
        objectName: "proposalOrigin_" + row.fieldKey
        Layout.fillWidth: true
        text: row.origin
        textStyle: TavTheme.textTheme.bodySmall
        color: TavTheme.palette.textMuted
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
