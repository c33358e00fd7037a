// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n
import Testavia.Navigation
import Testavia.Platform

// The new-vault wizard: ten steps from the e-mail address to the device
// passphrase in one card, under a top bar with Back and the progress. The
// state lives in NewVaultWizard; this file only lays it out. The phrase and
// the word check sit inside SecretScreen, which covers them while the
// application is in the background.
Item {
    id: flow
    objectName: "newVaultFlow"
    required property string locale
    required property PageScopes scopes
    // Back on the first step: the page returns to its choice of paths.
    signal exitRequested()

    readonly property NewVaultWizard wizard: wiz
    // The step shown, for the page around the flow.
    readonly property int stage: wiz.stepIndex
    readonly property color amber: "#FBBF24"
    readonly property color green: TavTheme.palette.success
    readonly property bool secret: wiz.step === NewVaultWizard.Display || wiz.step === NewVaultWizard.Verify

    implicitHeight: card.implicitHeight

    NewVaultWizard {
        id: wiz
        scopes: flow.scopes
        reduceMotion: TavTheme.reduceMotion
        messages: L10n.tr
        onExitRequested: flow.exitRequested()
    }

    // The one card moves into SecretScreen for the phrase and the word check.
    Loader {
        id: secretHolder
        active: flow.secret
        width: flow.width
        height: card.implicitHeight
        sourceComponent: SecretScreen {
            objectName: "newVaultSecretScreen"
            coverColor: TavTheme.palette.surface
        }
    }

    OnboardingCard {
        id: card
        objectName: "newVaultCard"
        parent: secretHolder.item ? secretHolder.item : flow
        width: flow.width
        ColumnLayout {
            spacing: 0
            OnboardingTopBar {
                Layout.fillWidth: true
                backAction: () => wiz.back()
                currentStep: wiz.stepIndex
                stepCount: wiz.stepCount
            }
            Loader {
                id: stepView
                objectName: "newVaultStep"
                Layout.fillWidth: true
                Layout.preferredHeight: item ? item.implicitHeight : 0
                sourceComponent: [emailStep, nameStep, welcomeW1, welcomeW2, welcomeW3, masterKeyEdu, phraseDisplay,
                                  phraseVerify, codeStep, secureStep][wiz.stepIndex]
            }
        }
    }

    // ---- shared pieces -------------------------------------------------

    // The step's call to action, full width, 16 below what precedes it;
    // without an action it is disabled.
    component CtaButton: GoldCtaButton {
        Layout.fillWidth: true
        Layout.topMargin: 16
        fullWidth: true
    }

    component IconBadge: Rectangle {
        property string iconName
        Layout.preferredWidth: 56
        Layout.preferredHeight: 56
        Layout.bottomMargin: 16
        radius: 14
        color: TavTheme.alpha(TavTheme.palette.gold, 0.10)
        TavIcon {
            anchors.centerIn: parent
            name: parent.iconName
            size: 28
            color: TavTheme.palette.gold
        }
    }

    component Paragraph: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 12
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.body
        lineHeight: 1.5
        color: TavTheme.palette.textSecondary
    }

    component Note: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 10
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.small
        color: TavTheme.palette.textMuted
    }

    // A box in the warning amber: fill at 10 %, border at 30 %.
    component AmberBox: Rectangle {
        id: amberBox
        property string iconName: "warning_amber"
        property string bodyText
        property int bodyFormat: Text.PlainText
        Layout.fillWidth: true
        Layout.topMargin: 16
        implicitHeight: amberRow.implicitHeight + 24
        radius: 12
        color: TavTheme.alpha("#FBBF24", 0.10)
        border.width: 1
        border.color: TavTheme.alpha("#FBBF24", 0.30)
        RowLayout {
            id: amberRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            TavIcon {
                Layout.alignment: Qt.AlignTop
                name: amberBox.iconName
                size: 18
                color: "#FBBF24"
            }
            TavLabel {
                id: amberText
                Layout.fillWidth: true
                text: amberBox.bodyText
                textFormat: amberBox.bodyFormat
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.note
                lineHeight: 1.4
                color: TavTheme.palette.text
            }
        }
    }

    // ---- e-mail and name -----------------------------------------------

    Component {
        id: emailStep
        ColumnLayout {
            objectName: "wizardEmailStep"
            spacing: 0
            IconBadge { iconName: "mail" }
            StepHeading {
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                title: L10n.tr.onboardingEmailTitle
                subtitle: L10n.tr.onboardingEmailBody
            }
            OnboardingTextField {
                objectName: "wizardEmailField"
                Layout.fillWidth: true
                label: L10n.tr.onboardingEmailFieldLabel
                hint: L10n.tr.onboardingEmailFieldHint
                keyboardType: "email"
                enterKeyType: Qt.EnterKeyDone
                autofocus: true
                text: wiz.emailText
                onEdited: (typed) => wiz.emailText = typed
                onSubmitted: wiz.submitEmail()
            }
            OnboardingError {
                Layout.fillWidth: true
                visible: wiz.emailError !== ""
                message: wiz.emailError
            }
            CtaButton {
                objectName: "wizardEmailContinue"
                label: L10n.tr.onboardingContinueButton
                onClicked: wiz.submitEmail()
            }
        }
    }

    Component {
        id: nameStep
        ColumnLayout {
            objectName: "wizardNameStep"
            spacing: 0
            IconBadge { iconName: "person" }
            StepHeading {
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                title: L10n.tr.onboardingNameTitle
                subtitle: L10n.tr.onboardingNameBody
            }
            OnboardingTextField {
                objectName: "wizardNameField"
                Layout.fillWidth: true
                label: L10n.tr.onboardingNameFieldLabel
                hint: L10n.tr.onboardingNameFieldHint
                enterKeyType: Qt.EnterKeyDone
                autofocus: true
                text: wiz.nameText
                onEdited: (typed) => wiz.nameText = typed
                onSubmitted: wiz.submitName()
            }
            OnboardingError {
                Layout.fillWidth: true
                visible: wiz.nameError !== ""
                message: wiz.nameError
            }
            CtaButton {
                objectName: "wizardNameContinue"
                label: L10n.tr.onboardingContinueButton
                onClicked: wiz.submitName()
            }
        }
    }

    // ---- welcome and education -----------------------------------------

    Component {
        id: welcomeW1
        ColumnLayout {
            objectName: "wizardWelcomeW1"
            spacing: 0
            IconBadge { iconName: "shield" }
            StepHeading {
                Layout.fillWidth: true
                title: L10n.tr.onboardingWelcomeControlTitle
            }
            Paragraph { text: L10n.tr.onboardingWelcomeControlBody }
            Paragraph { text: L10n.tr.onboardingWelcomeControlPromise }
            CtaButton {
                objectName: "wizardW1Continue"
                label: L10n.tr.onboardingContinueButton
                onClicked: wiz.next()
            }
        }
    }

    Component {
        id: welcomeW2
        ColumnLayout {
            id: w2
            objectName: "wizardWelcomeW2"
            spacing: 0
            readonly property var tiles: [
                { icon: "shield", label: L10n.tr.onboardingWelcomeSectionIdentity },
                { icon: "groups", label: L10n.tr.onboardingWelcomeSectionFamily },
                { icon: "work", label: L10n.tr.onboardingWelcomeSectionFinancial },
                { icon: "home", label: L10n.tr.onboardingWelcomeSectionProperty },
                { icon: "description", label: L10n.tr.onboardingWelcomeSectionInsurance },
                { icon: "public", label: L10n.tr.onboardingWelcomeSectionBusiness },
                { icon: "favorite_border", label: L10n.tr.onboardingWelcomeSectionWishes },
                { icon: "memory", label: L10n.tr.onboardingWelcomeSectionDigital }
            ]
            StepHeading {
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                title: L10n.tr.onboardingWelcomeSectionsTitle
                subtitle: L10n.tr.onboardingWelcomeSectionsBody
            }
            // Four to a row, each tile 0.85 as wide as it is high; the page's
            // direction orders them.
            Grid {
                id: sectionGrid
                objectName: "wizardSectionGrid"
                Layout.fillWidth: true
                columns: 4
                spacing: 8
                readonly property real tileWidth: (width - 3 * spacing) / 4
                Repeater {
                    model: w2.tiles
                    Rectangle {
                        id: sectionTile
                        required property var modelData
                        required property int index
                        objectName: "wizardSectionTile" + index
                        width: sectionGrid.tileWidth
                        height: width / 0.85
                        radius: 16
                        color: TavTheme.palette.surfaceRaised
                        border.width: 1
                        border.color: TavTheme.palette.border
                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 8
                            spacing: 6
                            TavIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: sectionTile.modelData.icon
                                size: 24
                                color: TavTheme.palette.gold
                            }
                            TavLabel {
                                width: parent.width
                                text: sectionTile.modelData.label
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                textStyle: TavTheme.textTheme.micro.medium
                                color: TavTheme.palette.textSecondary
                            }
                        }
                    }
                }
            }
            CtaButton {
                objectName: "wizardW2Continue"
                label: L10n.tr.onboardingContinueButton
                onClicked: wiz.next()
            }
        }
    }

    Component {
        id: welcomeW3
        ColumnLayout {
            objectName: "wizardWelcomeW3"
            spacing: 0
            IconBadge { iconName: "groups" }
            StepHeading {
                Layout.fillWidth: true
                title: L10n.tr.onboardingWelcomeDeliveryTitle
            }
            Paragraph { text: L10n.tr.onboardingWelcomeDeliveryBody }
            CtaButton {
                objectName: "wizardW3Continue"
                label: L10n.tr.onboardingWelcomeDeliveryButton
                onClicked: wiz.next()
            }
        }
    }

    Component {
        id: masterKeyEdu
        ColumnLayout {
            objectName: "wizardEduStep"
            spacing: 16
            StepHeading {
                Layout.fillWidth: true
                title: L10n.tr.onboardingPhraseTitle
            }
            EduSection {
                Layout.fillWidth: true
                title: L10n.tr.onboardingEduWhatTitle
                body: L10n.tr.onboardingEduWhatBody
            }
            EduSection {
                Layout.fillWidth: true
                positive: true
                title: L10n.tr.onboardingEduDeviceTitle
                body: L10n.tr.onboardingEduDeviceBody
            }
            EduSection {
                Layout.fillWidth: true
                warning: true
                title: L10n.tr.onboardingEduIrreversibleTitle
                body: L10n.tr.onboardingEduIrreversibleBody
            }
            Rectangle {
                objectName: "wizardEduStorage"
                Layout.fillWidth: true
                implicitHeight: storage.implicitHeight + 32
                radius: 16
                color: TavTheme.palette.surfaceRaised
                border.width: 1
                border.color: TavTheme.palette.border
                ColumnLayout {
                    id: storage
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.onboardingEduStorageTitle.toUpperCase()
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.small.semibold
                        font.letterSpacing: 0.72
                        color: TavTheme.palette.goldSecondary
                    }
                    Repeater {
                        model: [L10n.tr.onboardingEduStorageTipPaper, L10n.tr.onboardingEduStorageTipSafe,
                                L10n.tr.onboardingEduStorageTipMetal, L10n.tr.onboardingEduStorageTipDigital,
                                L10n.tr.onboardingEduStorageTipKeys]
                        RowLayout {
                            id: pointRow
                            required property string modelData
                            Layout.fillWidth: true
                            spacing: 8
                            TavLabel {
                                Layout.alignment: Qt.AlignTop
                                text: "·"
                                textStyle: TavTheme.textTheme.small.bold
                                color: TavTheme.palette.gold
                            }
                            TavLabel {
                                Layout.fillWidth: true
                                text: pointRow.modelData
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
            EduSection {
                Layout.fillWidth: true
                warning: true
                title: L10n.tr.onboardingEduNeverAskTitle
                body: L10n.tr.onboardingEduNeverAskBody
            }
            // A failed generation: the controller's own text; the step stays.
            OnboardingError {
                objectName: "wizardGenerateError"
                Layout.fillWidth: true
                Layout.topMargin: -16
                visible: wiz.generateError !== ""
                message: wiz.generateError
            }
            GoldCtaButton {
                objectName: "wizardEduContinue"
                Layout.fillWidth: true
                fullWidth: true
                label: L10n.tr.onboardingEduButton
                // Never disabled; presses during a generation are ignored.
                onClicked: wiz.enterDisplay()
            }
        }
    }

    // ---- recovery phrase -------------------------------------------------

    Component {
        id: phraseDisplay
        ColumnLayout {
            objectName: "wizardDisplayStep"
            spacing: 0
            StepHeading {
                Layout.fillWidth: true
                title: L10n.tr.onboardingPhraseTitle
                subtitle: L10n.tr.onboardingPhraseBody
            }
            AmberBox {
                objectName: "wizardScreenshotWarning"
                bodyFormat: Text.StyledText
                bodyText: "<b>" + L10n.tr.onboardingPhraseScreenshotWarning + "</b> "
                           + L10n.tr.onboardingPhraseScreenshotReason
            }
            // Three cells to a row, in phrase order, left to right on every page.
            Grid {
                id: wordGrid
                objectName: "wizardWordGrid"
                Layout.fillWidth: true
                Layout.topMargin: 16
                columns: 3
                spacing: 8
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                readonly property real cellWidth: (width - 16) / 3
                Repeater {
                    model: flow.wizard.shownWords
                    Rectangle {
                        id: wordCell
                        required property string modelData
                        required property int index
                        objectName: "wizardWord" + index
                        width: wordGrid.cellWidth
                        height: 34
                        radius: 12
                        color: TavTheme.palette.surfaceRaised
                        border.width: 1
                        border.color: TavTheme.palette.border
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 6
                            width: parent.width - 12
                            spacing: 6
                            PhraseWordNumber {
                                anchors.baseline: word.baseline
                                position: wordCell.index + 1
                            }
                            TavLabel {
                                id: word
                                objectName: "wizardWordText" + wordCell.index
                                width: parent.width - 28
                                text: wordCell.modelData
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                                textStyle: TavTheme.textTheme.small.semibold
                                color: TavTheme.palette.goldSecondary
                            }
                        }
                    }
                }
            }
            CopyPhraseButton {
                objectName: "wizardCopyPhrase"
                Layout.fillWidth: true
                Layout.topMargin: 16
                copied: wiz.copied
                onClicked: wiz.copyPhrase()
            }
            Note {
                objectName: "wizardClipboardNote"
                text: L10n.tr.onboardingPhraseClipboardNote
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 6
                TavIcon {
                    Layout.alignment: Qt.AlignTop
                    name: "verified_user"
                    size: 14
                    color: flow.green
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.onboardingPhraseDeviceNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textMuted
                }
            }
            CtaButton {
                objectName: "wizardDisplayContinue"
                label: wiz.canContinue ? L10n.tr.onboardingPhraseContinueButton
                                         : L10n.tr.format("onboardingPhraseWaitButton", { n: wiz.secondsLeft })
                enabled: wiz.canContinue
                onClicked: wiz.next()
            }
            GhostButton {
                objectName: "wizardToggleHidden"
                Layout.fillWidth: true
                Layout.topMargin: 10
                label: wiz.hidden ? L10n.tr.onboardingPhraseShowButton : L10n.tr.onboardingPhraseHideButton
                onClicked: wiz.toggleHidden()
            }
            GhostButton {
                objectName: "wizardRegenerate"
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: wiz.canRegenerate
                label: L10n.tr.onboardingPhraseRegenerateButton
                onClicked: wiz.rerollPhrase()
            }
        }
    }

    // Gold outline and tint that pulse until the phrase is copied; still
    // once copied or while motion is reduced.
    component CopyPhraseButton: TavButtonBase {
        id: copyButton
        property bool copied: false
        property real pulse
        readonly property bool pulsing: !copied && !TavTheme.reduceMotion

        implicitHeight: 46
        focusRadius: 14
        text: copied ? L10n.tr.onboardingPhraseCopiedButton : L10n.tr.onboardingPhraseCopyButton
        Accessible.name: text

        onPulsingChanged: if (!pulsing) pulse = 0

        SequentialAnimation on pulse {
            running: copyButton.pulsing
            loops: Animation.Infinite
            NumberAnimation { from: 0; to: 1; duration: 1100; easing.type: Easing.InOutSine }
            NumberAnimation { from: 1; to: 0; duration: 1100; easing.type: Easing.InOutSine }
        }

        background: Rectangle {
            radius: 14
            color: TavTheme.alpha(TavTheme.palette.gold, 0.06 + 0.08 * copyButton.pulse)
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35 + 0.45 * copyButton.pulse)
        }
        contentItem: Item {
            implicitHeight: copyRow.implicitHeight
            Row {
                id: copyRow
                anchors.centerIn: parent
                spacing: 8
                TavIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: copyButton.copied ? "check" : "content_copy"
                    size: 16
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: copyButton.text
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.note.semibold
                    color: TavTheme.palette.gold
                }
            }
        }
    }

    Component {
        id: phraseVerify
        ColumnLayout {
            objectName: "wizardVerifyStep"
            spacing: 0
            StepHeading {
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                title: L10n.tr.onboardingVerifyTitle
                subtitle: L10n.tr.format("onboardingVerifyBody", { a: wiz.askedNumbers[0], b: wiz.askedNumbers[1],
                                                                   c: wiz.askedNumbers[2] })
            }
            Repeater {
                model: flow.wizard.wordTexts.length
                OnboardingTextField {
                    required property int index
                    objectName: "wizardWordField" + index
                    Layout.fillWidth: true
                    Layout.bottomMargin: 12
                    label: L10n.tr.format("onboardingVerifyWordLabel", { n: flow.wizard.askedNumbers[index] })
                    hint: L10n.tr.onboardingVerifyWordHint
                    text: flow.wizard.wordTexts[index]
                    onEdited: (typed) => flow.wizard.setWordText(index, typed)
                }
            }
            ConfirmRow {
                objectName: "wizardConfirmRow"
                Layout.fillWidth: true
                Layout.topMargin: 4
                checked: wiz.confirmed
                onClicked: wiz.toggleConfirmed()
            }
            OnboardingError {
                objectName: "wizardVerifyError"
                Layout.fillWidth: true
                visible: wiz.verifyError !== ""
                message: wiz.verifyError
            }
            OnboardingError {
                objectName: "wizardSignupError"
                Layout.fillWidth: true
                visible: wiz.signupError !== ""
                message: wiz.signupError
            }
            CtaButton {
                objectName: "wizardVerifyButton"
                label: L10n.tr.onboardingVerifyButton
                enabled: wiz.canConfirm
                onClicked: wiz.confirmVerify()
            }
            GhostButton {
                objectName: "wizardShowPhraseAgain"
                Layout.fillWidth: true
                Layout.topMargin: 10
                label: L10n.tr.onboardingVerifyShowPhraseButton
                onClicked: wiz.showPhraseAgain()
            }
        }
    }

    // The tick that says the phrase is written down, with its text.
    component ConfirmRow: TavCheckBox {
        focusRadius: 10
        topPadding: 8
        bottomPadding: 8
        text: L10n.tr.onboardingVerifyConfirmLabel
        textStyle: TavTheme.textTheme.note.relaxed
        textColor: TavTheme.palette.textSecondary
        boxName: "wizardConfirmBox"
    }

    // ---- e-mail code -----------------------------------------------------

    Component {
        id: codeStep
        ColumnLayout {
            objectName: "wizardCodeStep"
            spacing: 0
            IconBadge { iconName: "drafts" }
            StepHeading {
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                title: L10n.tr.onboardingCodeTitle
                subtitle: L10n.tr.format("onboardingCodeBody", { email: wiz.email })
            }
            OnboardingTextField {
                objectName: "wizardCodeField"
                Layout.fillWidth: true
                label: L10n.tr.onboardingCodeFieldLabel
                hint: L10n.tr.onboardingCodeFieldHint
                keyboardType: "number"
                enterKeyType: Qt.EnterKeyDone
                autofocus: true
                text: wiz.codeText
                onEdited: (typed) => wiz.codeText = typed
                onSubmitted: wiz.submitCode()
            }
            Note {
                objectName: "wizardCodeResentNote"
                visible: wiz.codeResent
                text: L10n.tr.onboardingCodeResentNote
            }
            AmberBox {
                objectName: "wizardLockedNotice"
                visible: wiz.showLockedNotice
                iconName: "lock"
                bodyText: L10n.tr.onboardingCodeLockedNotice
            }
            OnboardingError {
                objectName: "wizardCodeError"
                Layout.fillWidth: true
                visible: wiz.codeError !== ""
                message: wiz.codeError
            }
            CtaButton {
                objectName: "wizardCodeVerify"
                label: L10n.tr.onboardingCodeVerifyButton
                enabled: !wiz.busy
                onClicked: wiz.submitCode()
            }
            GhostButton {
                objectName: "wizardCodeResend"
                Layout.fillWidth: true
                Layout.topMargin: 10
                label: L10n.tr.onboardingCodeResendButton
                enabled: !wiz.busy
                onClicked: wiz.resendCode()
            }
        }
    }

    Component {
        id: secureStep
        SecureDeviceStep {
            scopes: flow.scopes
        }
    }
}
