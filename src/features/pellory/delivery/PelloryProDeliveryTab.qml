pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// The business half of the Security & Delivery page: four steps that set how
// the business vault is released. The tab keeps no settings: its host gives
// the settings and the matrix and takes every change through its two
// callbacks; the step, the saved notice and every rule are the
// PelloryDeliveryTabModel's.
Item {
    id: tab
    objectName: "pelloryDeliveryTab"
    // The application's scopes, given by the host.
    required property PageScopes scopes
    // Given by the host, in this order.
    property string locale: "en"
    property var settings
    property var changeSettings
    property var matrix
    property var changeMatrix
    readonly property var pal: TavTheme.palette

    implicitHeight: column.implicitHeight

    function patch(settings) {
        if (typeof tab.changeSettings === "function")
            tab.changeSettings(settings);
    }
    function patchMatrix(matrix) {
        if (typeof tab.changeMatrix === "function")
            tab.changeMatrix(matrix);
    }
    function editConfirmer(id) {
        tabState.editConfirmer(tab, id).then(function (settings) {
            if (settings)
                tab.patch(settings);
        });
    }
    function removeConfirmer(id) {
        TavDialogs.confirm(tab, L10n.tr.pelloryDeliveryRemoveConfirmerTitle, L10n.tr.pelloryDeliveryRemoveConfirmerMessage,
                           L10n.tr.pelloryDeliveryRemove, true).then(function (confirmed) {
            if (confirmed)
                tab.patch(tabState.withoutConfirmer(id));
        });
    }

    PelloryDeliveryTabModel {
        id: tabState
        scopes: tab.scopes
        locale: tab.locale
        settings: tab.settings || ({})
        matrix: tab.matrix || ({})
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 16

        // The step bar: any step, at any time.
        Rectangle {
            objectName: "pelloryDeliveryStepper"
            Layout.fillWidth: true
            implicitHeight: steps.implicitHeight + 16
            radius: 20
            color: tab.pal.surfaceRaised
            border.width: 1
            border.color: tab.pal.borderSubtle
            RowLayout {
                id: steps
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 4
                Repeater {
                    model: tabState.stepLabels
                    delegate: StepButton {}
                }
            }
        }

        // Step 1: triggers and verifiers.
        ColumnLayout {
            objectName: "pelloryDeliveryStep1View"
            visible: tabState.step === 1
            Layout.fillWidth: true
            spacing: 16

            StepHeader {
                title: L10n.tr.pelloryDeliveryStep1Title
                subtitle: L10n.tr.pelloryDeliveryStep1Subtitle
            }
            OwnerNote {}

            StepCard {
                objectName: "pelloryDeliveryTriggersCard"
                TavFieldLabel {
                    Layout.fillWidth: true
                    caption: L10n.tr.pelloryDeliveryTriggerType
                }
                Repeater {
                    model: tabState.triggerRows
                    delegate: TickRow {
                        id: triggerRow
                        required property string value
                        required label
                        required ticked
                        objectName: "pelloryDeliveryTrigger_" + value
                        onClicked: tab.patch(tabState.toggledTrigger(triggerRow.value))
                    }
                }
                TavSelect {
                    objectName: "pelloryDeliveryInactivity"
                    visible: tabState.showsInactivity
                    Layout.fillWidth: true
                    label: L10n.tr.pelloryDeliveryInactivityPeriod
                    items: tabState.inactivityOptions
                    value: tabState.inactivityPeriod
                    onChosen: value => tab.patch(tabState.withInactivityPeriod(value))
                }
                TavHelperBox {
                    objectName: "pelloryDeliveryTriggersInfo"
                    text: L10n.tr.pelloryDeliveryTriggersInfo
                }
            }

            StepCard {
                objectName: "pelloryDeliveryVerifierCard"
                CardHeader {
                    icon: "verified"
                    title: L10n.tr.pelloryDeliveryVerifierTitle
                    subtitle: L10n.tr.pelloryDeliveryVerifierText
                }
                GoldPillButton {
                    objectName: "pelloryDeliveryAddVerifier"
                    iconName: "add"
                    label: L10n.tr.pelloryDeliveryAddVerifier
                    onClicked: Navigator.open(Routes.findProfessional("verifier"))
                }
                Repeater {
                    model: tabState.verifierRows
                    delegate: PersonRow {
                        id: verifierRow
                        required property int index
                        required property string verifierId
                        required name
                        required property string firmName
                        required property string email
                        required status
                        required statusColor
                        required statusFill
                        objectName: "pelloryDeliveryVerifier_" + index
                        lines: [firmName, email]
                        onRemoveClicked: tab.patch(tabState.withoutVerifier(verifierRow.verifierId))
                    }
                }
                TavHelperBox {
                    objectName: "pelloryDeliveryVerifierInfo"
                    text: L10n.tr.pelloryDeliveryVerifierInfo
                }
            }

            AutoSaveBadge {}
        }

        // Step 2: confirmers and the rule.
        ColumnLayout {
            objectName: "pelloryDeliveryStep2View"
            visible: tabState.step === 2
            Layout.fillWidth: true
            spacing: 16

            StepHeader {
                title: L10n.tr.pelloryDeliveryStep2Title
                subtitle: L10n.tr.pelloryDeliveryStep2Subtitle
            }
            OwnerNote {}

            StepCard {
                objectName: "pelloryDeliveryConfirmersCard"
                CardHeader {
                    icon: "group"
                    title: L10n.tr.pelloryDeliveryConfirmersTitle
                    subtitle: L10n.tr.pelloryDeliveryConfirmersSubtitle
                }
                GoldPillButton {
                    objectName: "pelloryDeliveryAddConfirmer"
                    iconName: "add"
                    label: L10n.tr.pelloryDeliveryAddConfirmer
                    onClicked: tab.editConfirmer("")
                }
                Repeater {
                    model: tabState.confirmerRows
                    delegate: PersonRow {
                        id: confirmerRow
                        required property int index
                        required property string confirmerId
                        required property string fullName
                        required property string role
                        required property string email
                        objectName: "pelloryDeliveryConfirmer_" + index
                        name: fullName
                        lines: [role, email]
                        editable: true
                        onEditClicked: tab.editConfirmer(confirmerRow.confirmerId)
                        onRemoveClicked: tab.removeConfirmer(confirmerRow.confirmerId)
                    }
                }
                EmptyBox {
                    objectName: "pelloryDeliveryNoConfirmers"
                    visible: tabState.confirmerRows.count === 0
                    text: L10n.tr.pelloryDeliveryNoConfirmers
                }
            }

            StepCard {
                objectName: "pelloryDeliveryRuleCard"
                TavSelect {
                    objectName: "pelloryDeliveryRule"
                    Layout.fillWidth: true
                    label: L10n.tr.pelloryDeliveryConfirmationRule
                    items: tabState.ruleOptions
                    value: tabState.confirmationRule
                    onChosen: value => tab.patch(tabState.withRule(value))
                }
                TavHelperBox {
                    objectName: "pelloryDeliveryConfirmersInfo"
                    text: L10n.tr.pelloryDeliveryConfirmersInfo
                }
            }

            AutoSaveBadge {}
        }

        // Step 3: who receives which sections.
        ColumnLayout {
            objectName: "pelloryDeliveryStep3View"
            visible: tabState.step === 3
            Layout.fillWidth: true
            spacing: 16

            StepHeader {
                title: L10n.tr.pelloryDeliveryStep3Title
                subtitle: L10n.tr.pelloryDeliveryStep3Subtitle
            }
            OwnerNote {}

            StepCard {
                objectName: "pelloryDeliveryMatrixCard"
                Flickable {
                    id: matrixScroll
                    // Shows the recipients' column first: at the left edge,
                    // and in a right-to-left language at the right.
                    function toReadingStart() {
                        contentX = L10n.rtl ? Math.max(0, contentWidth - width) : 0;
                    }
                    objectName: "pelloryDeliveryMatrix"
                    visible: tabState.recipientRows.count > 0
                    Layout.fillWidth: true
                    implicitHeight: matrixTable.implicitHeight
                    contentWidth: Math.max(width, matrixTable.implicitWidth)
                    contentHeight: matrixTable.implicitHeight
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    TavFocusScroll.enabled: true
                    onContentWidthChanged: toReadingStart()
                    onWidthChanged: toReadingStart()
                    readonly property bool rtl: L10n.rtl
                    onRtlChanged: toReadingStart()
                    ColumnLayout {
                        id: matrixTable
                        width: matrixScroll.contentWidth
                        spacing: 0
                        RowLayout {
                            spacing: 0
                            Layout.bottomMargin: 8
                            TavLabel {
                                objectName: "pelloryDeliveryRecipientHeading"
                                Layout.preferredWidth: 160
                                text: L10n.tr.pelloryDeliveryRecipient.toUpperCase()
                                color: tab.pal.goldSecondary
                                textStyle: TavTheme.textTheme.caption.semibold.relaxed
                                horizontalAlignment: Text.AlignLeft
                            }
                            Repeater {
                                model: tabState.sectionColumns
                                delegate: TavLabel {
                                    required property string label
                                    required property string heading
                                    objectName: "pelloryDeliveryHeading_" + label
                                    Layout.preferredWidth: 56
                                    text: heading
                                    color: tab.pal.textSecondary
                                    textStyle: TavTheme.textTheme.micro.semibold.relaxed
                                    horizontalAlignment: Text.AlignHCenter
                                }
                            }
                        }
                        Repeater {
                            model: tabState.recipientRows
                            delegate: MatrixRow {}
                        }
                    }
                }
                GoldPillButton {
                    objectName: "pelloryDeliveryEditRecipients"
                    visible: tabState.recipientRows.count > 0
                    iconName: "edit"
                    label: L10n.tr.pelloryDeliveryEditRecipients
                    onClicked: Navigator.open(Routes.businessRecipients())
                }
                ColumnLayout {
                    objectName: "pelloryDeliveryNoRecipients"
                    visible: tabState.recipientRows.count === 0
                    Layout.fillWidth: true
                    spacing: 12
                    TavIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "work"
                        size: 32
                        color: tab.pal.textMuted
                    }
                    TavLabel {
                        objectName: "pelloryDeliveryNoRecipientsText"
                        Layout.fillWidth: true
                        text: L10n.tr.pelloryDeliveryNoRecipients
                        color: tab.pal.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    GoldPillButton {
                        objectName: "pelloryDeliveryAddRecipients"
                        Layout.alignment: Qt.AlignHCenter
                        iconName: "add"
                        label: L10n.tr.pelloryDeliveryAddRecipients
                        onClicked: Navigator.open(Routes.businessRecipients())
                    }
                }
            }

            TavHelperBox {
                objectName: "pelloryDeliveryMatrixWarning"
                warning: true
                text: L10n.tr.pelloryDeliveryMatrixWarning
            }

            AutoSaveBadge {}
        }

        // Step 4: the summary and the owner's confirmation.
        ColumnLayout {
            objectName: "pelloryDeliveryStep4View"
            visible: tabState.step === 4
            Layout.fillWidth: true
            spacing: 16

            StepHeader {
                title: L10n.tr.pelloryDeliveryStep4Title
                subtitle: L10n.tr.pelloryDeliveryStep4Subtitle
            }
            OwnerNote {}

            StepCard {
                objectName: "pelloryDeliverySummaryCard"
                CardHeader {
                    icon: "description"
                    title: L10n.tr.pelloryDeliverySummaryTitle
                }
                TavSummaryBox {
                    objectName: "pelloryDeliverySummary"
                    rows: tabState.summary
                    rowName: "pelloryDeliverySummary_"
                }
            }

            StepCard {
                objectName: "pelloryDeliveryOwnerCard"
                TavFieldLabel {
                    Layout.fillWidth: true
                    caption: L10n.tr.pelloryDeliveryOwnerConfirmation
                }
                TickRow {
                    objectName: "pelloryDeliveryOwnerConfirm"
                    label: L10n.tr.pelloryDeliveryOwnerConfirmText
                    ticked: tabState.ownerConfirmed
                    onClicked: tab.patch(tabState.withOwnerConfirmed(!tabState.ownerConfirmed))
                }
                TavLabel {
                    objectName: "pelloryDeliveryConfirmHint"
                    visible: !tabState.ownerConfirmed
                    Layout.fillWidth: true
                    text: L10n.tr.pelloryDeliveryConfirmHint
                    color: tab.pal.danger
                    textStyle: TavTheme.textTheme.small.relaxed
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }

            StepCard {
                objectName: "pelloryDeliverySimulationCard"
                GhostPillButton {
                    objectName: "pelloryDeliverySimulate"
                    iconName: "play_arrow"
                    label: L10n.tr.pelloryDeliverySimulate
                    onClicked: simulation.open()
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.pelloryDeliverySimulationNote
                    color: tab.pal.textSecondary
                    textStyle: TavTheme.textTheme.small.relaxed
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                objectName: "pelloryDeliverySavedNotice"
                visible: tabState.saved
                Layout.fillWidth: true
                implicitHeight: savedRow.implicitHeight + 28
                radius: 14
                color: TavTheme.alpha(tab.pal.success, 0.1)
                border.width: 1
                border.color: TavTheme.alpha(tab.pal.success, 0.35)
                RowLayout {
                    id: savedRow
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 10
                    TavIcon { Layout.alignment: Qt.AlignTop; name: "check_circle"; size: 20; color: tab.pal.success }
                    TavLabel {
                        objectName: "pelloryDeliverySavedText"
                        Layout.fillWidth: true
                        text: L10n.tr.pelloryDeliverySaved
                        color: tab.pal.success
                        textStyle: TavTheme.textTheme.body.relaxed
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StatusBar
                        Accessible.name: text
                    }
                }
            }
        }

        // Back, and Next or the final save.
        RowLayout {
            objectName: "pelloryDeliveryNavigation"
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            GhostPillButton {
                objectName: "pelloryDeliveryBack"
                iconName: "chevron_left"
                label: L10n.tr.pelloryDeliveryBack
                enabled: tabState.step > 1
                opacity: enabled ? 1 : 0.4
                onClicked: tabState.back()
            }
            Item { Layout.fillWidth: true }
            GoldPillButton {
                objectName: "pelloryDeliveryNext"
                visible: tabState.step < 4
                label: L10n.tr.pelloryDeliveryNext
                onClicked: tabState.next()
            }
            GoldPillButton {
                objectName: "pelloryDeliveryFinish"
                visible: tabState.step === 4
                label: L10n.tr.pelloryDeliverySaveReturn
                enabled: tabState.ownerConfirmed
                onClicked: tab.patch(tabState.finish())
            }
        }
    }

    // The test scenario: a notice only; it sends and changes nothing.
    T.Dialog {
        id: simulation
        objectName: "pelloryDeliverySimDialog"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        anchors.centerIn: parent
        width: Math.min(400, (parent ? parent.width : 400) - 48)
        padding: 24
        bottomPadding: 8
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        background: Rectangle {
            radius: 28
            color: tab.pal.surfaceRaised
            border.width: 1
            border.color: tab.pal.border
        }
        T.Overlay.modal: TavScrim {}
        contentItem: ColumnLayout {
            LayoutMirroring.enabled: L10n.rtl
            LayoutMirroring.childrenInherit: true
            spacing: 12
            RowLayout {
                spacing: 10
                TavIcon { name: "warning_amber"; size: 22; color: "#FBBF24" }
                TavLabel {
                    objectName: "pelloryDeliverySimTitle"
                    Layout.fillWidth: true
                    text: L10n.tr.pelloryDeliveryTestScenario
                    textStyle: TavTheme.textTheme.subtitle.semibold.relaxed
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.pelloryDeliverySimulationNote
                color: tab.pal.textSecondary
                textStyle: TavTheme.textTheme.body.relaxed
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.5
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            TavTextButton {
                id: simOk
                objectName: "pelloryDeliverySimOk"
                Layout.alignment: Qt.AlignRight
                label: L10n.tr.pelloryDeliveryOk
                labelWeight: Font.DemiBold
                onClicked: simulation.close()
            }
        }
        onOpened: simOk.forceActiveFocus(Qt.TabFocusReason)
    }

    component StepButton: TavButtonBase {
        id: stepButton
        required property int index
        required property string modelData
        readonly property int number: index + 1
        readonly property bool reached: number <= tabState.step
        readonly property bool current: number === tabState.step
        objectName: "pelloryDeliveryStep" + number
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        text: modelData
        Accessible.checkable: true
        Accessible.checked: current
        focusRadius: 14
        padding: 8
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        onClicked: tabState.goTo(number)
        background: Rectangle {
            radius: 14
            color: stepButton.hovered ? tab.pal.goldTint : "transparent"
        }
        contentItem: ColumnLayout {
            spacing: 6
            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 40
                implicitHeight: 40
                Rectangle {
                    // The current step's glow.
                    anchors.fill: parent
                    visible: stepButton.current
                    radius: width / 2
                    color: TavTheme.alpha(tab.pal.gold, 0.18)
                }
                Rectangle {
                    objectName: "stepCircle"
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    radius: 16
                    color: stepButton.reached ? tab.pal.gold : "transparent"
                    border.width: stepButton.reached ? 0 : 1.5
                    border.color: tab.pal.border
                    TavLabel {
                        anchors.centerIn: parent
                        text: String(stepButton.number)
                        color: stepButton.reached ? tab.pal.inkOnGold : tab.pal.textMuted
                        textStyle: TavTheme.textTheme.bodyMedium.bold
                    }
                }
            }
            TavLabel {
                Layout.fillWidth: true
                text: stepButton.modelData.toUpperCase()
                color: stepButton.current ? tab.pal.gold : stepButton.reached ? tab.pal.textSecondary : tab.pal.textMuted
                textStyle: TavTheme.textTheme.caption.semibold.relaxed
                font.letterSpacing: L10n.rtl ? 0 : 1
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
    }

    // A step's title over what the step is for.
    component StepHeader: ColumnLayout {
        id: stepHeader
        property string title
        property string subtitle
        objectName: "pelloryDeliveryStepHeader"
        Layout.fillWidth: true
        spacing: 4
        TavLabel {
            objectName: "pelloryDeliveryStepTitle"
            Layout.fillWidth: true
            text: stepHeader.title
            textStyle: TavTheme.textTheme.heading.bold
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "pelloryDeliveryStepSubtitle"
            Layout.fillWidth: true
            text: stepHeader.subtitle
            color: tab.pal.textSecondary
            textStyle: TavTheme.textTheme.body.relaxed
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
    }

    // Who may change the settings, on every step.
    component OwnerNote: TavHelperBox {
        objectName: "pelloryDeliveryOwnerNote"
        icon: "lock"
        text: L10n.tr.pelloryDeliveryOwnerNote
    }

    // Every change is stored as it is made: said at the foot of the first
    // three steps.
    component AutoSaveBadge: RowLayout {
        objectName: "pelloryDeliveryAutoSaved"
        Layout.fillWidth: true
        spacing: 6
        TavIcon { objectName: "pelloryDeliveryAutoSavedIcon"; name: "check"; size: 16; color: tab.pal.success }
        TavLabel {
            objectName: "pelloryDeliveryAutoSavedText"
            Layout.fillWidth: true
            text: L10n.tr.pelloryDeliveryAutoSaved
            color: tab.pal.success
            textStyle: TavTheme.textTheme.small.medium.relaxed
            horizontalAlignment: Text.AlignLeft
        }
    }

    component StepCard: PremiumCard {
        default property alias content: body.data
        Layout.fillWidth: true
        padding: 20
        ColumnLayout {
            id: body
            spacing: 14
        }
    }

    component CardHeader: RowLayout {
        id: header
        property string icon
        property string title
        property string subtitle
        Layout.fillWidth: true
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: tab.pal.goldTint
            TavIcon { anchors.centerIn: parent; name: header.icon; size: 22; color: tab.pal.gold }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            TavLabel {
                objectName: "cardTitle"
                Layout.fillWidth: true
                textStyle: TavTheme.textTheme.subtitle.bold.relaxed
                text: header.title
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TavLabel {
                visible: header.subtitle !== ""
                Layout.fillWidth: true
                text: header.subtitle
                color: tab.pal.textSecondary
                textStyle: TavTheme.textTheme.note.relaxed
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
        }
    }

    // A tick box and its label; a press anywhere on the row toggles.
    component TickRow: TavCheckBox {
        property string label
        property bool ticked: false
        Layout.fillWidth: true
        text: label
        checked: ticked
        boxName: "tickBox"
    }

    // A verifier or a confirmer: the name over its details, a status pill
    // when there is one, and its actions.
    component PersonRow: Rectangle {
        id: person
        property string name
        property var lines: []
        property string status
        property color statusColor
        property color statusFill
        // Whether the row offers Edit; Remove it always offers.
        property bool editable: false
        signal editClicked()
        signal removeClicked()
        Layout.fillWidth: true
        implicitHeight: personRow.implicitHeight + 24
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: tab.pal.borderSubtle
        RowLayout {
            id: personRow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12
            TavIcon { Layout.alignment: Qt.AlignTop; name: "person"; size: 22; color: tab.pal.gold }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "personName"
                    Layout.fillWidth: true
                    text: person.name
                    textStyle: TavTheme.textTheme.body.bold.relaxed
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Repeater {
                    model: person.lines
                    delegate: TavLabel {
                        required property string modelData
                        objectName: "personLine"
                        visible: modelData !== ""
                        Layout.fillWidth: true
                        text: modelData
                        color: tab.pal.textSecondary
                        textStyle: TavTheme.textTheme.note.relaxed
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
            Rectangle {
                objectName: "personStatusPill"
                visible: person.status !== ""
                Layout.maximumWidth: 140
                implicitWidth: pill.implicitWidth + 16
                implicitHeight: pill.implicitHeight + 6
                radius: height / 2
                color: person.statusFill
                TavLabel {
                    id: pill
                    objectName: "personStatus"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 16)
                    text: person.status.toUpperCase()
                    elide: Text.ElideRight
                    color: person.statusColor
                    textStyle: TavTheme.textTheme.caption.semibold.relaxed
                }
            }
            TavIconButton {
                objectName: "personEdit"
                visible: person.editable
                iconName: "edit"
                tooltip: L10n.tr.pelloryDeliveryEdit
                onClicked: person.editClicked()
            }
            TavIconButton {
                objectName: "personRemove"
                iconName: "delete_outline"
                iconColor: tab.pal.danger
                tooltip: L10n.tr.pelloryDeliveryRemove
                onClicked: person.removeClicked()
            }
        }
    }

    component EmptyBox: Rectangle {
        id: empty
        property string text
        Layout.fillWidth: true
        implicitHeight: emptyText.implicitHeight + 32
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: tab.pal.border
        TavLabel {
            id: emptyText
            objectName: empty.objectName + "Text"
            anchors.centerIn: parent
            width: parent.width - 32
            text: empty.text
            color: tab.pal.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    // One business recipient's row of the matrix.
    component MatrixRow: ColumnLayout {
        id: matrixRow
        required property string recipientId
        required property string name
        required property string role
        required property var ticks
        objectName: "pelloryDeliveryRow_" + recipientId
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: tab.pal.borderSubtle
        }
        RowLayout {
            spacing: 0
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            ColumnLayout {
                Layout.preferredWidth: 160
                Layout.maximumWidth: 160
                spacing: 2
                TavLabel {
                    objectName: "matrixName"
                    Layout.fillWidth: true
                    text: matrixRow.name
                    textStyle: TavTheme.textTheme.note.semibold.relaxed
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "matrixRole"
                    visible: matrixRow.role !== ""
                    Layout.fillWidth: true
                    text: matrixRow.role
                    color: tab.pal.textSecondary
                    textStyle: TavTheme.textTheme.caption.relaxed
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Repeater {
                model: tabState.sectionColumns
                delegate: Item {
                    id: cellSlot
                    required property string label
                    required property string heading
                    required property int index
                    Layout.preferredWidth: 56
                    implicitHeight: 28
                    MatrixCell {
                        objectName: "pelloryDeliveryCell_" + matrixRow.recipientId + "_" + cellSlot.heading
                        anchors.centerIn: parent
                        ticked: matrixRow.ticks[cellSlot.index] === true
                        text: L10n.tr.format("pelloryDeliveryCell", { name: matrixRow.name, section: cellSlot.label })
                        onClicked: tab.patchMatrix(tabState.toggledCell(matrixRow.recipientId, cellSlot.label))
                    }
                }
            }
        }
    }

    // A cell of the matrix: a box alone, its name the recipient and the
    // section.
    component MatrixCell: TavCheckBox {
        property bool ticked: false
        padding: 2
        labelShown: false
        boxName: "matrixCellBox"
        boxSize: 24
        boxRadius: 6
        boxFill: tab.pal.inputFill
        checked: ticked
    }
}
