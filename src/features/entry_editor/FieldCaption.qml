// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n

// The label row of a field control: the label in capitals, "*" in the error
// colour when the field is required, a lock when it is sensitive, and the
// "From your profile" chip on every field the identity profile fills,
// whatever the field holds.
Flow {
    id: root
    property FieldBinding binding

    spacing: 6
    bottomPadding: 6

    TavFieldLabel {
        id: label
        objectName: "field-" + root.binding.fieldKey + "-label"
        caption: root.binding.label
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        bottomPadding: 0
        // As wide as the label on one line, wrapping only when the row is narrower.
        width: Math.min(Math.ceil(oneLine.advanceWidth) + 2, root.width)
        font.weight: Font.DemiBold
        // Tracking pulls joined scripts apart; Arabic labels keep their natural spacing.
        font.letterSpacing: L10n.rtl ? 0 : 1.2
        color: TavTheme.palette.goldSecondary

        TextMetrics {
            id: oneLine
            font: label.font
            text: label.text
        }
    }
    TavLabel {
        objectName: "field-" + root.binding.fieldKey + "-required"
        visible: root.binding.required
        text: "*"
        textFormat: Text.PlainText
        textStyle: TavTheme.textTheme.caption.semibold
        color: TavTheme.palette.danger
    }
    TavIcon {
        objectName: "field-" + root.binding.fieldKey + "-lock"
        visible: root.binding.sensitive
        name: "lock"
        size: 12
        color: TavTheme.palette.gold
    }
    // Most fields are not filled from the profile: the chip's contents and
    // tooltip are only made for those that are.
    Rectangle {
        id: chip
        objectName: "field-" + root.binding.fieldKey + "-profile"
        visible: root.binding.fromProfile
        width: chipContent.implicitWidth + 12
        height: chipContent.implicitHeight + 4
        radius: height / 2
        color: TavTheme.palette.goldTint
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
        Accessible.role: Accessible.StaticText
        Accessible.name: L10n.tr.fieldFromProfile
        Accessible.description: L10n.tr.fieldFromProfileTooltip

        HoverHandler {
            id: chipHover
        }
        Loader {
            id: chipContent
            anchors.fill: parent
            active: chip.visible
            sourceComponent: Item {
                implicitWidth: chipRow.implicitWidth
                implicitHeight: chipRow.implicitHeight

                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4
                    TavIcon {
                        name: "auto_awesome"
                        size: 11
                        color: TavTheme.palette.gold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    TavLabel {
                        text: L10n.tr.fieldFromProfile
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.micro.medium
                        color: TavTheme.palette.goldSecondary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                TavToolTip {
                    objectName: "field-" + root.binding.fieldKey + "-profileTip"
                    text: L10n.tr.fieldFromProfileTooltip
                    visible: chipHover.hovered
                    width: Math.min(implicitWidth, 320)
                    contentItem: TavLabel {
                        text: L10n.tr.fieldFromProfileTooltip
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        textStyle: TavTheme.textTheme.small
                        color: TavTheme.palette.text
                    }
                }
            }
        }
    }
}
