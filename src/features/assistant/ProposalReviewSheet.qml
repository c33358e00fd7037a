pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Assistant
import Testavia.L10n
import Testavia.Navigation

// What the assistant read from a pasted document, for the owner to confirm:
// a modal sheet rising from the foot of the window over a scrim. Nothing is
// written until the save button; then only the ticked rows, with the texts as
// the owner left them. A commit that ends closes the sheet (its notice
// follows in the message area); Esc closes it without saving. The opener
// gives the page's language, the proposal and the page's scopes, and destroys
// the sheet once closed.
T.Popup {
    id: sheet
    property string localeCode: L10n.locale
    property var proposal
    required property PageScopes scopes
    readonly property alias review: reviewModel

    objectName: "proposalReviewSheet"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    width: parent ? Math.min(720, parent.width) : 720
    height: parent ? Math.min(implicitHeight, parent.height - 48) : implicitHeight
    implicitHeight: body.implicitHeight + topPadding + bottomPadding
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 24
    bottomPadding: 16
    T.Overlay.modal: TavScrim {}

    ProposalReviewModel {
        id: reviewModel
        scopes: sheet.scopes
        locale: sheet.localeCode
        proposal: sheet.proposal
        onFinished: sheet.close()
    }

    // Rounded at the top; the bottom corners stand below the window's edge.
    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: -radius
            color: TavTheme.palette.surfaceRaised
            radius: 24
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.45)
        }
    }

    contentItem: Flickable {
        id: flick
        objectName: "proposalReviewScroll"
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        TavFocusScroll.enabled: true
        Accessible.role: Accessible.Dialog
        Accessible.name: reviewModel.heading

        ColumnLayout {
            id: body
            width: flick.width
            spacing: 16
            LayoutMirroring.enabled: L10n.rtl
            LayoutMirroring.childrenInherit: true

            TavLabel {
                objectName: "proposalReviewHeading"
                Layout.fillWidth: true
                text: reviewModel.heading
                textStyle: TavTheme.textTheme.titleLarge
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TavLabel {
                objectName: "proposalReviewIntro"
                Layout.fillWidth: true
                text: L10n.tr.proposalReviewIntro
                color: TavTheme.palette.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                objectName: "proposalReviewEmpty"
                visible: !reviewModel.hasRows
                Layout.fillWidth: true
                text: L10n.tr.proposalReviewEmpty
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: reviewModel
                ProposalReviewRow {
                    Layout.fillWidth: true
                    review: reviewModel
                }
            }
            Rectangle {
                objectName: "proposalReviewSafeMode"
                visible: reviewModel.safeModeNames.length > 0
                Layout.fillWidth: true
                implicitHeight: safeColumn.implicitHeight + 32
                radius: 16
                color: TavTheme.palette.inputFill
                border.width: 1
                border.color: TavTheme.palette.border

                ColumnLayout {
                    id: safeColumn
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TavIcon {
                            name: "lock"
                            size: 20
                            color: TavTheme.palette.gold
                        }
                        TavLabel {
                            objectName: "proposalReviewSafeTitle"
                            Layout.fillWidth: true
                            text: L10n.tr.proposalReviewSafeTitle
                            textStyle: TavTheme.textTheme.titleSmall
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.proposalReviewSafeBody
                        color: TavTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Repeater {
                        model: reviewModel.safeModeNames
                        RowLayout {
                            id: safeRow
                            required property string modelData
                            Layout.fillWidth: true
                            spacing: 8
                            Rectangle {
                                Layout.alignment: Qt.AlignVCenter
                                width: 5
                                height: 5
                                radius: 2.5
                                color: TavTheme.palette.textSecondary
                            }
                            TavLabel {
                                objectName: "proposalReviewSafeLabel"
                                Layout.fillWidth: true
                                text: safeRow.modelData
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }
            GoldCtaButton {
                objectName: "proposalReviewSave"
                Layout.alignment: Qt.AlignLeft
                label: L10n.tr.proposalReviewSave
                iconName: "check"
                enabled: reviewModel.canSave
                onClicked: reviewModel.save()
            }
        }
    }
}
