pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Assistant
import Testavia.L10n
import Testavia.Navigation

// The on-device assistant: fixed answers to short questions, how filled in
// the vault is, what is missing, the renewals coming up, the facts recorded
// in contradicting ways, and a pasted document read into proposals that the
// review sheet shows before anything is saved. The state and its rules are
// AssistantPageState's; nothing of the page outlives it.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "assistantScreen"
    required property string locale

    AssistantPageState {
        id: state
        scopes: screen.scopes
        locale: screen.locale
        onReviewRequested: proposal => screen.openReview(proposal)
    }

    // The review sheet, modal; destroyed once closed. The document box keeps
    // its text.
    function openReview(proposal) {
        (reviewSheet.createObject(screen, { localeCode: screen.locale, proposal: proposal, scopes: screen.scopes }) as ProposalReviewSheet).open();
    }

    Component {
        id: reviewSheet
        ProposalReviewSheet {
            onClosed: {
                destroy();
                documentBox.input.forceActiveFocus();
            }
        }
    }

    // A rounded, bordered panel holding a column.
    component Card: Rectangle {
        default property alias content: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 16
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.border

        ColumnLayout {
            id: cardColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
        }
    }

    // An icon and a text side by side; without an icon, a small dot.
    component Bullet: RowLayout {
        id: bullet
        property string iconName
        property string text
        property alias textObjectName: bulletText.objectName
        Layout.fillWidth: true
        spacing: 10
        Item {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 20
            implicitHeight: 20
            TavIcon {
                visible: bullet.iconName !== ""
                anchors.centerIn: parent
                name: bullet.iconName
                size: 18
                color: TavTheme.palette.gold
            }
            Rectangle {
                visible: bullet.iconName === ""
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                color: TavTheme.palette.textSecondary
            }
        }
        TavLabel {
            id: bulletText
            Layout.fillWidth: true
            text: bullet.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            textStyle: TavTheme.textTheme.body
            color: TavTheme.palette.text
        }
    }

    component PanelTitle: TavFieldLabel {
        Layout.fillWidth: true
        Accessible.role: Accessible.Heading
        Accessible.name: caption
    }

    TavScrollPage {
        objectName: "assistantScroll"
        maxContentWidth: 720
        spacing: 16

        TavLabel {
            objectName: "assistantIntro"
            Layout.fillWidth: true
            text: L10n.tr.assistantIntro
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            textStyle: TavTheme.textTheme.lead
            lineHeight: 1.3
            color: TavTheme.palette.textSecondary
        }

        Card {
            objectName: "assistantQuestionPanel"
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TavTextInput {
                    id: questionBox
                    objectName: "assistantQuestion"
                    Layout.fillWidth: true
                    hint: L10n.tr.assistantAskHint
                    accessibleName: L10n.tr.assistantAskHint
                    onAccepted: state.ask(text)
                }
                TavIconButton {
                    objectName: "assistantAsk"
                    iconName: "send"
                    iconColor: TavTheme.palette.gold
                    tooltip: L10n.tr.assistantAskSend
                    // The arrow points the way the text runs.
                    transform: Scale {
                        xScale: L10n.rtl ? -1 : 1
                        origin.x: 20
                    }
                    onClicked: state.ask(questionBox.text)
                }
            }
            TavLabel {
                objectName: "assistantAnswer"
                visible: state.answer !== ""
                Layout.fillWidth: true
                text: state.answer
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.body
                lineHeight: 1.3
                color: TavTheme.palette.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Card {
            objectName: "assistantReadinessPanel"
            PanelTitle { caption: L10n.tr.assistantReadinessTitle }
            TavLabel {
                objectName: "assistantReadiness"
                Layout.fillWidth: true
                text: state.readinessPercent + "%"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.figure.bold
                color: TavTheme.palette.gold
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.assistantReadinessNote
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.note
                color: TavTheme.palette.textSecondary
            }
        }

        Card {
            objectName: "assistantMissingPanel"
            PanelTitle { caption: L10n.tr.assistantMissingTitle }
            TavLabel {
                objectName: "assistantMissingNone"
                visible: state.missingLines.length === 0
                Layout.fillWidth: true
                text: L10n.tr.assistantMissingNone
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.body
                color: TavTheme.palette.text
            }
            Repeater {
                model: state.missingLines
                Bullet {
                    required property string modelData
                    text: modelData
                    textObjectName: "assistantMissingLine"
                }
            }
            PanelTitle {
                visible: state.hintLines.length > 0
                caption: L10n.tr.assistantHintsTitle
            }
            Repeater {
                model: state.hintLines
                Bullet {
                    required property string modelData
                    iconName: "description"
                    text: modelData
                    textObjectName: "assistantHintLine"
                }
            }
        }

        Card {
            objectName: "assistantDocumentPanel"
            TavLabeledInput {
                id: documentBox
                objectName: "assistantDocument"
                Layout.fillWidth: true
                label: L10n.tr.assistantDocumentTitle
                hint: L10n.tr.assistantDocumentHint
                maxLines: 4
            }
            GoldCtaButton {
                objectName: "assistantRead"
                Layout.alignment: Qt.AlignLeft
                label: L10n.tr.assistantReadButton
                iconName: "auto_awesome"
                enabled: !state.reading
                onClicked: state.readDocument(documentBox.text)
            }
        }

        Card {
            objectName: "assistantRenewalsPanel"
            visible: state.renewalCount > 0
            PanelTitle { caption: L10n.tr.assistantRenewalsTitle }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.assistantRenewalsNote
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.note
                color: TavTheme.palette.textSecondary
            }
            Repeater {
                model: state.renewalLines
                Bullet {
                    required property string modelData
                    iconName: "schedule"
                    text: modelData
                    textObjectName: "assistantRenewalLine"
                }
            }
            TavTextButton {
                objectName: "assistantRenewalsToggle"
                visible: state.renewalToggle !== ""
                Layout.alignment: Qt.AlignLeft
                label: state.renewalToggle
                onClicked: state.toggleRenewals()
            }
        }

        Card {
            objectName: "assistantContradictionsPanel"
            visible: state.contradictions.count > 0
            PanelTitle { caption: L10n.tr.assistantContradictionsTitle }
            Repeater {
                model: state.contradictions
                RowLayout {
                    id: contradictionRow
                    required property string signature
                    required property string text
                    Layout.fillWidth: true
                    spacing: 8
                    Bullet {
                        iconName: "help_outline"
                        text: contradictionRow.text
                        textObjectName: "assistantContradictionLine"
                    }
                    TavTextButton {
                        objectName: "assistantDismiss"
                        label: L10n.tr.assistantDismiss
                        onClicked: state.dismiss(contradictionRow.signature)
                    }
                }
            }
        }
    }
}
