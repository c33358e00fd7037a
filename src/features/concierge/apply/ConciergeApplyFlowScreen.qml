pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Concierge
import Testavia.L10n
import Testavia.Navigation

// The application to join the concierge network: five steps over a working
// copy of the stored application, then a thank-you view. The rules (what a
// field patches, when Next and Submit act, the writes) are the
// ConciergeApplyFlowPage's; this file lays the form out.
Item {
    id: screen
    objectName: "conciergeApplyFlowScreen"
    required property string locale
    required property PageScopes scopes
    readonly property var pal: TavTheme.palette
    readonly property var stepNames: [L10n.tr.conciergeApplyStepWhy, L10n.tr.conciergeApplyStepCredentials,
        L10n.tr.conciergeApplyStepCoverage, L10n.tr.conciergeApplyStepTiers, L10n.tr.conciergeApplyStepReferences]

    ConciergeApplyFlowPage {
        id: page
        objectName: "conciergeApplyFlowState"
        scopes: screen.scopes
        locale: screen.locale
    }

    // A step's heading.
    component BodyHeading: TavLabel {
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        textStyle: TavTheme.textTheme.heading.semibold
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // A help text under a field.
    component HelpText: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 6
        textStyle: TavTheme.textTheme.small
        color: screen.pal.textMuted
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    // A field's caption in capitals over its chips.
    component Caption: TavFieldLabel {
        Layout.fillWidth: true
        Layout.topMargin: 4
    }

    // A captioned text field that takes its text from the draft once, when it
    // is made, and patches its key with every change.
    component TextInput: TavLabeledInput {
        id: input
        required property string key
        objectName: "conciergeApplyField-" + input.key
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        text: page.initialText(input.key)
        onEdited: text => page.setText(input.key, text)
    }

    // A text field for a whole number, or nothing.
    component NumberInput: TextInput {
        keyboardType: "number"
    }

    // A small rounded chip that runs its action when tapped.
    component ToggleChip: TavButtonBase {
        id: chip
        required property string key
        required property string label
        required property bool selected
        signal chosen(string key)
        objectName: "conciergeApplyChip-" + chip.key
        padding: 0
        leftPadding: 14
        rightPadding: 14
        topPadding: 7
        bottomPadding: 7
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.name: chip.label
        Accessible.checkable: true
        Accessible.checked: chip.selected
        onClicked: chip.chosen(chip.key)
        background: Rectangle {
            radius: height / 2
            color: chip.selected ? screen.pal.goldTint : TavTheme.alpha(screen.pal.inputFill, 0.4)
            border.width: 1
            border.color: chip.selected ? screen.pal.gold : screen.pal.border
        }
        contentItem: TavLabel {
            text: chip.label
            textStyle: TavTheme.textTheme.note.medium
            color: chip.selected ? screen.pal.gold : screen.pal.textSecondary
        }
    }

    // The chips of one list, wrapping.
    component ChipFlow: Flow {
        id: chips
        required property string listKey
        required property var model
        Layout.fillWidth: true
        Layout.topMargin: 2
        spacing: 8
        Repeater {
            model: chips.model
            ToggleChip {
                onChosen: key => page.toggle(chips.listKey, key)
            }
        }
    }

    // A tier the owner will offer: its label, with a check once chosen.
    component TierCard: TavButtonBase {
        id: tier
        required property string key
        required property string label
        required property bool selected
        objectName: "conciergeApplyTier-" + tier.key
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 64
        focusRadius: 14
        Accessible.name: tier.label
        Accessible.checkable: true
        Accessible.checked: tier.selected
        onClicked: page.toggle("tiers", tier.key)
        background: Rectangle {
            radius: 14
            color: tier.selected ? screen.pal.goldTint : TavTheme.alpha(screen.pal.inputFill, 0.4)
            border.width: 1
            border.color: tier.selected ? screen.pal.gold : screen.pal.border
        }
        contentItem: Item {
            RowLayout {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 16)
                spacing: 6
                TavLabel {
                    Layout.fillWidth: true
                    text: tier.label
                    textStyle: TavTheme.textTheme.subtitle.semibold
                    color: tier.selected ? screen.pal.text : screen.pal.textSecondary
                    elide: Text.ElideRight
                }
                TavIcon {
                    visible: tier.selected
                    name: "check_circle"
                    size: 18
                    color: screen.pal.gold
                }
            }
        }
    }

    // A check box and its label: only the box reacts.
    component CheckRow: RowLayout {
        id: row
        required property string key
        required property string label
        required property bool checked
        Layout.fillWidth: true
        spacing: 10
        TavCheckBox {
            objectName: "conciergeApplyCheck-" + row.key
            Layout.alignment: Qt.AlignTop
            labelShown: false
            text: row.label
            checked: row.checked
            onFlipped: on => page.setFlag(row.key, on)
        }
        TavLabel {
            objectName: "conciergeApplyCheckLabel-" + row.key
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: row.label
            textStyle: TavTheme.textTheme.note
            color: screen.pal.text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }

    // The primary pill: gold, or neutral with a border while it cannot act.
    component GoldPill: TavButtonBase {
        id: gold
        property string label
        property string iconName
        property bool iconAtEnd: false
        leftPadding: 20
        rightPadding: 20
        topPadding: 10
        bottomPadding: 10
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: DesignRules.compactButtonHeight
        text: gold.label
        Accessible.name: gold.label
        background: Item {
            TavGradientRect {
                anchors.fill: parent
                visible: gold.enabled
                radius: height / 2
                gradient: TavTheme.goldPillGradient
            }
            Rectangle {
                anchors.fill: parent
                visible: !gold.enabled
                radius: height / 2
                color: TavTheme.alpha(screen.pal.text, 0.06)
                border.width: 1
                border.color: screen.pal.border
            }
        }
        contentItem: TavButtonContent {
            iconName: gold.iconName
            iconAtEnd: gold.iconAtEnd
            iconSize: 16
            iconColor: gold.enabled ? screen.pal.inkOnGold : screen.pal.textMuted
            gap: 8
            label: gold.label
            labelSize: 14
            labelWeight: Font.DemiBold
            labelColor: gold.enabled ? screen.pal.inkOnGold : screen.pal.textMuted
        }
    }

    // The secondary pill: outlined, half transparent while it cannot act.
    component OutlinePill: GhostPillButton {
        opacity: enabled ? 1 : 0.5
    }

    // A framed box for the references and the agreements.
    component FramedBox: Rectangle {
        id: box
        default property alias content: boxColumn.data
        Layout.fillWidth: true
        implicitHeight: boxColumn.implicitHeight + 32
        radius: 14
        color: TavTheme.alpha(screen.pal.inputFill, 0.4)
        border.width: 1
        border.color: screen.pal.borderSubtle
        ColumnLayout {
            id: boxColumn
            x: 16
            y: 16
            width: box.width - 32
            spacing: 12
        }
    }

    // Step 1: why the owner.
    component WhyYouStep: ColumnLayout {
        objectName: "apply-step-1"
        spacing: 18
        BodyHeading { text: L10n.tr.conciergeApplyStepWhy }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            NumberInput { key: "yearsExperience"; label: L10n.tr.conciergeApplyYears }
            TextInput { key: "currentTitle"; label: L10n.tr.conciergeApplyCurrentTitle }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            TextInput { key: "currentFirm"; label: L10n.tr.conciergeApplyCurrentFirm }
            TextInput {
                key: "linkedinUrl"
                label: L10n.tr.conciergeApplyLinkedin
                hint: L10n.tr.conciergeApplyLinkedinHint
                keyboardType: "url"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            TextInput { key: "whyJoin"; label: L10n.tr.conciergeApplyWhyJoin; maxLines: 5 }
            HelpText { text: L10n.tr.conciergeApplyWhyJoinHelp }
        }
    }

    // Step 2: specialties, languages and credentials.
    component CredentialsStep: ColumnLayout {
        objectName: "apply-step-2"
        spacing: 18
        BodyHeading { text: L10n.tr.conciergeApplyStepCredentials }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Caption { caption: L10n.tr.conciergeApplySpecialties }
            ChipFlow { objectName: "conciergeApplySpecialties"; listKey: "specialties"; model: page.specialtyChips }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Caption { caption: L10n.tr.conciergeApplyLanguages }
            ChipFlow { objectName: "conciergeApplyLanguages"; listKey: "languages"; model: page.languageChips }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            TextInput {
                key: "certifications"
                label: L10n.tr.conciergeApplyCertifications
                hint: L10n.tr.conciergeApplyCertificationsHint
            }
            HelpText { text: L10n.tr.conciergeApplyCertificationsHelp }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            TextInput { key: "barAdmissions"; label: L10n.tr.conciergeApplyBarAdmissions }
            TextInput { key: "notarialLicenses"; label: L10n.tr.conciergeApplyNotarialLicenses }
        }
    }

    // Step 3: hours, time zone and travel.
    component CoverageStep: ColumnLayout {
        objectName: "apply-step-3"
        spacing: 18
        BodyHeading { text: L10n.tr.conciergeApplyCoverage }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            NumberInput { key: "hoursPerWeek"; label: L10n.tr.conciergeApplyHours }
            TextInput { key: "timezone"; label: L10n.tr.conciergeApplyTimezone }
        }
        CheckRow {
            key: "willingToTravel"
            label: L10n.tr.conciergeApplyTravel
            checked: page.willingToTravel
        }
        ColumnLayout {
            objectName: "conciergeApplyRegionsBlock"
            Layout.fillWidth: true
            visible: page.willingToTravel
            spacing: 0
            Caption { caption: L10n.tr.conciergeApplyRegions }
            ChipFlow { objectName: "conciergeApplyRegions"; listKey: "travelRegions"; model: page.regionChips }
        }
    }

    // Step 4: the tiers the owner will offer.
    component TiersStep: ColumnLayout {
        objectName: "apply-step-4"
        spacing: 18
        BodyHeading { text: L10n.tr.conciergeApplyTiersHeading }
        RowLayout {
            objectName: "conciergeApplyTiers"
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: page.tierCards
                TierCard {}
            }
        }
        CheckRow {
            key: "comfortInPerson"
            label: L10n.tr.conciergeApplyInPerson
            checked: page.comfortInPerson
        }
    }

    // Step 5: references and the agreements.
    component ReferencesStep: ColumnLayout {
        objectName: "apply-step-5"
        spacing: 14
        BodyHeading { text: L10n.tr.conciergeApplyStepReferences }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            TavFieldLabel {
                Layout.fillWidth: true
                caption: L10n.tr.conciergeApplyReferences
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.conciergeApplyReferencesNote
                textStyle: TavTheme.textTheme.note
                color: screen.pal.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Repeater {
            model: page.referenceCount
            FramedBox {
                id: reference
                required property int index
                objectName: "conciergeApplyReference-" + reference.index
                GridLayout {
                    Layout.fillWidth: true
                    columns: reference.width >= 560 ? 3 : 1
                    columnSpacing: 12
                    rowSpacing: 12
                    Repeater {
                        model: [
                            { field: "name", label: L10n.tr.conciergeApplyRefName },
                            { field: "relationship", label: L10n.tr.conciergeApplyRefRelationship },
                            { field: "contact", label: L10n.tr.conciergeApplyRefContact }
                        ]
                        TavLabeledInput {
                            id: refField
                            required property var modelData
                            objectName: "conciergeApplyRef-" + reference.index + "-" + refField.modelData.field
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            label: refField.modelData.label
                            text: page.initialReference(reference.index, refField.modelData.field)
                            onEdited: text => page.setReference(reference.index, refField.modelData.field, text)
                        }
                    }
                }
            }
        }
        FramedBox {
            objectName: "conciergeApplyAgreements"
            Layout.topMargin: 6
            TavFieldLabel {
                Layout.fillWidth: true
                caption: L10n.tr.conciergeApplyAgreements
            }
            CheckRow {
                key: "agreeBackgroundCheck"
                label: L10n.tr.conciergeApplyAgreeBackgroundCheck
                checked: page.agreeBackgroundCheck
            }
            CheckRow {
                key: "agreeEthics"
                label: L10n.tr.conciergeApplyAgreeEthics
                checked: page.agreeEthics
            }
            CheckRow {
                key: "agreeRevenueShare"
                label: L10n.tr.conciergeApplyAgreeRevenueShare
                checked: page.agreeRevenueShare
            }
            CheckRow {
                key: "agreeMarketing"
                label: L10n.tr.conciergeApplyAgreeMarketing
                checked: page.agreeMarketing
            }
        }
    }

    TavScrollPage {
        id: form
        objectName: "conciergeApplyScroll"
        visible: !page.submitted
        maxContentWidth: 720
        sideMargin: 24
        topMargin: 32
        bottomMargin: 48
        spacing: 0

        TavButtonBase {
            objectName: "conciergeApplyBack"
            Layout.alignment: Qt.AlignLeft
            padding: 4
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            focusRadius: 8
            onClicked: Navigator.open(Routes.vaultConcierge())
            Accessible.name: L10n.tr.conciergeDashBack
            contentItem: RowLayout {
                spacing: 6
                TavIcon {
                    name: L10n.rtl ? "arrow_forward" : "arrow_back"
                    size: 16
                    color: screen.pal.gold
                }
                TavLabel {
                    text: L10n.tr.conciergeDashBack
                    textStyle: TavTheme.textTheme.note.medium
                    color: screen.pal.gold
                }
            }
        }

        TavLabel {
            objectName: "conciergeApplyStepLine"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: L10n.tr.format("conciergeApplyStep", { step: page.step, total: 5 })
            textStyle: TavTheme.textTheme.caption.semibold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: L10n.rtl ? 0 : 1.6
            color: screen.pal.gold
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            objectName: "conciergeApplyTitle"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.conciergeApplyTitle
            textStyle: TavTheme.textTheme.headline.bold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "conciergeApplyIntro"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.conciergeApplyIntro
            textStyle: TavTheme.textTheme.body.relaxed
            color: screen.pal.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        // The step indicator: five segments, gold up to the current step.
        RowLayout {
            id: progress
            objectName: "conciergeApplyProgress"
            Layout.fillWidth: true
            Layout.topMargin: 28
            spacing: 8
            Repeater {
                model: 5
                ColumnLayout {
                    id: segment
                    required property int index
                    readonly property bool reached: segment.index < page.step
                    objectName: "conciergeApplySegment-" + (segment.index + 1)
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 6
                    Rectangle {
                        objectName: "conciergeApplySegmentBar"
                        Layout.fillWidth: true
                        implicitHeight: 4
                        radius: 2
                        color: segment.reached ? screen.pal.gold : screen.pal.border
                    }
                    TavLabel {
                        objectName: "conciergeApplySegmentLabel"
                        Layout.fillWidth: true
                        text: (segment.index + 1) + ". " + screen.stepNames[segment.index]
                        textStyle: TavTheme.textTheme.caption.medium
                        color: segment.reached ? screen.pal.gold : screen.pal.textMuted
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }

        // The current step's body, made anew from the draft at each step
        // (once the stored application has been read).
        Rectangle {
            id: card
            objectName: "conciergeApplyCard"
            Layout.fillWidth: true
            Layout.topMargin: 20
            implicitHeight: body.implicitHeight + 48
            radius: 20
            color: screen.pal.card
            border.width: 1
            border.color: screen.pal.borderSubtle
            ColumnLayout {
                id: body
                x: 24
                y: 24
                width: card.width - 48
                spacing: 0
                Repeater {
                    model: page.loaded && page.step === 1 ? 1 : 0
                    WhyYouStep { Layout.fillWidth: true }
                }
                Repeater {
                    model: page.loaded && page.step === 2 ? 1 : 0
                    CredentialsStep { Layout.fillWidth: true }
                }
                Repeater {
                    model: page.loaded && page.step === 3 ? 1 : 0
                    CoverageStep { Layout.fillWidth: true }
                }
                Repeater {
                    model: page.loaded && page.step === 4 ? 1 : 0
                    TiersStep { Layout.fillWidth: true }
                }
                Repeater {
                    model: page.loaded && page.step === 5 ? 1 : 0
                    ReferencesStep { Layout.fillWidth: true }
                }
            }
        }

        TavErrorLine {
            messageName: "conciergeApplySubmitError"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: page.step === 5
            text: page.submitFailed ? L10n.tr.conciergeApplySubmitFailed : ""
        }

        // The navigation row.
        RowLayout {
            objectName: "conciergeApplyNav"
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 10
            OutlinePill {
                objectName: "conciergeApplyBackStep"
                enabled: page.step > 1 && !page.submitting
                label: L10n.tr.conciergeApplyBackAction
                iconName: L10n.rtl ? "arrow_forward" : "arrow_back"
                onClicked: page.back()
            }
            OutlinePill {
                objectName: "conciergeApplySaveDraft"
                enabled: !page.submitting
                label: L10n.tr.conciergeApplySaveDraft
                onClicked: page.saveDraft()
            }
            Item { Layout.fillWidth: true }
            GoldPill {
                objectName: "conciergeApplyNext"
                visible: page.step < 5
                enabled: page.canNext
                label: L10n.tr.conciergeApplyNext
                iconName: L10n.rtl ? "arrow_back" : "arrow_forward"
                iconAtEnd: true
                onClicked: page.next()
            }
            GoldPill {
                objectName: "conciergeApplySubmit"
                visible: page.step === 5
                enabled: page.canSubmit && !page.submitting
                label: L10n.tr.conciergeApplySubmit
                iconName: "send"
                onClicked: page.submit()
            }
        }
    }

    // The thank-you view, in place of the whole form.
    TavScrollPage {
        objectName: "conciergeApplyThanks"
        visible: page.submitted
        maxContentWidth: 576
        centerVertically: true
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 72
            implicitHeight: 72
            radius: 36
            color: screen.pal.goldTint
            border.width: 1
            border.color: TavTheme.alpha(screen.pal.gold, 0.4)
            TavIcon {
                anchors.centerIn: parent
                name: "check"
                size: 36
                color: screen.pal.gold
            }
        }
        TavLabel {
            objectName: "conciergeApplyThanksTitle"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: L10n.tr.conciergeApplyThanksTitle
            textStyle: TavTheme.textTheme.headline.bold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "conciergeApplyThanksText"
            Layout.fillWidth: true
            Layout.topMargin: 10
            text: L10n.tr.conciergeApplyThanksText
            textStyle: TavTheme.textTheme.body.relaxed
            color: screen.pal.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        GoldCtaButton {
            objectName: "conciergeApplyBackToConcierge"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            label: L10n.tr.conciergeApplyBackToConcierge
            onClicked: Navigator.open(Routes.vaultConcierge())
        }
    }
}
