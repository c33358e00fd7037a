pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Concierge
import Testavia.L10n
import Testavia.Navigation

// The concierge dashboard: earnings, upcoming and past sessions, the profile
// card and the performance metrics. Its figures are the same demonstration
// figures for every user; the rows come from the ConciergeDashboardPage, this
// file only lays them out.
Item {
    id: screen
    objectName: "conciergeDashboardScreen"
    required property string locale
    required property PageScopes scopes
    readonly property var pal: TavTheme.palette
    // The colour of the amounts earned.
    readonly property color earnedGreen: "#6EE7B7"
    // Side by side from a window this wide, else stacked.
    readonly property bool cardsSideBySide: dash.cardsSideBySide(screen.Window.width)

    ConciergeDashboardPage {
        id: dash
        objectName: "conciergeDashboardState"
        scopes: screen.scopes
        locale: screen.locale
    }

    // A block's heading, in capitals.
    component SectionHeading: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 32
        Layout.bottomMargin: 12
        textStyle: TavTheme.textTheme.small.semibold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: L10n.rtl ? 0 : 1.6
        color: screen.pal.textSecondary
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // One earnings tile: its icon, its label in capitals and the amount.
    component Stat: Rectangle {
        id: stat
        required property string icon
        required property string label
        required property string value
        implicitHeight: statColumn.implicitHeight + 32
        radius: 16
        color: screen.pal.card
        border.width: 1
        border.color: screen.pal.borderSubtle
        Accessible.role: Accessible.StaticText
        Accessible.name: stat.label + ": " + stat.value
        ColumnLayout {
            id: statColumn
            x: 16
            y: 16
            width: stat.width - 32
            spacing: 8
            TavIcon {
                name: stat.icon
                size: 20
                color: screen.pal.gold
            }
            TavLabel {
                objectName: "conciergeStatLabel"
                Layout.fillWidth: true
                text: stat.label
                textStyle: TavTheme.textTheme.caption.semibold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: L10n.rtl ? 0 : 1.2
                color: screen.pal.textSecondary
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                objectName: "conciergeStatValue"
                Layout.fillWidth: true
                text: stat.value
                textStyle: TavTheme.textTheme.headline.bold
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // One session: the customer, the date and tier, the stars of a past
    // session, the focus of an upcoming one, and at the trailing side the id
    // (upcoming) or the amount earned (past).
    component SessionCard: Rectangle {
        id: session
        required property string sessionId
        required property string title
        required property string subtitle
        required property string detail
        required property string trailing
        required property int stars
        required property string starsText
        property bool past: false
        objectName: "conciergeSession-" + session.sessionId
        Layout.fillWidth: true
        implicitHeight: sessionRow.implicitHeight + 32
        radius: 16
        color: screen.pal.card
        border.width: 1
        border.color: screen.pal.borderSubtle
        RowLayout {
            id: sessionRow
            x: 18
            y: 16
            width: session.width - 36
            spacing: 16
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4
                TavLabel {
                    objectName: "conciergeSessionTitle"
                    Layout.fillWidth: true
                    text: session.title
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.subtitle.semibold
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "conciergeSessionSubtitle"
                    Layout.fillWidth: true
                    text: session.subtitle
                    textStyle: TavTheme.textTheme.note
                    color: screen.pal.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Row {
                    objectName: "conciergeSessionStars"
                    visible: session.stars > 0
                    spacing: 2
                    Accessible.role: Accessible.StaticText
                    Accessible.name: session.starsText
                    Repeater {
                        model: session.stars
                        TavIcon {
                            objectName: "conciergeSessionStar"
                            name: "star"
                            size: 16
                            color: screen.pal.gold
                            Accessible.ignored: true
                        }
                    }
                }
                TavLabel {
                    objectName: "conciergeSessionDetail"
                    visible: text !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    text: session.detail
                    textStyle: TavTheme.textTheme.note
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            TavLabel {
                objectName: "conciergeSessionId"
                visible: !session.past
                Layout.alignment: Qt.AlignTop
                text: session.trailing
                textStyle: TavTheme.textTheme.caption
                font.family: TavTheme.monoFamily
                color: screen.pal.textMuted
            }
            TavLabel {
                objectName: "conciergeSessionEarned"
                visible: session.past
                Layout.alignment: Qt.AlignTop
                text: session.trailing
                textStyle: TavTheme.textTheme.subtitle.bold
                color: screen.earnedGreen
            }
        }
    }

    // A card of the last row: a heading, then its content.
    component SideCard: Rectangle {
        id: side
        default property alias content: sideBody.data
        property string title
        implicitHeight: sideBody.implicitHeight + 48
        radius: 20
        color: screen.pal.card
        border.width: 1
        border.color: screen.pal.border
        ColumnLayout {
            id: sideBody
            x: 24
            y: 24
            width: side.width - 48
            spacing: 12
            TavLabel {
                objectName: side.objectName + "Title"
                Layout.fillWidth: true
                text: side.title
                textStyle: TavTheme.textTheme.heading.semibold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }

    TavScrollPage {
        id: flick
        objectName: "conciergeDashboardScroll"
        columnObjectName: "conciergeDashboardColumn"
        maxContentWidth: 976
        sideMargin: 24
        topMargin: 32
        bottomMargin: 48
        spacing: 0

        TavButtonBase {
            id: backLink
            objectName: "conciergeDashboardBack"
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

        TavPageHeading {
            Layout.topMargin: 16
            spacing: 8
            title: L10n.tr.conciergeDashTitle
            intro: L10n.tr.conciergeDashIntro
            titleObjectName: "conciergeDashboardTitle"
            introObjectName: "conciergeDashboardIntro"
        }

        SectionHeading {
            objectName: "conciergeEarningsHeading"
            text: L10n.tr.conciergeDashEarnings
        }
        GridLayout {
            id: tiles
            objectName: "conciergeEarnings"
            readonly property int perRow: dash.tilesPerRow(flick.columnWidth)
            Layout.fillWidth: true
            columns: tiles.perRow
            columnSpacing: 12
            rowSpacing: 12
            Repeater {
                model: dash.stats
                Stat {
                    objectName: "conciergeStat"
                    Layout.fillWidth: true
                    Layout.preferredWidth: (flick.columnWidth - (tiles.perRow - 1) * 12) / tiles.perRow
                }
            }
        }

        SectionHeading {
            objectName: "conciergeUpcomingHeading"
            text: L10n.tr.conciergeDashUpcoming
        }
        ColumnLayout {
            objectName: "conciergeUpcoming"
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: dash.upcoming
                SessionCard {}
            }
        }

        SectionHeading {
            objectName: "conciergePastHeading"
            text: L10n.tr.conciergeDashPast
        }
        ColumnLayout {
            objectName: "conciergePast"
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: dash.past
                SessionCard {
                    past: true
                }
            }
        }

        GridLayout {
            id: lastRow
            objectName: "conciergeCards"
            Layout.fillWidth: true
            Layout.topMargin: 32
            columns: screen.cardsSideBySide ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12
            SideCard {
                objectName: "conciergeProfileCard"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: screen.cardsSideBySide ? (flick.columnWidth - 12) * 12 / 22 : flick.columnWidth
                title: L10n.tr.conciergeDashProfileTitle
                TavLabel {
                    objectName: "conciergeProfileText"
                    Layout.fillWidth: true
                    text: L10n.tr.conciergeDashProfileText
                    textStyle: TavTheme.textTheme.body.relaxed
                    color: screen.pal.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                GhostPillButton {
                    objectName: "conciergeEditProfile"
                    Layout.topMargin: 4
                    label: L10n.tr.conciergeDashEditProfile
                    iconName: "edit"
                    // Editing the profile is still to come: the pill does nothing.
                    onClicked: {}
                }
            }
            SideCard {
                objectName: "conciergeMetricsCard"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: screen.cardsSideBySide ? (flick.columnWidth - 12) * 10 / 22 : flick.columnWidth
                title: L10n.tr.conciergeDashMetricsTitle
                Repeater {
                    model: dash.metrics
                    RowLayout {
                        id: metric
                        required property string label
                        required property string value
                        objectName: "conciergeMetric"
                        Layout.fillWidth: true
                        spacing: 12
                        // One line: a wrapped label in a repeated row kept a
                        // stale height and ran into the next row.
                        TavLabel {
                            Layout.fillWidth: true
                            text: metric.label
                            textStyle: TavTheme.textTheme.note
                            color: screen.pal.textSecondary
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            objectName: "conciergeMetricValue"
                            text: metric.value
                            textStyle: TavTheme.textTheme.note.semibold
                        }
                    }
                }
            }
        }
    }
}
