// Not bound (ComponentBehavior): Qt 6.4 builds no list header's component of
// a bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Notifications
import Testavia.L10n
import Testavia.Navigation

// The owner's notifications: the filters, "Mark all as read" and one row per
// notification the filter keeps, in the feed's order; the sign-in card while
// the feed has nothing to show. Only the rows in view are made.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes

    objectName: "notificationsScreen"
    // A page on its way out builds no more rows.
    Component.onDestruction: list.model = null

    NotificationsHub {
        id: hub
        scopes: screen.scopes
    }

    // One filter chip; the selected one is tinted, bordered in gold and bolder.
    component FilterChip: TavButtonBase {
        id: chip
        required property int filterIndex
        required property string label
        readonly property bool selected: hub.filter === filterIndex
        objectName: "notificationsFilter" + filterIndex
        text: label
        leftPadding: 14
        rightPadding: 14
        topPadding: 6
        bottomPadding: 6
        focusRadius: height / 2
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
        Accessible.checkable: true
        Accessible.checked: selected
        onClicked: hub.filter = filterIndex
        background: Rectangle {
            radius: height / 2
            color: chip.selected ? TavTheme.alpha(TavTheme.palette.gold, 0.14)
                                 : chip.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.06) : "transparent"
            border.width: 1
            border.color: chip.selected ? TavTheme.alpha(TavTheme.palette.gold, 0.7) : TavTheme.palette.border
        }
        contentItem: TavLabel {
            text: chip.label
            textStyle: chip.selected ? TavTheme.textTheme.small.semibold : TavTheme.textTheme.small.medium
            color: chip.selected ? TavTheme.palette.gold : TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // One notification: its kind's icon, title, body, category and age, the
    // unread dot. A tap, Enter or Space marks an unread one read; a read one
    // does not react.
    component NotificationRow: TavButtonBase {
        id: row
        required property int index
        required property string kindIcon
        required property string titleKey
        required property string bodyKey
        required property string detail
        required property string categoryKey
        required property string agoCount
        required property string agoKey
        required property bool unread
        required property bool important
        readonly property bool first: index === 0
        readonly property bool last: index === list.count - 1
        readonly property string title: L10n.tr[titleKey]
        // The service's text keeps its own direction inside a right-to-left body.
        readonly property string bodyText: detail === "" ? L10n.tr[bodyKey]
                                                         : L10n.tr[bodyKey] + " " + (L10n.rtl ? "\u2068" + detail + "\u2069" : detail)

        objectName: "notificationRow"
        x: list.columnX
        width: list.columnWidth
        // A read row does not act; one that was just marked keeps the focus it has.
        acts: unread || activeFocus
        text: title
        Accessible.name: title
        Accessible.description: bodyText
        focusRadius: 12
        focusOffset: -2
        leftPadding: 16
        rightPadding: 16
        topPadding: 8 + (first ? 8 : 0) + 12
        bottomPadding: 8 + (last ? 8 : 0) + 12
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        onClicked: hub.markRead(index)

        // The card's slice behind this row: its rounded top on the first
        // row, its rounded bottom on the last, a subtle line between two.
        background: Item {
            clip: true
            Rectangle {
                x: 0
                y: row.first ? 0 : -40
                width: parent.width
                height: parent.height + (row.first ? 0 : 40) + (row.last ? 0 : 40)
                radius: 28
                color: TavTheme.palette.card
                border.width: 1
                border.color: TavTheme.palette.border
            }
            Rectangle {
                visible: row.hovered && row.unread
                anchors.fill: parent
                anchors.leftMargin: 1
                anchors.rightMargin: 1
                anchors.topMargin: row.first ? 8 : 0
                anchors.bottomMargin: row.last ? 8 : 0
                color: TavTheme.alpha(TavTheme.palette.gold, 0.05)
            }
            Rectangle {
                visible: !row.last
                x: 16
                width: parent.width - 32
                y: parent.height - 1
                height: 1
                color: TavTheme.palette.borderSubtle
            }
        }
        contentItem: RowLayout {
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: 10
                color: TavTheme.palette.goldTint
                TavIcon {
                    objectName: "notificationIcon"
                    anchors.centerIn: parent
                    name: row.kindIcon
                    size: 18
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    id: titleLine
                    Layout.fillWidth: true
                    spacing: 6
                    TextMetrics {
                        id: titleMetrics
                        font: titleLabel.font
                        text: row.title
                    }
                    TavLabel {
                        id: titleLabel
                        objectName: "notificationTitle"
                        // As wide as the title at most, so the mark follows it;
                        // narrower, elided, rather than pushing the mark out.
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(titleMetrics.advanceWidth) + 1
                        text: row.title
                        textStyle: row.unread ? TavTheme.textTheme.body.semibold : TavTheme.textTheme.body.medium
                        color: TavTheme.palette.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        id: importantMark
                        objectName: "notificationImportant"
                        visible: row.important
                        text: "!"
                        textStyle: TavTheme.textTheme.body.bold
                        color: TavTheme.palette.danger
                        Accessible.role: Accessible.StaticText
                        Accessible.name: L10n.tr.notificationsImportant
                    }
                    Item { Layout.fillWidth: true }
                }
                TavLabel {
                    objectName: "notificationBody"
                    Layout.fillWidth: true
                    text: row.bodyText
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "notificationMeta"
                    Layout.fillWidth: true
                    text: L10n.tr[row.categoryKey] + " · " + row.agoCount + L10n.tr[row.agoKey]
                    textStyle: TavTheme.textTheme.caption
                    color: TavTheme.palette.textMuted
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
            }
            Rectangle {
                objectName: "notif-unread-dot"
                visible: row.unread
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: 8
                Layout.preferredHeight: 8
                radius: 4
                color: TavTheme.palette.gold
                Accessible.role: Accessible.StaticText
                Accessible.name: L10n.tr.notificationsUnread
            }
        }
    }

    TavScrollList {
        id: list
        objectName: "notificationsList"
        maxContentWidth: 768
        sideMargin: 24
        reuseItems: false
        model: hub.body === "hub" ? hub.rows : null
        delegate: NotificationRow {}

        header: Item {
            width: list.width
            implicitHeight: top.implicitHeight + 24 + 16

            ColumnLayout {
                id: top
                x: list.columnX
                y: 24
                width: list.columnWidth
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        radius: 14
                        color: TavTheme.palette.goldTint
                        TavIcon {
                            anchors.centerIn: parent
                            name: "notifications_none"
                            size: 24
                            color: TavTheme.palette.gold
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        TavLabel {
                            objectName: "notificationsTitle"
                            Layout.fillWidth: true
                            text: L10n.tr.notificationsTitle
                            textStyle: TavTheme.textTheme.headlineMedium
                            color: TavTheme.palette.text
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            Accessible.role: Accessible.Heading
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            text: L10n.tr.notificationsSubtitle
                            textStyle: TavTheme.textTheme.bodyMedium
                            color: TavTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
                GoldDivider {
                    Layout.fillWidth: true
                    topMargin: 16
                    bottomMargin: 16
                }
                TavSpinner {
                    objectName: "notificationsLoading"
                    visible: hub.body === "loading"
                }
                TavEmptyMessage {
                    objectName: "notificationsSignIn"
                    visible: hub.body === "signIn"
                    Layout.fillWidth: true
                    iconName: "cloud_off"
                    body: L10n.tr.notificationsSignIn
                }
                RowLayout {
                    visible: hub.body === "hub"
                    Layout.fillWidth: true
                    spacing: 8
                    Flow {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        spacing: 8
                        Repeater {
                            model: [L10n.tr.notificationsFilterAll, L10n.tr.notificationsFilterUnread,
                                    L10n.tr.notificationsFilterImportant, L10n.tr.notificationsFilterArchived]
                            delegate: FilterChip {
                                required property int index
                                required property string modelData
                                filterIndex: index
                                label: modelData
                            }
                        }
                    }
                    TavTextButton {
                        objectName: "notificationsMarkAll"
                        visible: hub.canMarkAll
                        Layout.alignment: Qt.AlignTop
                        label: L10n.tr.notificationsMarkAllRead
                        topPadding: 6
                        bottomPadding: 6
                        onClicked: hub.markAllRead()
                    }
                }
                TavEmptyMessage {
                    objectName: "notificationsEmpty"
                    visible: hub.body === "hub" && hub.rows.count === 0
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    iconName: ""
                    body: L10n.tr.notificationsEmpty
                }
                Item {
                    visible: hub.body === "hub" && hub.rows.count > 0
                    Layout.preferredHeight: 16
                }
            }
        }
        footer: Item {
            width: list.width
            height: 24
        }
    }
}
