import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// The design-system gallery: every shared control once, for visual review.
// Nothing on it navigates or changes anything.
Item {
    id: screen
    objectName: "galleryScreen"

    component SectionLabel: TavLabel {
        textFormat: Text.PlainText
        textStyle: TavTheme.textTheme.small.bold
        font.letterSpacing: L10n.rtl ? 0 : 1.2
        color: TavTheme.palette.textMuted
        bottomPadding: 16
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        // Shown in capitals whatever the message's case.
        property string caption
        text: caption.toUpperCase()
    }
    component CardText: ColumnLayout {
        property string title
        property string body
        spacing: 8
        width: 232
        TavLabel {
            Layout.fillWidth: true
            textStyle: TavTheme.textTheme.titleMedium
            text: parent.title
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            Layout.fillWidth: true
            textStyle: TavTheme.textTheme.bodyMedium
            text: parent.body
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.2
        }
    }

    // A switch with its label before it.
    component SwitchEntry: RowLayout {
        id: entry
        property string name
        property string label
        property bool on: false
        property bool focusable: true
        spacing: 8
        TavLabel {
            text: entry.label
            opacity: entry.enabled ? 1 : 0.5
        }
        TavSwitch {
            objectName: entry.name
            text: entry.label
            checked: entry.on
            focusPolicy: entry.focusable ? Qt.StrongFocus : Qt.NoFocus
            onFlipped: on => entry.on = on
        }
    }
    // Check boxes and switches in each state; `suffix` names a second set,
    // shown in the other direction and out of the Tab order.
    component ToggleSet: ColumnLayout {
        id: toggleSet
        property string suffix
        property bool focusable: true
        spacing: 12
        Flow {
            Layout.fillWidth: true
            spacing: 24
            TavCheckBox {
                objectName: "galleryCheckBox" + toggleSet.suffix
                text: L10n.tr.galleryToggleOff
                focusPolicy: toggleSet.focusable ? Qt.StrongFocus : Qt.NoFocus
                onFlipped: on => checked = on
            }
            TavCheckBox {
                objectName: "galleryCheckBoxChecked" + toggleSet.suffix
                text: L10n.tr.galleryToggleOn
                checked: true
                focusPolicy: toggleSet.focusable ? Qt.StrongFocus : Qt.NoFocus
                onFlipped: on => checked = on
            }
            TavCheckBox {
                objectName: "galleryCheckBoxDisabled" + toggleSet.suffix
                text: L10n.tr.galleryDisabled
                enabled: false
            }
            TavCheckBox {
                objectName: "galleryCheckBoxDisabledChecked" + toggleSet.suffix
                text: L10n.tr.galleryDisabled
                checked: true
                enabled: false
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 24
            SwitchEntry {
                name: "gallerySwitch" + toggleSet.suffix
                label: L10n.tr.galleryToggleOff
                focusable: toggleSet.focusable
            }
            SwitchEntry {
                name: "gallerySwitchOn" + toggleSet.suffix
                label: L10n.tr.galleryToggleOn
                on: true
                focusable: toggleSet.focusable
            }
            SwitchEntry {
                name: "gallerySwitchDisabled" + toggleSet.suffix
                label: L10n.tr.galleryDisabled
                enabled: false
            }
            SwitchEntry {
                name: "gallerySwitchDisabledOn" + toggleSet.suffix
                label: L10n.tr.galleryDisabled
                on: true
                enabled: false
            }
        }
    }

    TavScrollPage {
        id: flick
        maxContentWidth: Infinity
        topMargin: 24
        bottomMargin: 24

        TavLabel {
            objectName: "galleryTitle"
            Layout.fillWidth: true
            textStyle: TavTheme.textTheme.headlineMedium
            text: L10n.tr.galleryTitle
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        TavLabel {
            objectName: "gallerySubtitle"
            Layout.fillWidth: true
            Layout.topMargin: 4
            textStyle: TavTheme.textTheme.bodyMedium
            text: L10n.tr.gallerySubtitle
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        GoldDivider {
            Layout.fillWidth: true
            topMargin: 24
            bottomMargin: 24
        }

        // PremiumCard
        SectionLabel { caption: L10n.tr.gallerySectionPremiumCard }
        Flow {
            Layout.fillWidth: true
            spacing: 16
            PremiumCard {
                objectName: "galleryCardTopEdge"
                width: 280
                goldTopEdge: true
                CardText {
                    title: L10n.tr.galleryCardGoldTopEdgeTitle
                    body: L10n.tr.galleryCardGoldTopEdgeBody
                }
            }
            PremiumCard {
                objectName: "galleryCardAction"
                width: 280
                accentStrip: true
                clickable: true
                Accessible.name: L10n.tr.galleryCardActionTitle
                CardText {
                    title: L10n.tr.galleryCardActionTitle
                    body: L10n.tr.galleryCardActionBody
                }
            }
        }

        // Buttons
        SectionLabel { caption: L10n.tr.gallerySectionButtons; Layout.topMargin: 32 }
        Flow {
            Layout.fillWidth: true
            spacing: 16
            GoldCtaButton {
                objectName: "galleryContinue"
                label: L10n.tr.galleryContinue
                iconName: L10n.forwardIcon
            }
            GhostButton {
                objectName: "galleryCancel"
                label: L10n.tr.galleryCancel
            }
            GoldCtaButton {
                objectName: "galleryDisabled"
                label: L10n.tr.galleryDisabled
                enabled: false
            }
        }

        // Compact buttons
        SectionLabel { caption: L10n.tr.gallerySectionCompactButtons; Layout.topMargin: 32 }
        Flow {
            Layout.fillWidth: true
            spacing: 16
            GoldPillButton {
                objectName: "gallerySave"
                label: L10n.tr.galleryPillSave
                iconName: "check"
            }
            GhostPillButton {
                objectName: "galleryEdit"
                label: L10n.tr.galleryPillEdit
                iconName: "edit"
            }
            GoldPillButton {
                objectName: "galleryPillDisabled"
                label: L10n.tr.galleryDisabled
                enabled: false
            }
        }

        // Gold divider
        SectionLabel { caption: L10n.tr.gallerySectionGoldDivider; Layout.topMargin: 32 }
        GoldDivider {
            Layout.fillWidth: true
            topMargin: 16
            bottomMargin: 16
        }

        // Display numerals
        SectionLabel { caption: L10n.tr.gallerySectionDisplayNumerals; Layout.topMargin: 32 }
        RowLayout {
            spacing: 48
            ColumnLayout {
                spacing: 4
                DisplayNumber { objectName: "galleryHealth"; text: "92%"; fontSize: 48 }
                TavLabel { textStyle: TavTheme.textTheme.labelMedium; text: L10n.tr.galleryVaultHealth }
            }
            ColumnLayout {
                spacing: 4
                DisplayNumber { text: "14"; fontSize: 48 }
                TavLabel { textStyle: TavTheme.textTheme.labelMedium; text: L10n.tr.galleryDaysRemaining }
            }
        }

        // Empty state
        SectionLabel { caption: L10n.tr.gallerySectionEmptyState; Layout.topMargin: 32 }
        TavEmptyState {
            objectName: "galleryEmptyState"
            Layout.fillWidth: true
            TavLabel {
                text: L10n.tr.galleryEmptyNothing
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.body
                color: TavTheme.palette.textSecondary
            }
        }

        // Form inputs
        SectionLabel { caption: L10n.tr.gallerySectionInputs; Layout.topMargin: 32 }
        GridLayout {
            Layout.fillWidth: true
            columns: flick.columnWidth >= 640 ? 2 : 1
            columnSpacing: 24
            rowSpacing: 16
            TavLabeledInput {
                objectName: "galleryName"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                label: L10n.tr.galleryInputNameLabel
                hint: L10n.tr.galleryInputNameHint
            }
            TavLabeledInput {
                objectName: "galleryEmail"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                label: L10n.tr.galleryInputEmailLabel
                keyboardType: "email"
                text: "name@"
                errorText: L10n.tr.galleryInputEmailError
            }
            TavSelect {
                id: role
                objectName: "galleryRole"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                label: L10n.tr.gallerySelectLabel
                items: [
                    { value: "", label: L10n.tr.gallerySelectPlaceholder },
                    { value: "owner", label: L10n.tr.gallerySelectOwner },
                    { value: "witness", label: L10n.tr.gallerySelectWitness }
                ]
                onChosen: chosenValue => value = chosenValue
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 8
                TavLabeledInput {
                    id: passphrase
                    objectName: "galleryPassphrase"
                    Layout.fillWidth: true
                    label: L10n.tr.galleryPassphraseLabel
                    text: "correct horse 7"
                }
                StrengthMeter {
                    Layout.fillWidth: true
                    passphrase: passphrase.text
                }
            }
            TavLabeledInput {
                objectName: "galleryNotes"
                Layout.fillWidth: true
                Layout.columnSpan: parent.columns
                label: L10n.tr.galleryInputNotesLabel
                maxLines: 3
            }
        }

        // Check boxes and switches, then the same in the other direction
        SectionLabel { caption: L10n.tr.gallerySectionToggles; Layout.topMargin: 32 }
        ToggleSet {
            objectName: "galleryToggles"
            Layout.fillWidth: true
        }
        ToggleSet {
            objectName: "galleryTogglesMirrored"
            Layout.fillWidth: true
            Layout.topMargin: 16
            suffix: "Mirrored"
            focusable: false
            LayoutMirroring.enabled: !L10n.rtl
            LayoutMirroring.childrenInherit: true
        }

        // Confirm dialog
        SectionLabel { caption: L10n.tr.gallerySectionDialog; Layout.topMargin: 32 }
        GhostPillButton {
            id: openDialog
            objectName: "galleryOpenDialog"
            label: L10n.tr.galleryDialogOpen
            iconName: "delete_outline"
            onClicked: TavDialogs.confirm(openDialog, L10n.tr.galleryDialogTitle,
                                                  L10n.tr.galleryDialogMessage, L10n.tr.galleryDialogConfirm, true)
        }

        // Header controls
        SectionLabel { caption: L10n.tr.gallerySectionHeader; Layout.topMargin: 32 }
        Row {
            spacing: 8
            LanguagePicker { objectName: "galleryLanguagePicker" }
            ThemeToggle { objectName: "galleryThemeToggle" }
        }

        // Pulse ring
        SectionLabel { caption: L10n.tr.gallerySectionPulseRing; Layout.topMargin: 32 }
        PulseRing {
            objectName: "galleryPulseRing"
            Layout.alignment: Qt.AlignLeft
            Layout.leftMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 48
            Rectangle {
                implicitWidth: startHere.implicitWidth + 32
                implicitHeight: startHere.implicitHeight + 16
                width: implicitWidth
                height: implicitHeight
                radius: height / 2
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.palette.gold
                TavLabel {
                    id: startHere
                    anchors.centerIn: parent
                    text: L10n.tr.galleryStartHere
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.body.semibold
                    color: TavTheme.palette.gold
                }
            }
        }
    }
}
