pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The recipients an entry is delivered to, in a card: the business recipients
// of the store in store order as chips (a tap chooses or unchooses one and
// reports the chosen ids joined by "|||"), the count line and, while chosen
// recipients have not registered, a warning with a reminder per recipient
// that opens its invitation dialog. Ids of recipients no longer stored stay in
// the answer. Without business recipients: a way to the recipients page.
PremiumCard {
    id: root
    // The scopes of the page the picker is on.
    required property PageScopes scopes
    property string value
    property bool active: true
    readonly property var pal: TavTheme.palette
    readonly property color amber: "#F59E0B"
    signal answered(string value)

    objectName: "beneficiaryPicker"
    padding: 16

    BeneficiaryPickerModel {
        id: picker
        scopes: root.scopes
        value: root.value
        locale: L10n.locale
    }

    ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 32
                implicitHeight: 32
                radius: 8
                color: root.pal.goldTint
                TavIcon {
                    anchors.centerIn: parent
                    name: "group"
                    size: 18
                    color: root.pal.goldSecondary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavEyebrow {
                    objectName: "beneficiaryPickerTitle"
                    Layout.fillWidth: true
                    text: L10n.tr.pelloryPickerTitle
                    color: root.pal.goldSecondary
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.pelloryPickerIntro
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.note.relaxed
                    color: root.pal.textSecondary
                }
            }
        }

        EmptyState {
            visible: picker.rows.count === 0
            Layout.fillWidth: true
        }

        Flow {
            visible: picker.rows.count > 0
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: root.active ? picker.rows : []
                RecipientChip {}
            }
        }
        TavLabel {
            objectName: "beneficiaryPickerCount"
            visible: picker.rows.count > 0
            Layout.fillWidth: true
            text: picker.countText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.note
            color: picker.chosenCount > 0 ? root.pal.textSecondary : root.pal.danger
        }
        UnregisteredWarning {
            visible: picker.rows.count > 0 && picker.reminders.count > 0
            Layout.fillWidth: true
        }
    }

    // One business recipient: the check circle, the name, the label and the
    // status dot.
    component RecipientChip: TavButtonBase {
        id: chip
        required property string recipientId
        required property string name
        required property string label
        required property string status
        required property bool registered
        required property bool chosen
        objectName: "pickerChip-" + recipientId
        text: name
        checkable: false
        checked: chosen
        opacity: chosen || registered ? 1 : 0.8
        leftPadding: 10
        rightPadding: 12
        topPadding: 6
        bottomPadding: 6
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: Math.max(36, implicitContentHeight + topPadding + bottomPadding)
        onClicked: root.answered(WizardInputs.pickerToggle(root.value, recipientId))
        background: Rectangle {
            radius: height / 2
            color: chip.chosen ? root.pal.goldTint : root.pal.inputFill
            border.width: 1
            border.color: chip.chosen ? root.pal.goldSecondary : root.pal.border
        }
        contentItem: RowLayout {
            spacing: 8
            Item {
                implicitWidth: 20
                implicitHeight: 20
                TavGradientRect {
                    visible: chip.chosen
                    anchors.fill: parent
                    radius: 10
                    gradient: TavTheme.goldGradient
                }
                Rectangle {
                    visible: !chip.chosen
                    anchors.fill: parent
                    radius: 10
                    color: "transparent"
                    border.width: 1.5
                    border.color: root.pal.border
                }
                TavIcon {
                    visible: chip.chosen
                    anchors.centerIn: parent
                    name: "check"
                    size: 14
                    color: root.pal.inkOnGold
                }
            }
            TavLabel {
                text: chip.name
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.note.medium
                color: chip.chosen ? root.pal.text : root.pal.textSecondary
            }
            TavLabel {
                visible: chip.label !== ""
                text: chip.label
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption
                color: root.pal.textSecondary
            }
            StatusDot {
                objectName: "pickerDot-" + chip.recipientId
                status: chip.status
            }
        }
    }

    // The invitation status as a dot of 8 px, the coloured ones glowing.
    component StatusDot: Item {
        id: dot
        required property string status
        readonly property color colour: status === "registered" ? "#34D399"
            : status === "sent" ? "#FBBF24"
            : status === "revoked" ? root.pal.textSecondary
            : status === "expired" ? TavTheme.alpha(root.pal.textSecondary, 0.6)
            : "#FB7185"
        readonly property bool glows: status !== "revoked" && status !== "expired"
        implicitWidth: 8
        implicitHeight: 8
        Rectangle {
            objectName: "pickerDotGlow"
            visible: dot.glows
            anchors.centerIn: parent
            width: 14
            height: 14
            radius: 7
            color: TavTheme.alpha(dot.colour, 0.3)
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: dot.colour
        }
    }

    // The chosen recipients who have not registered, each a reminder.
    component UnregisteredWarning: Rectangle {
        radius: 12
        color: TavTheme.alpha(root.amber, 0.1)
        border.width: 1
        border.color: TavTheme.alpha(root.amber, 0.4)
        implicitHeight: warningColumn.implicitHeight + 24
        objectName: "beneficiaryPickerWarning"
        RowLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            TavIcon {
                Layout.alignment: Qt.AlignTop
                name: "warning_amber"
                size: 18
                color: root.amber
            }
            ColumnLayout {
                id: warningColumn
                Layout.fillWidth: true
                spacing: 6
                TavLabel {
                    objectName: "beneficiaryPickerWarningTitle"
                    Layout.fillWidth: true
                    text: picker.warningText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.note.medium
                    color: root.pal.text
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.pelloryPickerRecommend
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.caption
                    color: root.pal.textSecondary
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: root.active ? picker.reminders : []
                        ReminderChip {}
                    }
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.pelloryPickerReminderHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.caption
                    color: root.pal.textSecondary
                }
            }
        }
    }

    // A chosen recipient not registered yet: opens the invitation dialog,
    // signed with the owner's name.
    component ReminderChip: TavButtonBase {
        id: reminder
        required property string recipientId
        required property string name
        required property string mode
        required property string tooltip
        objectName: "pickerReminder-" + recipientId
        text: name
        leftPadding: 10
        rightPadding: 12
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: 30
        onClicked: InviteRecipientModals.show(reminder, root.scopes, mode, picker.ownerName, recipientId)
        TavToolTipOnDemand {
            control: reminder
            tipName: "pickerReminderTip-" + reminder.recipientId
            text: reminder.tooltip
            shown: reminder.hovered || reminder.visualFocus
        }
        background: Rectangle {
            radius: height / 2
            color: TavTheme.alpha(root.amber, 0.15)
            border.width: 1
            border.color: TavTheme.alpha(root.amber, 0.5)
        }
        contentItem: RowLayout {
            spacing: 6
            TavIcon {
                name: "mail_outline"
                size: 14
                color: root.amber
            }
            TavLabel {
                text: reminder.name
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption.medium
                color: root.pal.text
            }
        }
    }

    // No business recipient yet: the way to add them.
    component EmptyState: ColumnLayout {
        objectName: "beneficiaryPickerEmpty"
        spacing: 8
        TavLabel {
            Layout.fillWidth: true
            text: L10n.tr.pelloryPickerEmptyTitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            textStyle: TavTheme.textTheme.titleSmall
        }
        TavLabel {
            Layout.fillWidth: true
            text: L10n.tr.pelloryPickerEmptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            textStyle: TavTheme.textTheme.note
            color: root.pal.textSecondary
        }
        GhostPillButton {
            objectName: "beneficiaryPickerManage"
            Layout.alignment: Qt.AlignHCenter
            label: L10n.tr.pelloryPickerManage
            iconName: L10n.rtl ? "arrow_back" : "arrow_forward"
            onClicked: Navigator.open(Routes.businessRecipients())
        }
    }
}
