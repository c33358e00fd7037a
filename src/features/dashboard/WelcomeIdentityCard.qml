pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Navigation

// The dashboard's welcome card: the greeting with the vault's and the
// identity's rings, the sections still to fill with three figures, the quick
// links, and the identity zone that leads to My Identity.
PremiumCard {
    id: welcome
    required property DashboardModel model
    property bool wide: true

    readonly property bool complete: model.identityComplete
    objectName: "welcomeIdentityCard"
    padding: wide ? 28 : 20
    goldTopEdge: true

    // Gold text that reads on either background.
    readonly property color linkColor: TavTheme.dark ? TavTheme.palette.goldPale : TavTheme.palette.goldDeep

    function go(path) { Navigator.open(path); }

    component InlineRing: RowLayout {
        id: inline
        property int percent
        property string label
        property bool marked: false
        spacing: 8
        HealthRing {
            percent: inline.percent
            diameter: 52
        }
        TavLabel {
            text: inline.label.toUpperCase()
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.caption.bold
            font.letterSpacing: 0.8
            color: inline.marked ? "#6EE7B7" : TavTheme.palette.textSecondary
        }
    }

    component DataChip: Rectangle {
        id: chip
        property color dot
        property color valueColor
        property string value
        property string label
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: 28
        radius: height / 2
        color: TavTheme.alpha(dot, 0.10)
        border.width: 1
        border.color: TavTheme.alpha(dot, 0.25)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 6; height: 6; radius: 3
                color: chip.dot
            }
            TavLabel {
                objectName: "chipValue"
                text: chip.value
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small.bold
                color: chip.valueColor
            }
            TavLabel {
                objectName: "chipLabel"
                visible: chip.label !== ""
                text: chip.label
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.textSecondary
            }
        }
    }

    component QuickLink: TavButtonBase {
        id: link
        property string iconName
        property string path
        implicitWidth: implicitContentWidth
        implicitHeight: 24
        onClicked: welcome.go(path)
        contentItem: Row {
            spacing: 6
            TavIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: link.iconName
                size: 12
                color: TavTheme.palette.gold
            }
            TavLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: link.text
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.small
                font.underline: link.hovered
                color: welcome.linkColor
            }
        }
    }

    GridLayout {
        columns: welcome.wide ? 2 : 1
        columnSpacing: 24
        rowSpacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 12

            Flow {
                objectName: "welcomeFirstLine"
                Layout.fillWidth: true
                spacing: 16
                Item {
                    objectName: "identityCompletePill"
                    visible: welcome.complete
                    width: pill.width
                    height: 52
                    StatusPill {
                        id: pill
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.tr.dashboardIdentityComplete
                        icon: "check_circle"
                    }
                }
                Rectangle {
                    id: verified
                    objectName: "verifiedBadge"
                    visible: !welcome.complete
                    width: 32; height: 52
                    color: "transparent"
                    Rectangle {
                        anchors.centerIn: parent
                        width: 32; height: 32; radius: 16
                        color: TavTheme.palette.goldTint
                        TavIcon {
                            anchors.centerIn: parent
                            name: "verified_user"
                            size: 18
                            color: TavTheme.palette.gold
                        }
                        HoverHandler { id: verifiedHover }
                        TavToolTip {
                            text: L10n.tr.dashboardVerified
                            visible: verifiedHover.hovered
                        }
                    }
                }
                Item {
                    width: greeting.implicitWidth
                    height: 52
                    TavLabel {
                        id: greeting
                        objectName: "welcomeGreeting"
                        anchors.verticalCenter: parent.verticalCenter
                        text: welcome.model.displayName === ""
                              ? L10n.tr.dashboardHello
                              : L10n.tr.format("dashboardHelloName", { name: welcome.model.displayName })
                        textFormat: Text.PlainText
                        font.family: TavTheme.serifFamily
                        textStyle: welcome.wide ? TavTheme.textTheme.poster.semibold : TavTheme.textTheme.banner.semibold
                        color: TavTheme.palette.text
                    }
                }
                InlineRing {
                    objectName: "documentedRing"
                    percent: welcome.model.vaultPercent
                    label: L10n.tr.dashboardRingDocumented
                }
                InlineRing {
                    objectName: "identityRing"
                    percent: welcome.model.identityPercent
                    label: L10n.tr.dashboardRingMyIdentity
                    marked: welcome.complete
                }
            }

            Flow {
                objectName: "welcomeSecondLine"
                Layout.fillWidth: true
                spacing: 12
                TavLabel {
                    objectName: "welcomeAttention"
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: L10n.tr.format("dashboardSectionsAttention",
                                         { remaining: welcome.model.remaining, total: welcome.model.total })
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.body
                    color: TavTheme.palette.textSecondary
                }
                DataChip {
                    objectName: "chipCompleted"
                    dot: TavTheme.palette.success; valueColor: "#6EE7B7"
                    value: welcome.model.filled
                    label: L10n.tr.dashboardChipCompleted
                }
                DataChip {
                    objectName: "chipRemaining"
                    dot: TavTheme.palette.gold; valueColor: TavTheme.palette.goldPale
                    value: welcome.model.remaining
                    label: L10n.tr.dashboardChipRemaining
                }
                DataChip {
                    objectName: "chipUpdated"
                    dot: "#38BDF8"; valueColor: "#7DD3FC"
                    value: welcome.model.filled > 0 ? welcome.model.filled : L10n.tr.dashboardChipNever
                    label: welcome.model.filled > 0 ? L10n.tr.dashboardChipUpdated : ""
                }
            }

            Flow {
                objectName: "welcomeQuickLinks"
                Layout.fillWidth: true
                spacing: 16
                QuickLink {
                    objectName: "quickLinkTutorial"
                    text: L10n.tr.dashboardLinkTutorial
                    iconName: "play_circle"
                    path: Routes.tutorial()
                }
                QuickLink {
                    objectName: "quickLinkConcierge"
                    text: L10n.tr.dashboardLinkConcierge
                    iconName: "chat_bubble_outline"
                    path: Routes.concierge()
                }
                QuickLink {
                    objectName: "quickLinkLegacyPreview"
                    text: L10n.tr.dashboardLinkLegacyPreview
                    iconName: "bolt"
                    path: Routes.walkthrough()
                }
            }
        }

        // The identity zone: the way into My Identity.
        ColumnLayout {
            objectName: "heroRightZone"
            Layout.preferredWidth: welcome.wide ? 320 : -1
            Layout.minimumWidth: welcome.wide ? 320 : 0
            Layout.maximumWidth: welcome.wide ? 320 : Infinity
            Layout.fillWidth: !welcome.wide
            Layout.alignment: Qt.AlignTop
            spacing: 12

            RowLayout {
                objectName: "startHereRow"
                visible: !welcome.complete
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                TavButtonBase {
                    id: startHere
                    objectName: "startHerePill"
                    text: L10n.tr.dashboardStartHere
                    leftPadding: 6
                    rightPadding: 12
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: 30
                    onClicked: welcome.go(Routes.myIdentity())
                    background: Rectangle {
                        radius: height / 2
                        color: TavTheme.palette.goldTint
                        border.width: 1
                        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                    }
                    contentItem: Row {
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20; height: 20; radius: 10
                            color: TavTheme.palette.gold
                            TavLabel {
                                anchors.centerIn: parent
                                text: "1"
                                textStyle: TavTheme.textTheme.caption.bold
                                color: TavTheme.onGold
                            }
                        }
                        TavLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: startHere.text
                            textFormat: Text.PlainText
                            textStyle: TavTheme.textTheme.small.semibold
                            color: welcome.linkColor
                        }
                    }
                }
                TavIcon {
                    name: L10n.forwardIcon
                    size: 16
                    color: TavTheme.palette.gold
                }
                GoldCtaButton {
                    id: completeIdentity
                    objectName: "completeIdentityButton"
                    label: L10n.tr.dashboardCompleteIdentity
                    iconName: "auto_awesome"
                    leftPadding: 14
                    rightPadding: 14
                    implicitHeight: 40
                    onClicked: welcome.go(Routes.myIdentity())
                    contentItem: TavButtonContent {
                        iconName: completeIdentity.iconName
                        iconSize: 16
                        iconColor: TavTheme.onGold
                        gap: 6
                        label: completeIdentity.label
                        labelSize: 13
                        labelWeight: Font.Bold
                        labelColor: TavTheme.onGold
                    }
                }
            }
            TavLabel {
                objectName: "minutesNote"
                visible: !welcome.complete
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.tr.dashboardMinutesPerSection.toUpperCase()
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.micro
                font.letterSpacing: 1
                color: TavTheme.palette.textMuted
            }
            Rectangle {
                objectName: "autofillBox"
                visible: !welcome.complete
                Layout.fillWidth: true
                implicitHeight: autofillText.implicitHeight + 24
                radius: 14
                color: TavTheme.alpha(TavTheme.palette.gold, 0.06)
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.25)
                TavIcon {
                    id: autofillIcon
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.top: parent.top
                    anchors.topMargin: 12
                    name: "auto_awesome"
                    size: 16
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    id: autofillText
                    objectName: "autofillText"
                    anchors.left: autofillIcon.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.top: parent.top
                    anchors.topMargin: 12
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.StyledText
                    textStyle: TavTheme.textTheme.small
                    verticalAlignment: Text.AlignTop
                    lineHeight: 1.3
                    color: TavTheme.palette.textSecondary
                    text: "<b>" + L10n.tr.dashboardAutofillTitle + "</b> " + L10n.tr.dashboardAutofillBody
                }
            }
            TavButtonBase {
                id: viewIdentity
                objectName: "viewIdentityButton"
                visible: welcome.complete
                Layout.alignment: Qt.AlignHCenter
                text: L10n.tr.dashboardViewIdentity
                leftPadding: 18
                rightPadding: 18
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: 44
                onClicked: welcome.go(Routes.myIdentity())
                background: Rectangle {
                    radius: height / 2
                    color: TavTheme.alpha(TavTheme.palette.success, viewIdentity.hovered ? 0.18 : 0.10)
                    border.width: 1
                    border.color: TavTheme.alpha(TavTheme.palette.success, 0.40)
                }
                contentItem: Row {
                    spacing: 8
                    TavIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check_circle"
                        size: 18
                        color: TavTheme.palette.success
                    }
                    TavLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: viewIdentity.text
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.body.semibold
                        color: TavTheme.palette.success
                    }
                }
            }
        }
    }
}
