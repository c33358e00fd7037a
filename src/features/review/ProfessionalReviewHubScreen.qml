// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Review
import Testavia.L10n
import Testavia.Navigation

// The owner's page for professional review: every invitation with its
// status, the sections it shares, its conversation and activity; the
// reviewers' comments; the latest activity. Only the lines in view are made.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes

    objectName: "professionalReviewHubScreen"
    readonly property bool narrow: width < 720
    // The green of "Mark as fixed" and "Resolve", darkened on the light theme.
    readonly property color fixColor: TavTheme.dark ? "#34D399" : Qt.darker("#34D399", 1.6)
    Component.onDestruction: list.model = null

    ReviewHubModel {
        id: hub
        scopes: screen.scopes
        locale: Navigator.locale
    }

    // The colours of a status pill: gold while pending, then green, amber and rose.
    function statusColor(status) {
        if (status === "pending")
            return TavTheme.palette.gold;
        if (status === "accepted")
            return "#34D399";
        if (status === "expired")
            return "#F59E0B";
        return "#F43F5E";
    }
    // The pale text colours are made for the dark theme; on the light one the
    // pill's own hue, darkened, keeps the label readable.
    function statusTextColor(status) {
        if (status === "pending")
            return TavTheme.palette.gold;
        if (!TavTheme.dark)
            return Qt.darker(screen.statusColor(status), 1.6);
        if (status === "accepted")
            return "#6EE7B7";
        if (status === "expired")
            return "#FCD34D";
        return "#FDA4AF";
    }

    // A pill of text: a status or a shared section.
    component Pill: Rectangle {
        id: pill
        property string label
        property color tint: TavTheme.palette.textSecondary
        property color labelColor: TavTheme.palette.textSecondary
        readonly property string text: label
        implicitWidth: pillText.implicitWidth + 20
        implicitHeight: pillText.implicitHeight + 8
        radius: height / 2
        color: TavTheme.alpha(pill.tint, 0.10)
        border.width: 1
        border.color: TavTheme.alpha(pill.tint, 0.40)
        TavLabel {
            id: pillText
            anchors.centerIn: parent
            text: pill.label
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.caption.semibold
            color: pill.labelColor
        }
    }

    // A small action under a card: an icon and its label.
    component SmallAction: TavButtonBase {
        id: action
        property string label
        property string iconName
        property color tint: TavTheme.palette.textSecondary
        leftPadding: 10
        rightPadding: 10
        topPadding: 6
        bottomPadding: 6
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        focusRadius: 14
        text: label
        Accessible.name: label
        background: Rectangle {
            radius: 14
            color: action.hovered ? TavTheme.alpha(action.tint, 0.10) : "transparent"
        }
        contentItem: Row {
            spacing: 6
            TavIcon { anchors.verticalCenter: parent.verticalCenter; name: action.iconName; size: 14; color: action.tint }
            TavLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: action.label
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small.semibold
                color: action.tint
            }
        }
    }

    // A detail heading of the expanded row, in capitals.
    component DetailHeading: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 12
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.caption.semibold
        color: TavTheme.palette.textSecondary
        font.letterSpacing: L10n.rtl ? 0 : 1.2
    }

    // A section heading of the page.
    component SectionHeading: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.heading.semibold
        color: TavTheme.palette.text
        Accessible.role: Accessible.Heading
    }

    // A bordered card of the list.
    component Card: Rectangle {
        radius: 16
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.borderSubtle
    }

    // A counter card: an icon, the figure and what it counts.
    component Counter: Card {
        id: counter
        property string iconName
        property int count
        property string label
        implicitHeight: counterRow.implicitHeight + 32
        RowLayout {
            id: counterRow
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 12
                color: TavTheme.palette.goldTint
                TavIcon { anchors.centerIn: parent; name: counter.iconName; size: 20; color: TavTheme.palette.gold }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                TavLabel {
                    objectName: counter.objectName + "Count"
                    text: counter.count
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.headline.bold
                    color: TavTheme.palette.text
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: counter.label
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
            }
        }
    }

    // One top-level comment of the expanded invitation, or a reply under it.
    // The reply composer belongs to the thread it was opened for.
    component ConversationLine: ColumnLayout {
        id: line
        required property string commentId
        required property string kind
        required property string threadId
        required property string avatar
        required property string name
        required property string date
        required property string body
        required property bool resolved
        required property bool byOwner
        readonly property bool isThread: kind === "thread"
        property bool composing: false
        property string draft: ""
        onCommentIdChanged: {
            composing = false;
            draft = "";
        }
        objectName: isThread ? "reviewThread" : "reviewReply"
        spacing: 6

        function postReply() {
            if (hub.sendReply(line.commentId, line.draft)) {
                line.draft = "";
                line.composing = false;
            }
        }

        RowLayout {
            Layout.fillWidth: true
            // Replies stand indented on the start side behind an accent line.
            Layout.leftMargin: line.isThread ? 0 : 20
            spacing: 10
            Rectangle {
                visible: !line.isThread
                Layout.preferredWidth: 2
                Layout.fillHeight: true
                color: TavTheme.alpha(TavTheme.palette.gold, 0.5)
            }
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: line.isThread ? 32 : 24
                Layout.preferredHeight: Layout.preferredWidth
                radius: width / 2
                color: TavTheme.palette.goldTint
                TavLabel {
                    objectName: "reviewAvatar"
                    anchors.centerIn: parent
                    text: line.avatar
                    textFormat: Text.PlainText
                    textStyle: line.isThread ? TavTheme.textTheme.small.bold : TavTheme.textTheme.micro.bold
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TavLabel {
                        objectName: "reviewLineName"
                        Layout.fillWidth: true
                        text: line.name
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        textStyle: TavTheme.textTheme.note.semibold
                        color: TavTheme.palette.text
                    }
                    TavLabel {
                        text: line.date
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.caption
                        color: TavTheme.palette.textMuted
                    }
                }
                TavLabel {
                    objectName: "reviewLineBody"
                    Layout.fillWidth: true
                    text: line.body
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.note
                    font.strikeout: line.isThread && line.resolved
                    color: line.isThread && line.resolved ? TavTheme.palette.textMuted : TavTheme.palette.text
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 4
                    visible: line.isThread || line.byOwner
                    SmallAction {
                        objectName: line.resolved ? "reviewThreadReopen" : "reviewThreadFix"
                        visible: line.isThread
                        label: line.resolved ? L10n.tr.reviewHubReopen : L10n.tr.reviewHubMarkFixed
                        iconName: "check_circle"
                        tint: line.resolved ? TavTheme.palette.textSecondary : screen.fixColor
                        onClicked: hub.toggleThreadResolved(line.commentId)
                    }
                    SmallAction {
                        objectName: "reviewThreadReply"
                        visible: line.isThread && !line.resolved
                        label: L10n.tr.reviewHubReply
                        iconName: "chat_bubble_outline"
                        onClicked: {
                            line.composing = !line.composing;
                            if (line.composing)
                                composer.input.forceActiveFocus(Qt.TabFocusReason);
                        }
                    }
                    SmallAction {
                        objectName: "reviewDeleteReply"
                        visible: !line.isThread && line.byOwner
                        label: L10n.tr.reviewHubDeleteReply
                        iconName: "delete_outline"
                        tint: TavTheme.palette.danger
                        onClicked: hub.deleteReply(line.commentId)
                    }
                }
                ColumnLayout {
                    objectName: "reviewComposer"
                    visible: line.isThread && line.composing && !line.resolved
                    Layout.fillWidth: true
                    spacing: 6
                    TavLabeledInput {
                        id: composer
                        objectName: "reviewReplyField"
                        Layout.fillWidth: true
                        maxLines: 2
                        hint: L10n.tr.reviewHubReplyHint
                        label: ""
                        text: line.draft
                        onEdited: (text) => line.draft = text
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignRight
                        spacing: 8
                        TavTextButton {
                            objectName: "reviewReplyCancel"
                            label: L10n.tr.reviewHubCancel
                            labelColor: TavTheme.palette.textSecondary
                            onClicked: {
                                line.draft = "";
                                line.composing = false;
                            }
                        }
                        GoldPillButton {
                            objectName: "reviewReplySend"
                            label: L10n.tr.reviewHubSendReply
                            iconName: "send"
                            enabled: hub.replyReady(line.draft)
                            opacity: enabled ? 1 : 0.5
                            onClicked: line.postReply()
                        }
                    }
                }
            }
        }
    }

    // An invitation: its header, which expands and collapses it, and, while
    // expanded, what it shares, its conversation and activity, and its actions.
    component InvitationRow: Card {
        id: row
        property var record
        readonly property bool expanded: record.expanded
        objectName: "reviewInvitation"
        implicitHeight: body.implicitHeight + 32

        ColumnLayout {
            id: body
            x: 16
            y: 16
            width: row.width - 32
            spacing: 8

            TavButtonBase {
                id: header
                objectName: "reviewInvitationHeader"
                Layout.fillWidth: true
                focusRadius: 12
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                Accessible.name: row.record.name + ", " + row.record.statusLabel
                Accessible.description: row.record.dateLine
                onClicked: hub.toggleExpanded(row.record.invitationId)
                background: Item {}
                contentItem: RowLayout {
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        TavLabel {
                            objectName: "reviewInvitationName"
                            Layout.fillWidth: true
                            text: row.record.name
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textStyle: TavTheme.textTheme.body.semibold
                            color: TavTheme.palette.text
                        }
                        TavLabel {
                            objectName: "reviewInvitationEmail"
                            Layout.fillWidth: true
                            text: row.record.email
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textStyle: TavTheme.textTheme.small
                            color: TavTheme.palette.textSecondary
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 6
                            Pill {
                                id: statusPill
                                objectName: "reviewStatusPill"
                                label: row.record.statusLabel
                                tint: screen.statusColor(row.record.status)
                                labelColor: screen.statusTextColor(row.record.status)
                            }
                            Repeater {
                                model: row.record.scopePills
                                delegate: Pill {
                                    required property string modelData
                                    objectName: "reviewScopePill"
                                    label: modelData
                                }
                            }
                            TavLabel {
                                objectName: "reviewMoreScopes"
                                visible: row.record.moreScopes !== ""
                                height: statusPill.implicitHeight
                                verticalAlignment: Text.AlignVCenter
                                text: row.record.moreScopes
                                textFormat: Text.PlainText
                                textStyle: TavTheme.textTheme.caption.semibold
                                color: TavTheme.palette.textSecondary
                            }
                        }
                        TavLabel {
                            objectName: "reviewInvitationDates"
                            Layout.fillWidth: true
                            text: row.record.dateLine
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            textStyle: TavTheme.textTheme.caption
                            color: TavTheme.palette.textMuted
                        }
                    }
                    TavIcon {
                        Layout.alignment: Qt.AlignVCenter
                        name: "expand_more"
                        size: 22
                        color: TavTheme.palette.textSecondary
                        rotation: row.expanded ? 180 : 0
                        Behavior on rotation { NumberAnimation { duration: TavTheme.duration(150) } }
                    }
                }
            }

            ColumnLayout {
                objectName: "reviewInvitationDetails"
                visible: row.expanded
                Layout.fillWidth: true
                spacing: 8
                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: TavTheme.palette.borderSubtle }
                DetailHeading { text: L10n.tr.reviewHubSectionsShared.toUpperCase() }
                Flow {
                    objectName: "reviewSectionsShared"
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: row.expanded ? row.record.sections : []
                        delegate: Pill {
                            required property string modelData
                            objectName: "reviewSectionPill"
                            label: modelData
                        }
                    }
                }
                DetailHeading {
                    objectName: "reviewConversationHeading"
                    visible: row.record.threadCount > 0
                    text: row.record.conversationHeading.toUpperCase()
                }
                Repeater {
                    model: row.expanded ? hub.conversation : null
                    delegate: ConversationLine { Layout.fillWidth: true }
                }
                DetailHeading {
                    visible: row.record.logCount > 0
                    text: L10n.tr.reviewHubActivity.toUpperCase()
                }
                Repeater {
                    model: row.expanded ? hub.expandedActivity : null
                    delegate: RowLayout {
                        id: activityLine
                        required property string action
                        required property string date
                        objectName: "reviewInvitationActivity"
                        Layout.fillWidth: true
                        spacing: 8
                        TavLabel {
                            Layout.fillWidth: true
                            text: activityLine.action
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            textStyle: TavTheme.textTheme.small
                            color: TavTheme.palette.text
                        }
                        TavLabel {
                            text: activityLine.date
                            textFormat: Text.PlainText
                            textStyle: TavTheme.textTheme.caption
                            color: TavTheme.palette.textMuted
                        }
                    }
                }
                Row {
                    visible: row.record.active
                    Layout.topMargin: 4
                    spacing: 8
                    SmallAction {
                        objectName: "reviewCopyLink"
                        visible: row.record.active
                        label: L10n.tr.reviewHubCopyLink
                        iconName: "content_copy"
                        onClicked: hub.copyLink(row.record.invitationId)
                    }
                    SmallAction {
                        objectName: "reviewRevoke"
                        visible: row.record.active
                        label: L10n.tr.reviewHubRevoke
                        iconName: "shield"
                        tint: TavTheme.palette.danger
                        onClicked: hub.askRevoke(screen, row.record.invitationId)
                    }
                }
            }
        }
    }

    // A comment of the review-comments list.
    component CommentRow: Rectangle {
        id: commentRow
        property var record
        objectName: "reviewComment"
        implicitHeight: commentLayout.implicitHeight + 28
        radius: 16
        color: TavTheme.palette.surfaceRaised
        opacity: record.resolved ? 0.7 : 1
        border.width: 1
        border.color: record.resolved ? TavTheme.palette.borderSubtle : TavTheme.alpha(TavTheme.palette.gold, 0.4)
        RowLayout {
            id: commentLayout
            x: 14
            y: 14
            width: commentRow.width - 28
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: 10
                color: TavTheme.palette.goldTint
                TavIcon { anchors.centerIn: parent; name: "chat_bubble_outline"; size: 18; color: TavTheme.palette.gold }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavLabel {
                    objectName: "reviewCommentBody"
                    Layout.fillWidth: true
                    text: commentRow.record.body
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.text
                }
                TavLabel {
                    objectName: "reviewCommentMeta"
                    Layout.fillWidth: true
                    text: commentRow.record.meta
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.caption
                    color: TavTheme.palette.textMuted
                }
            }
            SmallAction {
                objectName: commentRow.record.resolved ? "reviewCommentReopen" : "reviewCommentResolve"
                Layout.alignment: Qt.AlignTop
                label: commentRow.record.resolved ? L10n.tr.reviewHubReopen : L10n.tr.reviewHubResolve
                iconName: commentRow.record.resolved ? "schedule" : "check_circle"
                tint: commentRow.record.resolved ? TavTheme.palette.textSecondary : screen.fixColor
                onClicked: hub.toggleListResolved(commentRow.record.commentId)
            }
        }
    }

    // The latest activity: a card of log lines.
    component ActivityCard: ColumnLayout {
        id: activityCard
        property var lines: []
        spacing: 12
        SectionHeading {
            objectName: "reviewRecentActivityHeading"
            Layout.topMargin: 20
            text: L10n.tr.reviewHubRecentActivity
        }
        Card {
            Layout.fillWidth: true
            implicitHeight: logColumn.implicitHeight + 24
            ColumnLayout {
                id: logColumn
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 10
                Repeater {
                    model: activityCard.lines
                    delegate: RowLayout {
                        id: logLine
                        required property var modelData
                        objectName: "reviewRecentActivity"
                        Layout.fillWidth: true
                        spacing: 10
                        TavIcon { name: "visibility"; size: 16; color: TavTheme.palette.gold }
                        TavLabel {
                            text: logLine.modelData.name
                            textFormat: Text.PlainText
                            textStyle: TavTheme.textTheme.small.semibold
                            color: TavTheme.palette.text
                            Layout.maximumWidth: logColumn.width / 3
                            elide: Text.ElideRight
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            text: logLine.modelData.action
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            textStyle: TavTheme.textTheme.small
                            color: TavTheme.palette.textSecondary
                        }
                        TavLabel {
                            text: logLine.modelData.date
                            textFormat: Text.PlainText
                            textStyle: TavTheme.textTheme.caption
                            color: TavTheme.palette.textMuted
                        }
                    }
                }
            }
        }
    }

    TavScrollList {
        id: list
        objectName: "reviewHubList"
        maxContentWidth: 976
        sideMargin: 24 + Math.max(0, width - 1024) / 2
        spacing: 12
        model: hub.lines
        footer: Item { width: list.width; height: 48 }

        delegate: Item {
            id: entry
            required property string lineKey
            required property string kind
            required property var invitation
            required property var comment
            required property var activity
            x: list.columnX
            width: list.columnWidth
            implicitHeight: loader.implicitHeight
            height: implicitHeight

            Loader {
                id: loader
                width: entry.width
                sourceComponent: entry.kind === "invitation" ? invitationLine
                               : entry.kind === "comment" ? commentLine
                               : entry.kind === "commentsHeading" ? commentsHeadingLine
                               : entry.kind === "activity" ? activityLine
                               : entry.kind === "invitationsEmpty" ? invitationsEmptyLine
                               : entry.kind === "commentsEmpty" ? commentsEmptyLine : null
            }
            Component { id: invitationLine; InvitationRow { record: entry.invitation } }
            Component { id: commentLine; CommentRow { record: entry.comment } }
            Component { id: activityLine; ActivityCard { lines: entry.activity } }
            Component {
                id: commentsHeadingLine
                RowLayout {
                    spacing: 12
                    SectionHeading {
                        objectName: "reviewCommentsHeading"
                        Layout.topMargin: 20
                        text: L10n.tr.reviewHubReviewComments
                    }
                    SmallAction {
                        objectName: "reviewToggleResolved"
                        Layout.topMargin: 20
                        label: hub.showResolved ? L10n.tr.reviewHubHideResolved : L10n.tr.reviewHubShowResolved
                        iconName: hub.showResolved ? "arrow_upward" : "arrow_downward"
                        tint: TavTheme.palette.gold
                        onClicked: hub.showResolved = !hub.showResolved
                    }
                }
            }
            Component {
                id: invitationsEmptyLine
                TavEmptyMessage {
                    objectName: "reviewNoInvitations"
                    iconName: "shield"
                    title: L10n.tr.reviewHubNoInvitations
                    body: L10n.tr.reviewHubNoInvitationsHint
                }
            }
            Component {
                id: commentsEmptyLine
                TavEmptyMessage {
                    objectName: "reviewNoOpenComments"
                    iconName: "chat_bubble_outline"
                    title: L10n.tr.reviewHubNoOpenComments
                    body: L10n.tr.reviewHubNoOpenCommentsHint
                }
            }
        }

        header: Item {
            width: list.width
            implicitHeight: top.implicitHeight + 48 + 12

            ColumnLayout {
                id: top
                x: list.columnX
                y: 48
                width: list.columnWidth
                spacing: 20

                GridLayout {
                    Layout.fillWidth: true
                    columns: screen.narrow ? 1 : 2
                    columnSpacing: 24
                    rowSpacing: 16
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TavEyebrow { Layout.fillWidth: true; text: L10n.tr.reviewHubEyebrow }
                        TavLabel {
                            objectName: "reviewHubTitle"
                            Layout.fillWidth: true
                            text: L10n.tr.reviewHubTitle
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            textStyle: TavTheme.textTheme.headlineMedium
                            Accessible.role: Accessible.Heading
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            Layout.maximumWidth: 620
                            text: L10n.tr.reviewHubIntro
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            textStyle: TavTheme.textTheme.body.relaxed
                            color: TavTheme.palette.textSecondary
                        }
                    }
                    GoldPillButton {
                        objectName: "reviewHubInvite"
                        Layout.alignment: screen.narrow ? Qt.AlignLeft : Qt.AlignTop
                        label: L10n.tr.reviewHubInvite
                        iconName: "person_add"
                        onClicked: hub.invite(screen)
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    Counter {
                        objectName: "reviewActiveCounter"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        iconName: "shield"
                        count: hub.activeCount
                        label: L10n.tr.reviewHubActiveInvitations
                    }
                    Counter {
                        objectName: "reviewOpenCounter"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        iconName: "chat_bubble_outline"
                        count: hub.openCount
                        label: L10n.tr.reviewHubOpenComments
                    }
                }

                SectionHeading {
                    objectName: "reviewInvitationsHeading"
                    Layout.topMargin: 8
                    text: L10n.tr.reviewHubActiveInvitations
                }
            }
        }
    }
}
