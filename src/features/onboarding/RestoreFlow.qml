pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n
import Testavia.Navigation

// Rebuilds a vault on this device from its 33-word recovery phrase: the
// words, then a new device passphrase, then the way into the vault. The
// state lives in RestoreFlowModel; this file only lays it out. The word grid
// reads left to right on every page.
Item {
    id: flow
    objectName: "restoreFlow"
    property string locale: "en"
    required property PageScopes scopes
    // The onboarding page closes the flow, and everything typed into it.
    signal exitRequested()

    readonly property RestoreFlowModel model: RestoreFlowModel {
        scopes: flow.scopes
        onExitRequested: flow.exitRequested()
    }
    // The step shown, for the page around the flow.
    readonly property int stage: model.step

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    OnboardingCard {
        id: card
        width: flow.width
        ColumnLayout {
            spacing: 0

            OnboardingTopBar {
                objectName: "restoreTopBar"
                Layout.fillWidth: true
                visible: flow.model.step !== RestoreFlowModel.Done
                backAction: () => flow.model.back()
                currentStep: flow.model.step === RestoreFlowModel.Phrase ? 0 : 1
                stepCount: 3
            }
            PhraseEntry {
                Layout.fillWidth: true
                visible: flow.model.step === RestoreFlowModel.Phrase
            }
            NewPassphrase {
                Layout.fillWidth: true
                visible: flow.model.step === RestoreFlowModel.Passphrase
            }
            RestoredDone {
                Layout.fillWidth: true
                visible: flow.model.step === RestoreFlowModel.Done
            }
        }
    }

    // The 33 words, their check and the way on.
    component PhraseEntry: ColumnLayout {
        objectName: "restorePhraseStep"
        spacing: 0

        StepHeading {
            Layout.fillWidth: true
            title: L10n.tr.restorePhraseTitle
            subtitle: L10n.tr.restorePhraseSubtitle
        }
        NoteLine {
            Layout.fillWidth: true
            Layout.topMargin: 16
            iconName: "shield"
            iconColor: TavTheme.palette.success
            text: L10n.tr.restorePhraseLocalNote
        }
        NoteLine {
            Layout.fillWidth: true
            Layout.topMargin: 6
            iconName: "keyboard"
            iconColor: TavTheme.palette.textMuted
            text: L10n.tr.restorePhraseSuggestionsNote
        }
        Item {
            id: gridBox
            objectName: "restoreWordGrid"
            Layout.fillWidth: true
            Layout.topMargin: 20
            implicitHeight: grid.implicitHeight
            // Words are written left to right whatever the page's direction.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            Grid {
                id: grid
                width: parent.width
                columns: 4
                spacing: 8
                Repeater {
                    model: 33
                    WordCell {
                        width: (gridBox.width - 24) / 4
                    }
                }
            }
        }
        OnboardingError {
            objectName: "restorePhraseError"
            Layout.fillWidth: true
            visible: flow.model.phraseError !== ""
            message: flow.model.phraseError !== "" ? L10n.tr[flow.model.phraseError] : ""
        }
        GoldCtaButton {
            objectName: "restoreVerify"
            Layout.fillWidth: true
            Layout.topMargin: 24
            label: L10n.tr.restorePhraseVerifyButton
            iconName: "verified_user"
            enabled: flow.model.allWordsEntered
            onClicked: flow.model.verifyPhrase()
        }
    }

    // A small icon before a muted line of text.
    component NoteLine: RowLayout {
        property string iconName
        property color iconColor
        property string text
        spacing: 8
        TavIcon {
            Layout.alignment: Qt.AlignTop
            name: parent.iconName
            size: 14
            color: parent.iconColor
        }
        TavLabel {
            Layout.fillWidth: true
            text: parent.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.small
            color: TavTheme.palette.textMuted
        }
    }

    // One position of the phrase: its number and the word, with completion
    // from the core's word list in a panel under the cell.
    component WordCell: Rectangle {
        id: cell
        required property int index
        readonly property bool flagged: flow.model.flags[index] === true
        readonly property bool panelOpen: flow.model.activeCell === index && flow.model.options.length > 0

        objectName: "restoreCell" + (index + 1)
        height: 40
        radius: 12
        color: TavTheme.palette.inputFill
        // The danger outline is faint on its own: a flagged cell draws it
        // thicker and its number in the danger colour.
        border.width: flagged ? 2 : 1
        border.color: flagged ? TavTheme.palette.dangerBorder
                    : word.activeFocus ? TavTheme.palette.borderActive
                    : TavTheme.palette.border

        PhraseWordNumber {
            id: number
            anchors.left: parent.left
            anchors.leftMargin: 3
            anchors.verticalCenter: parent.verticalCenter
            position: cell.index + 1
            flagged: cell.flagged
        }
        T.TextField {
            id: word
            objectName: "restoreWord" + (cell.index + 1)
            anchors.left: number.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            leftPadding: 4
            rightPadding: 4
            // Away from the focus a long word shows from its start.
            autoScroll: activeFocus
            clip: true
            font.pixelSize: TavTheme.textTheme.small.size
            color: TavTheme.palette.text
            selectionColor: TavTheme.alpha(TavTheme.palette.gold, 0.35)
            selectedTextColor: TavTheme.palette.text
            horizontalAlignment: TextInput.AlignLeft
            verticalAlignment: TextInput.AlignVCenter
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            text: flow.model.words[cell.index]
            Accessible.name: L10n.tr.format("restoreWordLabel", { n: cell.index + 1 })
            onTextEdited: flow.model.setWord(cell.index, text)
            onActiveFocusChanged: activeFocus ? flow.model.focusCell(cell.index) : flow.model.blurCell(cell.index)
            Keys.onUpPressed: event => {
                if (cell.panelOpen)
                    flow.model.moveHighlight(-1);
                else
                    event.accepted = false;
            }
            Keys.onDownPressed: event => {
                if (cell.panelOpen)
                    flow.model.moveHighlight(1);
                else
                    event.accepted = false;
            }
            Keys.onReturnPressed: event => event.accepted = cell.panelOpen && flow.model.chooseHighlighted()
            Keys.onEnterPressed: event => event.accepted = cell.panelOpen && flow.model.chooseHighlighted()
        }
        TavFocusRing {
            controlRadius: 12
            shown: word.activeFocus
        }

        T.Popup {
            id: panel
            objectName: "restoreSuggestions"
            y: cell.height + 4
            width: cell.width
            height: Math.min(176, list.contentHeight + 8)
            padding: 4
            visible: cell.panelOpen
            focus: false
            closePolicy: T.Popup.NoAutoClose
            // The card's fill is translucent: the page's background under it
            // keeps the cells below from showing through.
            background: Rectangle {
                radius: 10
                color: TavTheme.palette.background
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: TavTheme.palette.card
                    border.width: 1
                    border.color: TavTheme.palette.borderActive
                }
            }
            contentItem: ListView {
                id: list
                clip: true
                model: flow.model.options
                currentIndex: flow.model.highlight
                onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                boundsBehavior: Flickable.StopAtBounds
                delegate: T.ItemDelegate {
                    id: option
                    required property int index
                    required property string modelData
                    objectName: "restoreSuggestion_" + modelData
                    width: list.width
                    height: 32
                    focusPolicy: Qt.NoFocus
                    leftPadding: 8
                    text: modelData
                    Accessible.name: modelData
                    onClicked: flow.model.chooseOption(index)
                    background: Rectangle {
                        radius: 6
                        color: option.index === flow.model.highlight ? TavTheme.alpha(TavTheme.palette.gold, 0.10)
                             : option.hovered ? TavTheme.palette.goldTint : "transparent"
                    }
                    contentItem: TavLabel {
                        text: option.modelData
                        textFormat: Text.PlainText
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        textStyle: TavTheme.textTheme.note
                        color: TavTheme.palette.text
                    }
                }
            }
        }
    }

    // The new device passphrase, twice, under the device's rule.
    component NewPassphrase: ColumnLayout {
        objectName: "restorePassphraseStep"
        spacing: 0

        StepHeading {
            Layout.fillWidth: true
            title: L10n.tr.restorePassphraseTitle
            subtitle: L10n.tr.restorePassphraseSubtitle
        }
        PassphraseField {
            objectName: "restorePassphrase"
            Layout.fillWidth: true
            Layout.topMargin: 24
            label: L10n.tr.onboardingPassphraseLabel
            guidance: L10n.tr.onboardingPassphraseGuidance
            onEdited: text => flow.model.passphrase = text
        }
        PassphraseField {
            objectName: "restoreConfirmation"
            Layout.fillWidth: true
            Layout.topMargin: 16
            label: L10n.tr.onboardingConfirmPassphraseLabel
            onEdited: text => flow.model.confirmation = text
        }
        StrengthMeter {
            objectName: "restoreStrength"
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: flow.model.passphrase !== ""
            passphrase: flow.model.passphrase
        }
        OnboardingError {
            objectName: "restorePassphraseError"
            Layout.fillWidth: true
            visible: message !== ""
            message: flow.model.passphraseError !== "" ? L10n.tr[flow.model.passphraseError]
                   : flow.model.restoreFailure
        }
        GoldCtaButton {
            objectName: "restoreSetPassphrase"
            Layout.fillWidth: true
            Layout.topMargin: 24
            label: L10n.tr.restorePassphraseSubmitButton
            enabled: !Onboarding.busy
            onClicked: flow.model.submitPassphrase()
        }
    }

    // The vault is stored; the way in.
    component RestoredDone: ColumnLayout {
        objectName: "restoreDoneStep"
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 72
            Layout.preferredHeight: 72
            radius: 36
            color: TavTheme.alpha(TavTheme.palette.success, 0.10)
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.success, 0.5)
            TavIcon {
                anchors.centerIn: parent
                name: "check_circle"
                size: 40
                color: TavTheme.palette.success
            }
        }
        TavLabel {
            objectName: "restoreDoneTitle"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: L10n.tr.restoreDoneTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            textStyle: TavTheme.textTheme.headline.semibold
            color: TavTheme.palette.text
            Accessible.role: Accessible.Heading
        }
        TavLabel {
            Layout.fillWidth: true
            Layout.topMargin: 10
            text: L10n.tr.restoreDoneBody
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            textStyle: TavTheme.textTheme.body
            lineHeight: 1.5
            color: TavTheme.palette.textSecondary
        }
        GoldCtaButton {
            objectName: "restoreEnterVault"
            Layout.fillWidth: true
            Layout.topMargin: 24
            label: L10n.tr.onboardingEnterVaultButton
            onClicked: Navigator.open(Routes.vault())
        }
    }
}
