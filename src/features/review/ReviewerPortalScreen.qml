// Not bound (ComponentBehavior): Qt 6.4 builds no list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Review
import Testavia.L10n
import Testavia.Navigation

// The one page a professional reviewer sees, from a review link, outside the
// shell and without a vault session: the invitation's landing card, then the
// entries in its scope with their threads and a box for new comments; or the
// card saying the link is not recognised or no longer active.
Rectangle {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    // The review token, the path's last segment.
    required property string token

    objectName: "reviewerPortalScreen"
    color: TavTheme.palette.surface
    readonly property string ownerPhrase: L10n.tr.reviewPortalOwnerPhrase
    Component.onDestruction: list.model = null

    ReviewerPortalModel {
        id: portal
        scopes: screen.scopes
        token: screen.token
        locale: Navigator.locale
    }

    // A panel around one child.
    component PortalCard: Rectangle {
        default property alias content: inner.data
        implicitHeight: inner.implicitHeight + 48
        radius: 16
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border
        ColumnLayout {
            id: inner
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16
        }
    }

    // A tone's icon tile, an eyebrow, a centred title and body. A plain column
    // with the labels at its width, so a title that wraps always pushes the body down.
    component CardHeader: Column {
        id: header
        property string tone: "ok"
        property string iconName
        property string eyebrow
        property string title
        property string body
        readonly property color hue: tone === "ok" ? TavTheme.palette.gold
                                   : tone === "warn" ? "#F59E0B" : TavTheme.palette.textSecondary
        Layout.fillWidth: true
        spacing: 10
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 16
            color: header.tone === "ok" ? TavTheme.palette.goldTint
                 : header.tone === "warn" ? TavTheme.alpha("#F59E0B", 0.10) : TavTheme.palette.inputFill
            border.width: 1
            border.color: header.tone === "neutral" ? TavTheme.palette.borderSubtle : TavTheme.alpha(header.hue, 0.40)
            TavIcon {
                anchors.centerIn: parent
                name: header.iconName
                size: 28
                color: header.tone === "warn" ? "#FCD34D" : header.hue
            }
        }
        TavLabel {
            visible: header.eyebrow !== ""
            width: header.width
            horizontalAlignment: Text.AlignHCenter
            text: header.eyebrow.toUpperCase()
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.caption.semibold
            color: TavTheme.palette.gold
            font.letterSpacing: L10n.rtl ? 0 : 1.2
        }
        TavLabel {
            objectName: "reviewPortalCardTitle"
            width: header.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: header.title
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.headline.bold
            color: TavTheme.palette.text
            Accessible.role: Accessible.Heading
        }
        TavLabel {
            objectName: "reviewPortalCardBody"
            width: header.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: header.body
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.body.relaxed
            color: TavTheme.palette.textSecondary
        }
    }

    // The clock icon and the expiry; nothing when the expiry is empty.
    component ExpiryNotice: RowLayout {
        id: notice
        property string expiry
        property bool compact: false
        visible: expiry !== ""
        spacing: 6
        TavIcon { name: "schedule"; size: notice.compact ? 14 : 18; color: TavTheme.palette.textSecondary }
        TavLabel {
            objectName: "reviewPortalExpiry"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: L10n.tr.format("reviewPortalExpires", { date: notice.expiry })
            textFormat: Text.PlainText
            textStyle: notice.compact ? TavTheme.textTheme.caption : TavTheme.textTheme.small
            color: TavTheme.palette.textSecondary
        }
    }

    // One comment: struck through and dimmed once resolved.
    component PortalComment: Rectangle {
        id: bubble
        property var record
        objectName: "reviewPortalComment"
        implicitHeight: bubbleColumn.implicitHeight + 20
        radius: 10
        opacity: record.resolved ? 0.7 : 1
        color: record.byOwner ? TavTheme.palette.inputFill : TavTheme.alpha(TavTheme.palette.goldTint, 0.4)
        border.width: 1
        border.color: record.byOwner ? TavTheme.palette.borderSubtle : TavTheme.alpha(TavTheme.palette.gold, 0.3)
        ColumnLayout {
            id: bubbleColumn
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 4
            TavLabel {
                objectName: "reviewPortalCommentBody"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: bubble.record.body
                textFormat: Text.PlainText
                font.strikeout: bubble.record.resolved
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.text
            }
            TavLabel {
                objectName: "reviewPortalCommentMeta"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: bubble.record.meta
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption
                color: TavTheme.palette.textMuted
            }
        }
    }

    // One entry in scope: title, subtitle, chips, threads and the comment box.
    component EntryCard: Rectangle {
        id: card
        property var record
        property bool composing: false
        objectName: "reviewPortalEntry"
        implicitHeight: cardColumn.implicitHeight + 40
        radius: 16
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border

        function post() {
            portal.postComment(card.record.entryId, box.text);
            box.text = "";
            card.composing = false;
        }

        ColumnLayout {
            id: cardColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12
            RowLayout {
                spacing: 12
                TavIcon { Layout.alignment: Qt.AlignTop; name: "description"; size: 22; color: TavTheme.palette.gold }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        objectName: "reviewPortalEntryTitle"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: card.record.title
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.body.semibold
                        color: TavTheme.palette.text
                    }
                    TavLabel {
                        objectName: "reviewPortalEntrySubtitle"
                        visible: text !== ""
                        Layout.fillWidth: true
                        text: card.record.subtitle
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.caption
                        color: TavTheme.palette.textSecondary
                    }
                }
            }
            Flow {
                visible: card.record.chips.length > 0
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: card.record.chips
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        objectName: "reviewPortalChip"
                        readonly property string text: modelData.label + " " + modelData.value
                        width: Math.min(330, Math.max(chipLabel.implicitWidth, chipValue.implicitWidth) + 20)
                        height: chipColumn.implicitHeight + 12
                        radius: 8
                        color: "transparent"
                        border.width: 1
                        border.color: TavTheme.palette.borderSubtle
                        Column {
                            id: chipColumn
                            x: 10
                            y: 6
                            width: chip.width - 20
                            TavLabel {
                                id: chipLabel
                                width: parent.width
                                elide: Text.ElideRight
                                text: chip.modelData.label
                                textFormat: Text.PlainText
                                textStyle: TavTheme.textTheme.micro.bold
                                color: TavTheme.palette.textMuted
                            }
                            TavLabel {
                                id: chipValue
                                width: parent.width
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                text: chip.modelData.value
                                textFormat: Text.PlainText
                                textStyle: TavTheme.textTheme.small
                                color: TavTheme.palette.text
                            }
                        }
                    }
                }
            }
            GoldDivider { visible: card.record.comments.length > 0; Layout.fillWidth: true }
            Repeater {
                model: card.record.comments
                delegate: PortalComment {
                    required property var modelData
                    record: modelData
                    Layout.fillWidth: true
                    // A reply stands in by 16 on the reading-start side (the layout mirrors it).
                    Layout.leftMargin: modelData.reply ? 16 : 0
                }
            }
            GhostPillButton {
                objectName: "reviewPortalLeaveComment"
                visible: !card.composing
                Layout.alignment: Qt.AlignRight
                label: L10n.tr.reviewPortalLeaveComment
                iconName: "chat_bubble_outline"
                Accessible.name: label
                onClicked: {
                    card.composing = true;
                    box.input.forceActiveFocus(Qt.TabFocusReason);
                }
            }
            TavLabeledInput {
                id: box
                objectName: "reviewPortalCommentField"
                visible: card.composing
                Layout.fillWidth: true
                maxLines: 3
                hint: L10n.tr.reviewPortalCommentHint
                label: ""
                onEdited: (value) => box.text = value
            }
            RowLayout {
                visible: card.composing
                Layout.alignment: Qt.AlignRight
                spacing: 8
                TavTextButton {
                    objectName: "reviewPortalCancel"
                    label: L10n.tr.reviewPortalCancel
                    labelColor: TavTheme.palette.textSecondary
                    onClicked: {
                        box.text = "";
                        card.composing = false;
                    }
                }
                GoldPillButton {
                    objectName: "reviewPortalPost"
                    label: L10n.tr.reviewPortalPostComment
                    iconName: "send"
                    enabled: portal.commentReady(box.text)
                    opacity: enabled ? 1 : 0.5
                    onClicked: card.post()
                }
            }
        }
    }

    // The landing card, the two cards of a link that does not work, or the
    // reviewing heading (with the empty card when nothing is in scope).
    Component {
        id: headerPart
        ColumnLayout {
            width: list.columnWidth
            x: list.columnX
            spacing: 16
            Item { Layout.preferredHeight: 32 }
            PortalCard {
                objectName: "reviewPortalNotRecognised"
                visible: portal.state === "notRecognised"
                Layout.fillWidth: true
                CardHeader {
                    tone: "warn"
                    iconName: "warning_amber"
                    title: L10n.tr.reviewPortalNotRecognisedTitle
                    body: L10n.tr.reviewPortalNotRecognisedBody
                }
            }
            PortalCard {
                objectName: "reviewPortalInactive"
                visible: portal.state === "inactive"
                Layout.fillWidth: true
                CardHeader {
                    tone: "warn"
                    iconName: "warning_amber"
                    title: L10n.tr.reviewPortalInactiveTitle
                    body: L10n.tr.format("reviewPortalInactiveBody", { owner: screen.ownerPhrase })
                }
            }
            PortalCard {
                objectName: "reviewPortalLanding"
                visible: portal.state === "landing"
                Layout.fillWidth: true
                CardHeader {
                    tone: "ok"
                    iconName: "shield"
                    eyebrow: L10n.tr.reviewPortalInvited
                    title: L10n.tr.reviewPortalLandingTitle
                    body: portal.reviewerName === "" ? L10n.tr.reviewPortalLandingBody
                                                     : L10n.tr.format("reviewPortalWelcome", { name: portal.reviewerName })
                }
                Rectangle {
                    objectName: "reviewPortalMessage"
                    visible: portal.hasMessage
                    Layout.fillWidth: true
                    implicitHeight: quote.implicitHeight + 24
                    radius: 10
                    color: TavTheme.palette.goldTint
                    TavLabel {
                        id: quote
                        x: 14
                        y: 12
                        width: parent.width - 28
                        wrapMode: Text.Wrap
                        text: "\u201C" + portal.message + "\u201D"
                        textFormat: Text.PlainText
                        font.italic: true
                        textStyle: TavTheme.textTheme.small
                        color: TavTheme.palette.text
                    }
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.reviewPortalSections.toUpperCase()
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.caption.semibold
                    color: TavTheme.palette.textSecondary
                    font.letterSpacing: L10n.rtl ? 0 : 1.2
                }
                TavLabel {
                    objectName: "reviewPortalNoSections"
                    visible: portal.scopeLabels.length === 0
                    Layout.fillWidth: true
                    text: L10n.tr.reviewPortalNoSections
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textMuted
                }
                Repeater {
                    model: portal.scopeLabels
                    delegate: Rectangle {
                        id: sectionRow
                        required property string modelData
                        objectName: "reviewPortalSection"
                        readonly property string text: modelData
                        Layout.fillWidth: true
                        implicitHeight: 40
                        radius: 8
                        color: "transparent"
                        border.width: 1
                        border.color: TavTheme.palette.borderSubtle
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 10
                            TavIcon { name: "description"; size: 16; color: TavTheme.palette.gold }
                            TavLabel {
                                Layout.fillWidth: true
                                text: sectionRow.modelData
                                textFormat: Text.PlainText
                                textStyle: TavTheme.textTheme.small
                                color: TavTheme.palette.text
                            }
                        }
                    }
                }
                ExpiryNotice { Layout.fillWidth: true; expiry: portal.expiry }
                GoldPillButton {
                    objectName: "reviewPortalBegin"
                    Layout.alignment: Qt.AlignRight
                    label: L10n.tr.reviewPortalBeginReview
                    iconName: L10n.forwardChevron
                    Accessible.name: label
                    onClicked: portal.beginReview()
                }
            }
            GridLayout {
                objectName: "reviewPortalHeading"
                visible: portal.state === "reviewing"
                Layout.fillWidth: true
                columns: list.columnWidth < 520 ? 1 : 2
                columnSpacing: 16
                rowSpacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    TavLabel {
                        text: L10n.tr.reviewPortalInvited.toUpperCase()
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.caption.semibold
                        color: TavTheme.palette.gold
                        font.letterSpacing: L10n.rtl ? 0 : 1.2
                    }
                    TavLabel {
                        objectName: "reviewPortalReviewingTitle"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: L10n.tr.format("reviewPortalReviewingTitle", { owner: screen.ownerPhrase })
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.headline.bold
                        color: TavTheme.palette.text
                        Accessible.role: Accessible.Heading
                    }
                }
                ExpiryNotice { Layout.alignment: Qt.AlignBottom; compact: true; expiry: portal.expiry }
            }
            PortalCard {
                objectName: "reviewPortalNoDocuments"
                visible: portal.state === "reviewing" && list.count === 0
                Layout.fillWidth: true
                CardHeader {
                    tone: "neutral"
                    iconName: "description"
                    title: L10n.tr.reviewPortalNoDocumentsTitle
                    body: L10n.tr.reviewPortalNoDocumentsBody
                }
            }
        }
    }

    // The header bar: the brand mark, the product, the portal's name.
    Rectangle {
        id: topBar
        objectName: "reviewPortalTopBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 64
        color: TavTheme.palette.surfaceRaised
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: TavTheme.palette.border }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            spacing: 12
            Rectangle {
                width: 32
                height: 32
                radius: 8
                gradient: Gradient {
                    GradientStop { position: 0; color: TavTheme.palette.gold }
                    GradientStop { position: 1; color: TavTheme.palette.goldSecondary }
                }
                TavIcon { anchors.centerIn: parent; name: "shield"; size: 18; color: "#1A1A1A" }
            }
            TavLabel {
                text: L10n.tr.appTitle
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.body.bold
                color: TavTheme.palette.text
            }
            Rectangle { width: 1; height: 24; color: TavTheme.palette.border }
            TavLabel {
                objectName: "reviewPortalBarTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: L10n.tr.reviewPortalHeader.toUpperCase()
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption.semibold
                color: TavTheme.palette.textSecondary
                font.letterSpacing: L10n.rtl ? 0 : 1.2
            }
        }
    }

    TavScrollList {
        id: list
        objectName: "reviewPortalList"
        // Between the bars, not the whole page the list fills by default.
        anchors.fill: undefined
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: footerBar.visible ? footerBar.top : parent.bottom }
        maxContentWidth: 720
        sideMargin: 24 + Math.max(0, width - 768) / 2
        spacing: 16
        model: portal.entries
        header: headerPart
        footer: Item { width: list.width; height: 48 }
        delegate: Item {
            id: entry
            required property string entryId
            required property string title
            required property string subtitle
            required property var chips
            required property var comments
            x: list.columnX
            width: list.columnWidth
            implicitHeight: entryCard.implicitHeight
            height: implicitHeight
            EntryCard {
                id: entryCard
                width: entry.width
                record: entry
            }
        }
    }

    // The footer bar while reviewing an active invitation.
    Rectangle {
        id: footerBar
        objectName: "reviewPortalFooter"
        visible: portal.state === "reviewing"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 44
        color: TavTheme.palette.surfaceRaised
        Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: TavTheme.palette.border }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            spacing: 8
            TavIcon { name: "visibility"; size: 16; color: TavTheme.palette.textSecondary }
            TavLabel {
                objectName: "reviewPortalFooterText"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: portal.reviewerName === "" ? L10n.tr.reviewPortalReadOnly
                                                 : L10n.tr.format("reviewPortalReviewingAs", { name: portal.reviewerName })
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption
                color: TavTheme.palette.textSecondary
            }
            TavLabel {
                text: L10n.tr.reviewPortalPoweredBy
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption
                color: TavTheme.palette.textMuted
            }
        }
    }
}
