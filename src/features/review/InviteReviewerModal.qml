pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Review
import Testavia.L10n
import Testavia.Navigation

// The invite-reviewer dialog: the reviewer, the scope categories, the link's
// lifetime and a summary, then the created link with a copy button. Opened
// by showInviteReviewerModal (InviteReviewerModals.show from QML) with the
// opening page's scopes; a press outside it, Esc, the close button or "Done"
// close it at any step, and it is destroyed once closed. At most 576 wide; it
// scrolls when taller than its window. The rules and texts are the model's.
T.Dialog {
    id: dialog
    required property PageScopes scopes
    readonly property InviteReviewerModel model: invite

    objectName: "inviteReviewerModal"
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(576, (parent ? parent.width : 576) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    padding: 0
    implicitHeight: column.implicitHeight + 48
    onClosed: destroy()

    InviteReviewerModel {
        id: invite
        scopes: dialog.scopes
        locale: L10n.locale
    }

    background: Rectangle {
        radius: 20
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.45)
    }
    T.Overlay.modal: TavScrim {
        objectName: "inviteReviewerBarrier"
    }

    contentItem: Flickable {
        id: flick
        objectName: "inviteReviewerScroll"
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        TavFocusScroll.enabled: true
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 0

            // Header: shield, title, subtitle, close.
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 12
                    color: TavTheme.palette.goldTint
                    border.width: 1
                    border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
                    TavIcon {
                        anchors.centerIn: parent
                        name: "shield"
                        size: 20
                        color: TavTheme.palette.goldSecondary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        objectName: "reviewInviteTitle"
                        Layout.fillWidth: true
                        text: invite.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.subtitle.semibold
                        color: TavTheme.palette.text
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    TavLabel {
                        objectName: "reviewInviteSubtitle"
                        Layout.fillWidth: true
                        text: invite.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.note
                        color: TavTheme.palette.textSecondary
                    }
                }
                TavIconButton {
                    objectName: "reviewInviteClose"
                    Layout.alignment: Qt.AlignTop
                    iconName: "close"
                    tooltip: L10n.tr.reviewInviteClose
                    onClicked: dialog.close()
                }
            }

            ReviewStepper {
                objectName: "reviewInviteStepper"
                visible: invite.step < 4
                Layout.fillWidth: true
                Layout.topMargin: 20
                currentStep: invite.step
                labels: [L10n.tr.reviewInviteStepReviewer, L10n.tr.reviewInviteStepScope, L10n.tr.reviewInviteStepConfirm]
            }

            // Step 1: the reviewer.
            ColumnLayout {
                objectName: "reviewInviteStep1"
                visible: invite.step === 1
                Layout.fillWidth: true
                Layout.topMargin: 20
                spacing: 14
                TavLabeledInput {
                    id: nameField
                    objectName: "reviewInviteName"
                    Layout.fillWidth: true
                    label: L10n.tr.reviewInviteName
                    hint: L10n.tr.reviewInviteNameHint
                    text: invite.name
                    onEdited: value => invite.name = value
                }
                TavLabeledInput {
                    objectName: "reviewInviteEmail"
                    Layout.fillWidth: true
                    label: L10n.tr.reviewInviteEmail
                    hint: L10n.tr.reviewInviteEmailHint
                    keyboardType: "email"
                    text: invite.email
                    onEdited: value => invite.email = value
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    TavLabeledInput {
                        objectName: "reviewInviteMessage"
                        Layout.fillWidth: true
                        label: L10n.tr.reviewInviteMessage
                        hint: L10n.tr.reviewInviteMessageHint
                        maxLines: 4
                        text: invite.message
                        onEdited: value => invite.message = value
                    }
                    HelpLine {
                        text: L10n.tr.reviewInviteMessageHelp
                    }
                }
            }

            // Step 2: the scope categories.
            ColumnLayout {
                objectName: "reviewInviteStep2"
                visible: invite.step === 2
                Layout.fillWidth: true
                Layout.topMargin: 20
                spacing: 8
                BodyText {
                    Layout.bottomMargin: 4
                    text: L10n.tr.reviewInviteScopeIntro
                }
                Repeater {
                    model: invite.scopeTiles
                    TavButtonBase {
                        id: tile
                        required property string key
                        required property string label
                        required property string hint
                        required property bool selected
                        objectName: "reviewScope_" + key
                        Layout.fillWidth: true
                        focusRadius: 12
                        text: label
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 12
                        bottomPadding: 12
                        implicitHeight: implicitContentHeight + topPadding + bottomPadding
                        Accessible.role: Accessible.CheckBox
                        Accessible.checkable: true
                        Accessible.checked: selected
                        Accessible.name: label
                        Accessible.description: hint
                        onClicked: invite.toggleScope(key)
                        background: Rectangle {
                            radius: 12
                            color: tile.selected ? TavTheme.palette.goldTint
                                 : tile.hovered ? TavTheme.palette.card : TavTheme.palette.surface
                            border.width: 1
                            border.color: tile.selected ? TavTheme.alpha(TavTheme.palette.gold, 0.40)
                                                        : TavTheme.palette.border
                        }
                        contentItem: RowLayout {
                            id: tileRow
                            spacing: 12
                            TavIcon {
                                objectName: "reviewScopeBox"
                                Layout.alignment: Qt.AlignVCenter
                                name: tile.selected ? "check_box" : "check_box_outline_blank"
                                size: 20
                                color: tile.selected ? TavTheme.palette.gold : TavTheme.palette.textMuted
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                TavLabel {
                                    Layout.fillWidth: true
                                    text: tile.label
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                    textStyle: TavTheme.textTheme.body.bold
                                    color: TavTheme.palette.text
                                }
                                TavLabel {
                                    Layout.fillWidth: true
                                    text: tile.hint
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                    textStyle: TavTheme.textTheme.small
                                    color: TavTheme.palette.textSecondary
                                }
                            }
                        }
                    }
                }
            }

            // Step 3: the summary and the link's lifetime.
            ColumnLayout {
                objectName: "reviewInviteStep3"
                visible: invite.step === 3
                Layout.fillWidth: true
                Layout.topMargin: 20
                spacing: 12
                SummaryRow {
                    caption: L10n.tr.reviewInviteSummaryReviewer
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TavLabel {
                            objectName: "reviewSummaryName"
                            text: invite.summaryName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            Layout.maximumWidth: parent.width / 2
                            textStyle: TavTheme.textTheme.body.bold
                            color: TavTheme.palette.text
                        }
                        TavLabel {
                            objectName: "reviewSummaryEmail"
                            Layout.fillWidth: true
                            text: invite.summaryEmail
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            textStyle: TavTheme.textTheme.note
                            color: TavTheme.palette.textSecondary
                        }
                    }
                }
                SummaryRow {
                    caption: L10n.tr.reviewInviteSummarySections
                    BodyText {
                        objectName: "reviewSummarySections"
                        text: invite.summarySections
                        color: TavTheme.palette.text
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: 8
                    TavFieldLabel {
                        Layout.fillWidth: true
                        caption: L10n.tr.reviewInviteExpiry
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: invite.expiryChoices
                            TavButtonBase {
                                id: pill
                                required property int hours
                                required property string label
                                required property bool chosen
                                objectName: "reviewExpiry_" + hours
                                focusRadius: height / 2
                                text: label
                                implicitWidth: pillLabel.implicitWidth + 32
                                implicitHeight: 36
                                Accessible.role: Accessible.RadioButton
                                Accessible.checkable: true
                                Accessible.checked: chosen
                                Accessible.name: label
                                onClicked: invite.expiryHours = hours
                                background: Rectangle {
                                    radius: height / 2
                                    color: pill.chosen ? TavTheme.palette.goldTint
                                         : pill.hovered ? TavTheme.palette.card : "transparent"
                                    border.width: pill.chosen ? 1.5 : 1
                                    border.color: pill.chosen ? TavTheme.palette.gold : TavTheme.palette.border
                                }
                                contentItem: TavLabel {
                                    id: pillLabel
                                    objectName: "reviewExpiryLabel"
                                    text: pill.label
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    textStyle: pill.chosen ? TavTheme.textTheme.note.semibold : TavTheme.textTheme.note
                                    color: pill.chosen ? TavTheme.palette.goldSecondary : TavTheme.palette.text
                                }
                            }
                        }
                    }
                    HelpLine {
                        text: L10n.tr.reviewInviteExpiryHelp
                    }
                }
            }

            // Footer of steps 1 to 3.
            RowLayout {
                objectName: "reviewInviteFooter"
                visible: invite.step < 4
                Layout.fillWidth: true
                Layout.topMargin: 24
                spacing: 12
                GhostPillButton {
                    objectName: "reviewInviteBack"
                    label: L10n.tr.reviewInviteBack
                    iconName: L10n.backChevron
                    opacity: enabled ? 1 : 0.4
                    enabled: invite.step > 1
                    onClicked: {
                        flick.forceActiveFocus();
                        invite.back();
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                GoldPillButton {
                    objectName: "reviewInviteNext"
                    visible: invite.step < 3
                    label: L10n.tr.reviewInviteNext
                    iconName: L10n.forwardChevron
                    // The chevron after the label, on the reading side.
                    LayoutMirroring.enabled: !L10n.rtl
                    LayoutMirroring.childrenInherit: true
                    opacity: enabled ? 1 : 0.4
                    enabled: invite.canNext
                    onClicked: invite.next()
                }
                GoldPillButton {
                    objectName: "reviewInviteSend"
                    visible: invite.step === 3
                    label: L10n.tr.reviewInviteSend
                    iconName: "send"
                    onClicked: invite.send()
                }
            }

            // Step 4: the link.
            ColumnLayout {
                objectName: "reviewInviteStep4"
                visible: invite.step === 4
                Layout.fillWidth: true
                Layout.topMargin: 20
                spacing: 14
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: readyRow.implicitHeight + 24
                    radius: 12
                    color: TavTheme.alpha(TavTheme.palette.success, 0.10)
                    border.width: 1
                    border.color: TavTheme.alpha(TavTheme.palette.success, 0.30)
                    RowLayout {
                        id: readyRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 10
                        TavIcon {
                            Layout.alignment: Qt.AlignTop
                            name: "mail"
                            size: 18
                            color: TavTheme.palette.success
                        }
                        BodyText {
                            objectName: "reviewInviteReadyNotice"
                            text: L10n.tr.reviewInviteReadyNotice
                            color: TavTheme.palette.text
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TavFieldLabel {
                        Layout.fillWidth: true
                        caption: L10n.tr.reviewInviteLink
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 40
                            radius: 10
                            color: TavTheme.palette.inputFill
                            border.width: 1
                            border.color: TavTheme.palette.border
                            // An address reads left to right in every language.
                            TavLabel {
                                objectName: "reviewInviteLinkText"
                                anchors.fill: parent
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                LayoutMirroring.enabled: false
                                text: invite.link
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                horizontalAlignment: Text.AlignLeft
                                verticalAlignment: Text.AlignVCenter
                                textStyle: TavTheme.textTheme.note
                                font.family: TavTheme.monoFamily
                                color: TavTheme.palette.text
                            }
                        }
                        GoldPillButton {
                            id: copyButton
                            objectName: "reviewInviteCopy"
                            label: invite.copied ? L10n.tr.reviewInviteCopied : L10n.tr.reviewInviteCopy
                            iconName: invite.copied ? "check" : "content_copy"
                            onClicked: invite.copyLink()
                        }
                    }
                    HelpLine {
                        text: L10n.tr.reviewInviteLinkHelp
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Item {
                        Layout.fillWidth: true
                    }
                    GhostPillButton {
                        objectName: "reviewInviteDone"
                        label: L10n.tr.reviewInviteDone
                        onClicked: dialog.close()
                    }
                }
            }
        }
    }

    // The keyboard starts on each step's first control.
    Connections {
        target: invite
        function onStepChanged() {
            if (invite.step === 1)
                nameField.input.forceActiveFocus(Qt.TabFocusReason);
            else if (invite.step === 4)
                copyButton.forceActiveFocus(Qt.TabFocusReason);
        }
    }
    onOpened: nameField.input.forceActiveFocus(Qt.TabFocusReason)

    component BodyText: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.note
        color: TavTheme.palette.textSecondary
    }
    component HelpLine: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.small
        color: TavTheme.palette.textMuted
    }
    // An upper-cased caption over its value in a bordered box of full width.
    component SummaryRow: Rectangle {
        id: summary
        property string caption
        default property alias content: summaryColumn.data
        Layout.fillWidth: true
        implicitHeight: summaryColumn.implicitHeight + 24
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: TavTheme.palette.border
        ColumnLayout {
            id: summaryColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 4
            TavLabel {
                Layout.fillWidth: true
                text: summary.caption.toUpperCase()
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.caption.semibold
                color: TavTheme.palette.textMuted
            }
        }
    }
}
