import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// The walkthrough's first page: what it is, the two ways in, that nothing
// here touches the account, and the way back to the vault. It reads and
// writes nothing of the simulation; entering a mode is the host's business.
Item {
    id: splash
    objectName: "previewSplash"

    property string locale: "en"
    signal watch()
    signal explore()

    TavScrollPage {
        id: page
        anchors.fill: parent
        maxContentWidth: 768
        sideMargin: 20
        topMargin: 40
        bottomMargin: 40
        spacing: 0

        // The badge.
        Rectangle {
            objectName: "splashBadge"
            Layout.alignment: Qt.AlignLeft
            implicitWidth: badgeRow.implicitWidth + 20
            implicitHeight: badgeRow.implicitHeight + 8
            radius: height / 2
            color: TavTheme.palette.goldTint
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
            RowLayout {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 6
                TavIcon {
                    name: "verified_user"
                    size: 11
                    color: TavTheme.palette.goldSecondary
                }
                TavLabel {
                    text: L10n.tr.deathSequenceBadge.toUpperCase()
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.micro.semibold
                    font.letterSpacing: L10n.rtl ? 0 : 2.2
                    color: TavTheme.palette.goldSecondary
                }
            }
        }
        TavLabel {
            objectName: "splashHeadline"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: L10n.tr.deathSequenceHeadline
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.headline.semibold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            objectName: "splashLead"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: L10n.tr.deathSequenceLead
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.lead.relaxed
            color: TavTheme.palette.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        // Anchored rather than in a row layout: a wrapping text in a row
        // layout can keep the height of an earlier, narrower measure, and the
        // calls to action then overlap it.
        Item {
            Layout.fillWidth: true
            Layout.topMargin: 16
            implicitHeight: clockText.implicitHeight
            TavIcon {
                id: clockIcon
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                name: "schedule"
                size: 12
                color: TavTheme.palette.textSecondary
            }
            TavLabel {
                id: clockText
                objectName: "splashClock"
                anchors.left: clockIcon.right
                anchors.leftMargin: 6
                anchors.right: parent.right
                text: L10n.tr.deathSequenceClock
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.note
                color: TavTheme.palette.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }

        // The calls to action: side by side from 640 of width (wrapping if
        // they must), else stacked at the full width.
        Flow {
            id: ctas
            objectName: "splashCtas"
            readonly property bool narrow: width < 640
            Layout.fillWidth: true
            Layout.topMargin: 32
            spacing: 12

            SplashCta {
                objectName: "splashWatch"
                width: ctas.narrow ? ctas.width : implicitWidth
                narrow: ctas.narrow
                primary: true
                hPadding: 24
                leadingIcon: "play_arrow"
                leadingSize: 15
                trailingIcon: L10n.forwardIcon
                ink: TavTheme.alpha("black", 0.87)
                text: L10n.tr.deathSequenceWatch
                onClicked: splash.watch()
            }
            SplashCta {
                objectName: "splashExplore"
                width: ctas.narrow ? ctas.width : implicitWidth
                narrow: ctas.narrow
                leadingIcon: "open_with"
                text: L10n.tr.deathSequenceExplore
                onClicked: splash.explore()
            }
        }

        Rectangle {
            objectName: "splashNotice"
            Layout.fillWidth: true
            Layout.topMargin: 40
            implicitHeight: noticeText.implicitHeight + 32
            radius: 16
            color: TavTheme.alpha(TavTheme.palette.card, 0.4)
            border.color: TavTheme.palette.border
            TavLabel {
                id: noticeText
                anchors.fill: parent
                anchors.margins: 16
                text: L10n.tr.deathSequenceSplashNotice
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.note.relaxed
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }

        BackToVaultLink {
            objectName: "splashBackToVault"
            Layout.alignment: Qt.AlignLeft
            Layout.topMargin: 32
        }
    }
}
