pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Concierge
import Testavia.L10n
import Testavia.Navigation

// The vault's concierge page: two cards into the concierge pages, then one
// block that tells where the owner stands as a would-be concierge. The block,
// its texts and the eligibility figures are the VaultConciergeSectionPage's;
// this file only lays them out.
Item {
    id: screen
    objectName: "vaultConciergeSectionScreen"
    required property string locale
    required property PageScopes scopes
    readonly property var pal: TavTheme.palette
    // The status colours of the blocks.
    readonly property color amber: "#F59E0B"
    readonly property color amberIcon: "#FCD34D"
    readonly property color green: "#34D399"
    readonly property color greenIcon: "#6EE7B7"
    readonly property color rose: "#F43F5E"
    readonly property string forwardIcon: L10n.rtl ? "arrow_back" : "arrow_forward"

    VaultConciergeSectionPage {
        id: section
        objectName: "vaultConciergeSectionState"
        scopes: screen.scopes
        locale: screen.locale
    }

    // A card that leads to another concierge page; the whole card reacts.
    component CtaCard: PremiumCard {
        id: card
        property string icon
        property string title
        property string subtitle
        padding: 20
        clickable: true
        Accessible.name: card.title + ". " + card.subtitle

        RowLayout {
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 44
                implicitHeight: 44
                radius: 12
                color: screen.pal.goldTint
                TavIcon {
                    anchors.centerIn: parent
                    name: card.icon
                    size: 22
                    color: screen.pal.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavLabel {
                    Layout.fillWidth: true
                    text: card.title
                    textStyle: TavTheme.textTheme.subtitle.semibold
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: card.subtitle
                    textStyle: TavTheme.textTheme.note
                    color: screen.pal.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            TavIcon {
                Layout.alignment: Qt.AlignVCenter
                name: L10n.rtl ? "chevron_left" : "chevron_right"
                size: 22
                color: screen.pal.textSecondary
            }
        }
    }

    // One requirement of the not-yet-eligible block: its text and figure,
    // and a 6 px bar filled to the figure (a sliver at least).
    component RequirementBar: ColumnLayout {
        id: bar
        required property var requirement
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TavIcon {
                visible: bar.requirement.met
                name: "check_circle"
                size: 18
                color: screen.greenIcon
            }
            TavLabel {
                objectName: bar.objectName + "Text"
                Layout.fillWidth: true
                text: bar.requirement.message
                textStyle: TavTheme.textTheme.note
                color: screen.pal.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                objectName: bar.objectName + "Percent"
                text: bar.requirement.percent + "%"
                textStyle: TavTheme.textTheme.note.semibold
                color: bar.requirement.met ? screen.greenIcon : screen.pal.gold
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 6
            radius: 3
            color: TavTheme.alpha(screen.pal.text, 0.08)
            Item {
                objectName: bar.objectName + "Fill"
                anchors.left: parent.left
                height: parent.height
                width: parent.width * Math.max(2, Math.min(100, bar.requirement.percent)) / 100
                Rectangle {
                    anchors.fill: parent
                    visible: bar.requirement.met
                    radius: 3
                    color: screen.green
                }
                TavGradientRect {
                    anchors.fill: parent
                    visible: !bar.requirement.met
                    radius: 3
                    gradient: TavTheme.goldGradient
                }
            }
        }
    }

    // A rounded framed box of one application state.
    component StateBlock: Rectangle {
        id: block
        default property alias content: body.data
        property color fill: "transparent"
        property color edge: screen.pal.border
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 48
        radius: 20
        color: block.fill
        border.width: 1
        border.color: block.edge
        ColumnLayout {
            id: body
            x: 24
            y: 24
            width: block.width - 48
            spacing: 12
        }
    }

    // The icon of a block (when it has one) at the start edge, its title
    // and text beside it.
    component BlockHeading: Item {
        id: heading
        property string icon
        property color iconColor
        property string title
        property string text
        Layout.fillWidth: true
        implicitHeight: Math.max(headingIcon.visible ? headingIcon.height : 0, texts.implicitHeight)
        TavIcon {
            id: headingIcon
            anchors.left: parent.left
            anchors.top: parent.top
            visible: heading.icon !== ""
            name: heading.icon
            size: 28
            color: heading.iconColor
        }
        Column {
            id: texts
            anchors.left: parent.left
            anchors.leftMargin: headingIcon.visible ? headingIcon.width + 14 : 0
            anchors.right: parent.right
            spacing: 6
            TavLabel {
                objectName: heading.objectName + "Title"
                width: texts.width
                text: heading.title
                textStyle: TavTheme.textTheme.heading.semibold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TavLabel {
                objectName: heading.objectName + "Text"
                width: texts.width
                text: heading.text
                textStyle: TavTheme.textTheme.body.relaxed
                color: screen.pal.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    TavScrollPage {
        id: flick
        objectName: "vaultConciergeScroll"
        maxContentWidth: 848
        sideMargin: 24
        topMargin: 40
        bottomMargin: 48
        spacing: 0

        Rectangle {
            objectName: "vaultConciergeBadge"
            Layout.bottomMargin: 14
            implicitWidth: badgeRow.implicitWidth + 24
            implicitHeight: badgeRow.implicitHeight + 10
            radius: height / 2
            color: screen.pal.goldTint
            border.width: 1
            border.color: TavTheme.alpha(screen.pal.gold, 0.35)
            RowLayout {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 6
                TavIcon {
                    name: "auto_awesome"
                    size: 14
                    color: screen.pal.gold
                }
                TavLabel {
                    text: L10n.tr.conciergeSectionWord
                    textStyle: TavTheme.textTheme.caption.semibold
                    font.capitalization: Font.AllUppercase
                    font.letterSpacing: L10n.rtl ? 0 : 1.6
                    color: screen.pal.gold
                }
            }
        }
        TavLabel {
            objectName: "vaultConciergeTitle"
            Layout.fillWidth: true
            text: L10n.tr.conciergeSectionWord
            textStyle: TavTheme.textTheme.poster.bold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "vaultConciergeIntro"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 28
            text: L10n.tr.conciergeSectionIntro
            textStyle: TavTheme.textTheme.body.relaxed
            color: screen.pal.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        GridLayout {
            id: cards
            objectName: "vaultConciergeCards"
            readonly property bool sideBySide: section.cardsSideBySide(flick.columnWidth)
            Layout.fillWidth: true
            columns: sideBySide ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12
            CtaCard {
                objectName: "vaultConciergeBrowse"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: cards.sideBySide ? (flick.columnWidth - 12) / 2 : flick.columnWidth
                icon: "group"
                title: L10n.tr.conciergeBrowseTitle
                subtitle: L10n.tr.conciergeBrowseSub
                onClicked: Navigator.open(Routes.conciergeDirectory())
            }
            CtaCard {
                objectName: "vaultConciergeBookings"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: cards.sideBySide ? (flick.columnWidth - 12) / 2 : flick.columnWidth
                icon: "calendar_month"
                title: L10n.tr.conciergeMyBookingsTitle
                subtitle: L10n.tr.conciergeMyBookingsSub
                onClicked: Navigator.open(Routes.conciergeMyBookings())
            }
        }

        TavEyebrow {
            objectName: "vaultConciergeNetworkLabel"
            Layout.fillWidth: true
            Layout.topMargin: 36
            Layout.bottomMargin: 14
            text: L10n.tr.conciergeNetworkLabel.toUpperCase()
            color: screen.pal.textSecondary
        }

        StateBlock {
            objectName: "vaultConciergeApproved"
            visible: section.block === "approved"
            fill: TavTheme.alpha(screen.green, 0.10)
            edge: TavTheme.alpha(screen.green, 0.40)
            BlockHeading {
                objectName: "vaultConciergeApprovedHeading"
                icon: "bookmark"
                iconColor: screen.greenIcon
                title: L10n.tr.conciergeApprovedTitle
                text: L10n.tr.conciergeApprovedText
            }
            GoldCtaButton {
                objectName: "vaultConciergeDashboardButton"
                Layout.topMargin: 4
                label: L10n.tr.conciergeDashboardAction
                iconName: screen.forwardIcon
                iconAtEnd: true
                onClicked: Navigator.open(Routes.conciergeDashboard())
            }
        }

        StateBlock {
            objectName: "vaultConciergePending"
            visible: section.block === "submitted"
            fill: TavTheme.alpha(screen.amber, 0.10)
            edge: TavTheme.alpha(screen.amber, 0.40)
            BlockHeading {
                objectName: "vaultConciergePendingHeading"
                icon: "schedule"
                iconColor: screen.amberIcon
                title: L10n.tr.conciergePendingTitle
                text: section.pendingText
            }
        }

        StateBlock {
            objectName: "vaultConciergeDeclined"
            visible: section.block === "declined"
            fill: TavTheme.alpha(screen.rose, 0.05)
            edge: TavTheme.alpha(screen.rose, 0.30)
            BlockHeading {
                objectName: "vaultConciergeDeclinedHeading"
                title: L10n.tr.conciergeDeclinedTitle
                text: section.declinedText
            }
            Rectangle {
                objectName: "vaultConciergeFeedback"
                visible: section.hasReviewerFeedback
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: feedbackColumn.implicitHeight + 32
                radius: 12
                color: TavTheme.alpha(screen.pal.text, 0.04)
                border.width: 1
                border.color: screen.pal.borderSubtle
                ColumnLayout {
                    id: feedbackColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 6
                    TavEyebrow {
                        Layout.fillWidth: true
                        text: L10n.tr.conciergeReviewerFeedback.toUpperCase()
                        color: screen.pal.textSecondary
                    }
                    TavLabel {
                        objectName: "vaultConciergeFeedbackText"
                        Layout.fillWidth: true
                        text: section.reviewerFeedback
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.body.relaxed
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }

        StateBlock {
            objectName: "vaultConciergeEligible"
            visible: section.block === "eligible"
            edge: screen.pal.gold
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: TavTheme.alpha(screen.pal.gold, 0.12) }
                GradientStop { position: 1; color: TavTheme.alpha(screen.pal.gold, 0.03) }
            }
            BlockHeading {
                objectName: "vaultConciergeEligibleHeading"
                icon: "workspace_premium"
                iconColor: screen.pal.gold
                title: L10n.tr.conciergeEligibleTitle
                text: L10n.tr.conciergeEligibleText
            }
            GoldCtaButton {
                objectName: "vaultConciergeApplyButton"
                Layout.topMargin: 4
                label: L10n.tr.conciergeBecomeAction
                iconName: screen.forwardIcon
                iconAtEnd: true
                onClicked: Navigator.open(Routes.conciergeApply())
            }
        }

        StateBlock {
            objectName: "vaultConciergeIneligible"
            visible: section.block === "ineligible"
            fill: screen.pal.card
            BlockHeading {
                objectName: "vaultConciergeIneligibleHeading"
                icon: "schedule"
                iconColor: screen.pal.textMuted
                title: L10n.tr.conciergeIneligibleTitle
                text: L10n.tr.conciergeIneligibleText
            }
            RequirementBar {
                objectName: "vaultConciergeAge"
                Layout.fillWidth: true
                Layout.topMargin: 8
                requirement: section.ageRequirement
            }
            RequirementBar {
                objectName: "vaultConciergeCompletion"
                Layout.fillWidth: true
                Layout.topMargin: 4
                requirement: section.completionRequirement
            }
            TavLabel {
                objectName: "vaultConciergeIneligibleClosing"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: L10n.tr.conciergeIneligibleClosing
                textStyle: TavTheme.textTheme.note
                color: screen.pal.textMuted
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            GhostPillButton {
                objectName: "vaultConciergeNotifyButton"
                label: L10n.tr.conciergeNotifyMe
                iconName: "notifications"
                // Nothing to sign up to yet: the pill does nothing.
                onClicked: {}
            }
        }
    }
}
