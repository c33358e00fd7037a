pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.DeathSequence
import Testavia.L10n

// The explore mode's control panel: where the sequence stands, what the
// current stage shows and what to try, the eleven stages to jump between, the
// five role portals (and the person of the participants' and beneficiaries'),
// the next and previous stage, the speed switch and the reset. It reads five
// fields of the record, each on its own, and changes the record only through
// DemoDeathController. Collapsed and the open timeline last as long as the
// panel.
Item {
    id: panel
    objectName: "demoControlPanel"

    // The height it may take: the window's less 16 above and below.
    property real maxHeight: Window.height - 32
    property bool collapsed: false
    property bool timelineOpen: false
    readonly property alias model: panelModel
    // The pale gold of the active role and the current stage; on the light
    // theme's pale surface it takes the deep gold so that it reads.
    readonly property color paleGold: TavTheme.dark ? TavTheme.palette.goldPale : TavTheme.palette.goldDeep

    implicitWidth: 360
    implicitHeight: Math.min(maxHeight, header.height + (collapsed ? 0 : body.contentHeight) + 2)
    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    DemoControlPanelModel {
        id: panelModel
        messages: L10n.tr
        stage: DemoDeathController.stage
        activeRole: DemoDeathController.activeRole
        speed: DemoDeathController.speed
        participantIdx: DemoDeathController.activeParticipantIdx
        beneficiaryIdx: DemoDeathController.activeBeneficiaryIdx
    }

    // Asks first; only "Reset" resets.
    function confirmReset() {
        TavDialogs.confirm(panel, L10n.tr.deathSequencePanelReset, L10n.tr.deathSequencePanelResetMessage,
                           L10n.tr.deathSequencePanelReset, true, L10n.tr.deathSequencePanelBack)
            .then(function (confirmed) {
                if (confirmed)
                    DemoDeathController.reset();
            });
    }

    // The bar's fraction: grows from 0 when the panel first shows, then moves
    // from where it is to each new stage.
    property real barFraction: 0
    Behavior on barFraction {
        NumberAnimation { duration: TavTheme.duration(500); easing.type: Easing.OutCubic }
    }
    Component.onCompleted: barFraction = Qt.binding(() => panelModel.progress)

    TavShadow {
        anchors.fill: parent
        anchors.margins: -extent
        radius: 20
        restShadows: [
            { color: TavTheme.alpha(TavTheme.palette.shade, 0.25), x: 0, y: 4, blur: 12, spread: 0 },
            { color: TavTheme.alpha(TavTheme.palette.shade, 0.50), x: 0, y: 24, blur: 56, spread: -12 }
        ]
    }
    Rectangle {
        objectName: "demoPanelFrame"
        anchors.fill: parent
        radius: 20
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.5)
    }

    // The contents, inside the border; nothing of them is drawn in the
    // corners, so clipping to the inner rectangle keeps them in the rounded
    // shape.
    Item {
        anchors.fill: parent
        anchors.margins: 1
        clip: true

        TavButtonBase {
            id: header
            objectName: "demoPanelHeader"
            width: parent.width
            leftPadding: 16
            rightPadding: 16
            topPadding: 12
            bottomPadding: 12
            focusRadius: 18
            focusOffset: -2
            implicitHeight: headerRow.implicitHeight + topPadding + bottomPadding
            text: L10n.tr.deathSequencePanelTitle
            Accessible.description: panelModel.countText
            onClicked: panel.collapsed = !panel.collapsed

            background: TavRipple {
                control: header
                clipRadius: 18
                color: TavTheme.alpha(TavTheme.palette.gold, 0.10)
            }
            contentItem: RowLayout {
                id: headerRow
                spacing: 8
                TavIcon {
                    name: "settings"
                    size: 16
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    objectName: "demoPanelTitle"
                    Layout.fillWidth: true
                    text: header.text.toUpperCase()
                    textStyle: TavTheme.textTheme.small.semibold
                    font.letterSpacing: L10n.rtl ? 0 : 1.5
                    color: TavTheme.palette.gold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                // The default face's digits are tabular: the count keeps its width.
                TavLabel {
                    objectName: "demoPanelHeaderCount"
                    text: panelModel.countText
                    textStyle: TavTheme.textTheme.small.semibold
                    color: TavTheme.palette.textSecondary
                }
                TavIcon {
                    objectName: "demoPanelHeaderChevron"
                    name: "expand_more"
                    size: 20
                    color: TavTheme.palette.textSecondary
                    rotation: panel.collapsed ? 180 : 0
                    Behavior on rotation {
                        NumberAnimation { duration: TavTheme.duration(150) }
                    }
                }
            }
        }

        Flickable {
            id: body
            objectName: "demoPanelBody"
            visible: !panel.collapsed
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: sections.implicitHeight + 16
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            TavFocusScroll.enabled: true
            TavFocusScroll.margin: 8

            ColumnLayout {
                id: sections
                x: 16
                width: body.width - 32
                spacing: 14

                // Progress strip.
                ColumnLayout {
                    objectName: "demoPanelProgress"
                    Layout.fillWidth: true
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        TavLabel {
                            Layout.fillWidth: true
                            text: L10n.tr.deathSequencePanelStage.toUpperCase()
                            textStyle: TavTheme.textTheme.caption.semibold
                            font.letterSpacing: L10n.rtl ? 0 : 1.2
                            color: TavTheme.palette.textSecondary
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            objectName: "demoPanelProgressCount"
                            text: panelModel.spacedCountText
                            textStyle: TavTheme.textTheme.small.semibold
                            color: TavTheme.palette.gold
                        }
                    }
                    Rectangle {
                        objectName: "demoPanelProgressTrack"
                        Layout.fillWidth: true
                        implicitHeight: 4
                        radius: 2
                        color: TavTheme.palette.borderSubtle
                        Rectangle {
                            objectName: "demoPanelProgressBar"
                            anchors.left: parent.left
                            height: parent.height
                            width: parent.width * panel.barFraction
                            radius: 2
                            color: TavTheme.palette.gold
                        }
                    }
                }

                // Now card.
                Rectangle {
                    objectName: "demoPanelNowCard"
                    Layout.fillWidth: true
                    implicitHeight: now.implicitHeight + 24
                    radius: 14
                    color: TavTheme.alpha(TavTheme.palette.gold, 0.06)
                    border.width: 1
                    border.color: TavTheme.alpha(TavTheme.palette.gold, 0.22)

                    ColumnLayout {
                        id: now
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        TavEyebrow {
                            Layout.fillWidth: true
                            text: L10n.tr.deathSequencePanelNow.toUpperCase()
                        }
                        TavLabel {
                            objectName: "demoPanelStageName"
                            Layout.fillWidth: true
                            text: panelModel.stageName
                            textStyle: TavTheme.textTheme.body.semibold
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            objectName: "demoPanelStageDescription"
                            Layout.fillWidth: true
                            text: panelModel.stageDescription
                            textStyle: TavTheme.textTheme.small
                            color: TavTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }

                        // The suggested portal.
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            spacing: 6
                            TavIcon {
                                name: "visibility"
                                size: 14
                                color: TavTheme.palette.textSecondary
                            }
                            TavLabel {
                                Layout.fillWidth: true
                                text: L10n.tr.deathSequencePanelSuggestedView.toUpperCase()
                                textStyle: TavTheme.textTheme.micro.semibold
                                font.letterSpacing: L10n.rtl ? 0 : 1.2
                                color: TavTheme.palette.textSecondary
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Rectangle {
                                objectName: "demoPanelSuggestedChip"
                                Layout.maximumWidth: implicitWidth
                                Layout.fillWidth: true
                                implicitWidth: chipRow.implicitWidth + 20
                                implicitHeight: chipRow.implicitHeight + 8
                                radius: height / 2
                                color: TavTheme.palette.goldTint
                                border.width: 1
                                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
                                RowLayout {
                                    id: chipRow
                                    anchors.verticalCenter: parent.verticalCenter
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.leftMargin: 10
                                    anchors.rightMargin: 10
                                    spacing: 6
                                    TavIcon {
                                        name: panelModel.suggestedIcon
                                        size: 14
                                        color: TavTheme.palette.gold
                                    }
                                    TavLabel {
                                        objectName: "demoPanelSuggestedLabel"
                                        Layout.fillWidth: true
                                        text: panelModel.suggestedLabel
                                        textStyle: TavTheme.textTheme.small.semibold
                                        color: TavTheme.palette.gold
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                            }
                            Item { Layout.fillWidth: true }
                            TavIcon {
                                objectName: "demoPanelSuggestionMet"
                                visible: panelModel.suggestionMet
                                name: "check_circle"
                                size: 18
                                color: TavTheme.palette.success
                                Accessible.ignored: false
                                Accessible.role: Accessible.StaticText
                                Accessible.name: L10n.tr.deathSequencePanelSuggestionMet
                            }
                            TavButtonBase {
                                id: switchButton
                                objectName: "demoPanelSwitch"
                                visible: !panelModel.suggestionMet
                                leftPadding: 12
                                rightPadding: 12
                                topPadding: 4
                                bottomPadding: 4
                                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                                text: L10n.tr.deathSequencePanelSwitch
                                onClicked: DemoDeathController.setRoleNamed(panelModel.suggestedRole)
                                background: Rectangle {
                                    radius: height / 2
                                    color: switchButton.hovered ? TavTheme.palette.goldTint : "transparent"
                                    border.width: 1
                                    border.color: TavTheme.palette.gold
                                }
                                contentItem: TavLabel {
                                    text: switchButton.text
                                    textStyle: TavTheme.textTheme.small.semibold
                                    color: TavTheme.palette.gold
                                    horizontalAlignment: Text.AlignHCenter
                                }
                            }
                        }

                        // What to try.
                        Rectangle {
                            objectName: "demoPanelHintBox"
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            implicitHeight: hint.implicitHeight + 16
                            radius: 10
                            color: TavTheme.alpha(TavTheme.palette.background, 0.5)
                            border.width: 1
                            border.color: TavTheme.palette.borderSubtle
                            RowLayout {
                                id: hint
                                x: 10
                                y: 8
                                width: parent.width - 20
                                spacing: 8
                                TavIcon {
                                    Layout.alignment: Qt.AlignTop
                                    name: "lightbulb"
                                    size: 16
                                    color: TavTheme.palette.gold
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    TavLabel {
                                        Layout.fillWidth: true
                                        text: L10n.tr.deathSequencePanelTryThis.toUpperCase()
                                        textStyle: TavTheme.textTheme.micro.semibold
                                        font.letterSpacing: L10n.rtl ? 0 : 1.2
                                        color: TavTheme.palette.gold
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    TavLabel {
                                        objectName: "demoPanelStageHint"
                                        Layout.fillWidth: true
                                        text: panelModel.stageHint
                                        textStyle: TavTheme.textTheme.small
                                        wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                            }
                        }
                    }
                }

                // Timeline.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    TavButtonBase {
                        id: timelineHeader
                        objectName: "demoPanelTimelineHeader"
                        Layout.fillWidth: true
                        topPadding: 6
                        bottomPadding: 6
                        focusRadius: 8
                        implicitHeight: timelineHeaderRow.implicitHeight + topPadding + bottomPadding
                        text: L10n.tr.deathSequencePanelTimeline
                        onClicked: panel.timelineOpen = !panel.timelineOpen
                        background: TavRipple {
                            control: timelineHeader
                            clipRadius: 8
                            color: TavTheme.alpha(TavTheme.palette.gold, 0.10)
                        }
                        contentItem: RowLayout {
                            id: timelineHeaderRow
                            spacing: 8
                            TavIcon {
                                name: "checklist"
                                size: 16
                                color: TavTheme.palette.gold
                            }
                            TavLabel {
                                Layout.fillWidth: true
                                text: timelineHeader.text.toUpperCase()
                                textStyle: TavTheme.textTheme.caption.semibold
                                font.letterSpacing: L10n.rtl ? 0 : 1.2
                                color: TavTheme.palette.textSecondary
                                horizontalAlignment: Text.AlignLeft
                            }
                            TavIcon {
                                objectName: "demoPanelTimelineChevron"
                                name: "expand_more"
                                size: 18
                                color: TavTheme.palette.textSecondary
                                rotation: panel.timelineOpen ? 180 : 0
                                Behavior on rotation {
                                    NumberAnimation { duration: TavTheme.duration(150) }
                                }
                            }
                        }
                    }
                    Flickable {
                        id: timeline
                        objectName: "demoPanelTimeline"
                        visible: panel.timelineOpen
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(200, rows.implicitHeight)
                        contentWidth: width
                        contentHeight: rows.implicitHeight
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        TavFocusScroll.enabled: true
                        TavFocusScroll.margin: 4

                        Column {
                            id: rows
                            width: timeline.width
                            spacing: 2
                            Repeater {
                                model: panelModel.timeline
                                delegate: TavButtonBase {
                                    id: row
                                    required property int number
                                    required property string label
                                    required property string look
                                    required property string mark
                                    objectName: "demoPanelTimelineRow_" + number
                                    width: rows.width
                                    leftPadding: 8
                                    rightPadding: 8
                                    topPadding: 6
                                    bottomPadding: 6
                                    focusRadius: 8
                                    focusOffset: -2
                                    implicitHeight: rowContent.implicitHeight + topPadding + bottomPadding
                                    text: label
                                    onClicked: DemoDeathController.setStage(number)
                                    background: Rectangle {
                                        radius: 8
                                        color: row.look === "current" ? TavTheme.alpha(TavTheme.palette.gold, 0.12)
                                             : row.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.05) : "transparent"
                                    }
                                    contentItem: RowLayout {
                                        id: rowContent
                                        spacing: 8
                                        TavIcon {
                                            objectName: "demoPanelTimelineMark"
                                            name: row.mark
                                            size: 14
                                            color: row.look === "done" ? TavTheme.palette.success
                                                 : row.look === "current" ? TavTheme.palette.gold
                                                 : TavTheme.alpha(TavTheme.palette.textSecondary, 0.5)
                                        }
                                        TavLabel {
                                            Layout.fillWidth: true
                                            text: row.label
                                            textStyle: row.look === "current" ? TavTheme.textTheme.small.semibold
                                                                              : TavTheme.textTheme.small
                                            color: row.look === "done" ? TavTheme.palette.textSecondary
                                                 : row.look === "current" ? panel.paleGold
                                                 : TavTheme.palette.text
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            horizontalAlignment: Text.AlignLeft
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // Role section.
                ColumnLayout {
                    id: roleSection
                    Layout.fillWidth: true
                    spacing: 8
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.deathSequencePanelRoleView.toUpperCase()
                        textStyle: TavTheme.textTheme.caption.semibold
                        font.letterSpacing: L10n.rtl ? 0 : 1.2
                        color: TavTheme.palette.textSecondary
                        horizontalAlignment: Text.AlignLeft
                    }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        columnSpacing: 6
                        rowSpacing: 6
                        Repeater {
                            model: panelModel.roles
                            delegate: TavButtonBase {
                                id: roleButton
                                required property string role
                                required property string label
                                required property string picture
                                required property bool active
                                required property bool dotted
                                objectName: "demoPanelRole_" + role
                                Layout.preferredWidth: roleSection.width / 2 - 3
                                leftPadding: 10
                                rightPadding: 10
                                topPadding: 8
                                bottomPadding: 8
                                focusRadius: 10
                                implicitHeight: roleContent.implicitHeight + topPadding + bottomPadding
                                text: label
                                checkable: false
                                Accessible.checkable: true
                                Accessible.checked: active
                                onClicked: DemoDeathController.setRoleNamed(role)
                                background: Rectangle {
                                    radius: 10
                                    color: roleButton.active ? TavTheme.palette.goldTint
                                         : roleButton.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.05) : "transparent"
                                    border.width: 1
                                    border.color: roleButton.active ? TavTheme.palette.gold : TavTheme.palette.borderSubtle
                                }
                                contentItem: RowLayout {
                                    id: roleContent
                                    spacing: 6
                                    TavIcon {
                                        name: roleButton.picture
                                        size: 16
                                        color: roleButton.active ? panel.paleGold : TavTheme.palette.textSecondary
                                    }
                                    TavLabel {
                                        Layout.fillWidth: true
                                        text: roleButton.label
                                        textStyle: TavTheme.textTheme.small.medium
                                        color: roleButton.active ? panel.paleGold : TavTheme.palette.textSecondary
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                                // The suggested portal, while another is shown.
                                Rectangle {
                                    objectName: "demoPanelRoleDot"
                                    visible: roleButton.dotted
                                    width: 10
                                    height: 10
                                    radius: 5
                                    anchors.top: parent.top
                                    anchors.right: parent.right
                                    anchors.topMargin: -3
                                    anchors.rightMargin: -3
                                    color: TavTheme.palette.gold
                                    border.width: 2
                                    border.color: TavTheme.palette.surfaceRaised
                                }
                            }
                        }
                    }

                    // The person of the participants' or beneficiaries' portal.
                    RowLayout {
                        objectName: "demoPanelStepper"
                        visible: panelModel.stepperShown
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        spacing: 4
                        TavIconButton {
                            objectName: "demoPanelStepperPrevious"
                            implicitWidth: 32
                            implicitHeight: 32
                            iconName: L10n.backChevron
                            iconSize: 20
                            tooltip: L10n.tr.deathSequencePanelPreviousPerson
                            onClicked: panel.stepTo(panelModel.stepperIndex - 1)
                        }
                        TavLabel {
                            objectName: "demoPanelStepperText"
                            Layout.fillWidth: true
                            text: panelModel.stepperText
                            textStyle: TavTheme.textTheme.small.medium
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignHCenter
                        }
                        TavIconButton {
                            objectName: "demoPanelStepperNext"
                            implicitWidth: 32
                            implicitHeight: 32
                            iconName: L10n.forwardChevron
                            iconSize: 20
                            tooltip: L10n.tr.deathSequencePanelNextPerson
                            onClicked: panel.stepTo(panelModel.stepperIndex + 1)
                        }
                    }
                }

                // Action bar.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TavButtonBase {
                        id: nextButton
                        objectName: "demoPanelNext"
                        Layout.fillWidth: true
                        enabled: !panelModel.complete
                        leftPadding: 18
                        rightPadding: 14
                        topPadding: 8
                        bottomPadding: 8
                        implicitHeight: Math.max(44, nextContent.implicitHeight + topPadding + bottomPadding)
                        text: panelModel.nextLabel
                        Accessible.description: panelModel.complete ? "" : L10n.tr.deathSequencePanelNext
                        onClicked: DemoDeathController.nextStage()
                        background: Item {
                            TavGradientRect {
                                visible: !panelModel.complete
                                anchors.fill: parent
                                radius: height / 2
                                gradient: TavTheme.goldPillGradient
                            }
                            Rectangle {
                                visible: panelModel.complete
                                anchors.fill: parent
                                radius: height / 2
                                color: "transparent"
                                border.width: 1
                                border.color: TavTheme.palette.borderSubtle
                            }
                            TavRipple {
                                control: nextButton
                                clipRadius: height / 2
                                color: TavTheme.alpha(TavTheme.palette.inkOnGold, 0.12)
                            }
                        }
                        contentItem: Item {
                            implicitHeight: nextContent.implicitHeight
                            RowLayout {
                                id: nextContent
                                visible: !panelModel.complete
                                anchors.fill: parent
                                spacing: 8
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    TavLabel {
                                        Layout.fillWidth: true
                                        text: L10n.tr.deathSequencePanelNext.toUpperCase()
                                        textStyle: TavTheme.textTheme.micro.bold
                                        font.letterSpacing: L10n.rtl ? 0 : 1.2
                                        color: TavTheme.palette.inkOnGold
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    TavLabel {
                                        objectName: "demoPanelNextName"
                                        Layout.fillWidth: true
                                        text: panelModel.nextLabel
                                        textStyle: TavTheme.textTheme.small.semibold
                                        color: TavTheme.palette.inkOnGold
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                                TavIcon {
                                    name: L10n.forwardChevron
                                    size: 20
                                    color: TavTheme.palette.inkOnGold
                                }
                            }
                            TavLabel {
                                objectName: "demoPanelComplete"
                                visible: panelModel.complete
                                anchors.fill: parent
                                text: panelModel.nextLabel
                                textStyle: TavTheme.textTheme.small.semibold
                                color: TavTheme.palette.textSecondary
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        TavButtonBase {
                            id: backButton
                            objectName: "demoPanelBack"
                            enabled: panelModel.backEnabled
                            opacity: enabled ? 1 : 0.4
                            leftPadding: 8
                            rightPadding: 10
                            topPadding: 6
                            bottomPadding: 6
                            focusRadius: 8
                            implicitWidth: implicitContentWidth + leftPadding + rightPadding
                            implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
                            text: L10n.tr.deathSequencePanelBack
                            onClicked: DemoDeathController.prevStage()
                            background: TavRipple {
                                control: backButton
                                clipRadius: 8
                                color: TavTheme.alpha(TavTheme.palette.textSecondary, 0.12)
                            }
                            contentItem: TavButtonContent {
                                iconName: L10n.backChevron
                                iconSize: 18
                                iconColor: TavTheme.palette.textSecondary
                                gap: 2
                                label: backButton.text
                                labelSize: 13
                                labelWeight: Font.Medium
                                labelColor: TavTheme.palette.textSecondary
                            }
                        }
                        Item { Layout.fillWidth: true }
                        TavButtonBase {
                            id: speedButton
                            objectName: "demoPanelSpeed"
                            leftPadding: 8
                            rightPadding: 10
                            topPadding: 6
                            bottomPadding: 6
                            focusRadius: 8
                            implicitWidth: implicitContentWidth + leftPadding + rightPadding
                            implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
                            text: panelModel.speedLabel
                            Accessible.description: panelModel.speedTooltip
                            onClicked: DemoDeathController.setSpeed(panelModel.nextSpeed)
                            background: TavRipple {
                                control: speedButton
                                clipRadius: 8
                                color: TavTheme.alpha(TavTheme.palette.gold, 0.12)
                            }
                            contentItem: TavButtonContent {
                                iconName: "bolt"
                                iconSize: 16
                                iconColor: panelModel.demoSpeed ? TavTheme.palette.gold : TavTheme.palette.textSecondary
                                gap: 4
                                label: speedButton.text
                                labelSize: 13
                                labelWeight: Font.Medium
                                labelColor: TavTheme.palette.textSecondary
                            }
                            readonly property bool tooltipShown: hovered || visualFocus
                            readonly property var tooltipItem: speedTip.item
                            TavToolTipOnDemand {
                                id: speedTip
                                control: speedButton
                                tipName: "demoPanelSpeedTip"
                                text: panelModel.speedTooltip
                                shown: speedButton.tooltipShown
                            }
                        }
                        TavIconButton {
                            id: resetButton
                            objectName: "demoPanelReset"
                            implicitWidth: 32
                            implicitHeight: 32
                            focusRadius: 8
                            iconName: "restart_alt"
                            iconSize: 18
                            tooltip: L10n.tr.deathSequencePanelReset
                            onClicked: panel.confirmReset()
                            background: Rectangle {
                                radius: 8
                                color: resetButton.down ? TavTheme.alpha(TavTheme.palette.gold, 0.18)
                                     : resetButton.hovered ? TavTheme.palette.goldTint : "transparent"
                                border.width: 1
                                border.color: TavTheme.palette.borderSubtle
                            }
                        }
                    }
                }
            }
        }
    }

    // The stepper's move: to the participant or the beneficiary at `index`,
    // which the store holds within the cast.
    function stepTo(index) {
        if (panelModel.activeRole === "beneficiaries")
            DemoDeathController.setActiveBeneficiary(index);
        else
            DemoDeathController.setActiveParticipant(index);
    }
}
