import QtQuick
import Testavia.Design

// A filter or choice chip of the multi-select and radio fields: the option's
// display label at 12 px, no check mark; chosen chips in the accent tint with
// the accent border.
TavButtonBase {
    id: chip
    property bool chosen: false

    checkable: false
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    focusRadius: height / 2
    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: label.implicitHeight + topPadding + bottomPadding
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: chosen

    background: Rectangle {
        radius: height / 2
        color: chip.chosen ? TavTheme.palette.goldTint : TavTheme.palette.inputFill
        border.width: 1
        border.color: chip.chosen ? TavTheme.palette.gold : TavTheme.palette.border
    }
    contentItem: TavLabel {
        id: label
        text: chip.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textStyle: TavTheme.textTheme.small
        color: chip.chosen ? TavTheme.palette.goldSecondary : TavTheme.palette.textSecondary
    }
}
