pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Insights
import Testavia.L10n
import Testavia.Navigation

// Coverage per section of the personal vault. The cards read no data yet:
// each shows 0% and an empty track.
Item {
    id: screen
    objectName: "insightsScreen"
    property string locale: "en"
    readonly property real sideMargin: InsightsLayout.sideMargin(width)
    readonly property real bodyWidth: Math.max(0, width - 2 * (sideMargin + 24))
    readonly property int columns: InsightsLayout.columns(bodyWidth)
    readonly property real cardWidth: InsightsLayout.cardWidth(bodyWidth)

    function goBack() {
        if (!Navigator.back())
            Navigator.open(Routes.vault());
    }

    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    component MetricCard: Rectangle {
        id: metric
        property string label
        implicitHeight: metricColumn.implicitHeight + 32
        radius: 16
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border
        ColumnLayout {
            id: metricColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                TavLabel {
                    objectName: "metricLabel"
                    Layout.fillWidth: true
                    text: metric.label
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: TavTheme.palette.text
                    textStyle: TavTheme.textTheme.body.semibold
                    elide: Text.ElideRight
                }
                TavLabel {
                    objectName: "metricValue"
                    text: "0%"
                    textFormat: Text.PlainText
                    color: TavTheme.palette.gold
                    textStyle: TavTheme.textTheme.body.semibold
                }
            }
            Rectangle {
                objectName: "metricTrack"
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: TavTheme.palette.border
                Rectangle {
                    objectName: "metricFill"
                    height: parent.height
                    width: parent.width * 0
                    radius: 3
                    color: TavTheme.palette.gold
                }
            }
        }
    }

    TavScrollPage {
        id: flick
        objectName: "insightsScroll"
        columnObjectName: "insightsBody"
        anchors.topMargin: header.height
        // Always a little taller than the view, so the page scrolls even when short.
        contentHeight: Math.max(bodyHeight + 64, height + 1)
        boundsBehavior: Flickable.DragAndOvershootBounds
        maxContentWidth: Infinity
        sideMargin: screen.sideMargin + 24
        spacing: 16

        RowLayout {
            spacing: 16
            Rectangle {
                implicitWidth: 48
                implicitHeight: 48
                radius: 14
                color: TavTheme.palette.goldTint
                TavIcon { anchors.centerIn: parent; name: "bar_chart"; size: 24; color: TavTheme.palette.gold }
            }
            TavLabel {
                objectName: "insightsHeading"
                Layout.fillWidth: true
                text: L10n.tr.insightsHeading
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: TavTheme.palette.text
                font.family: TavTheme.serifFamily
                textStyle: TavTheme.textTheme.banner.semibold
                wrapMode: Text.WordWrap
            }
        }
        TavLabel {
            Layout.fillWidth: true
            text: L10n.tr.insightsIntro
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: TavTheme.palette.textSecondary
            textStyle: TavTheme.textTheme.body
            wrapMode: Text.WordWrap
        }
        Flow {
            objectName: "insightsCards"
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: InsightsLayout.metricKeys
                delegate: MetricCard {
                    required property string modelData
                    required property int index
                    objectName: "metricCard_" + index
                    width: screen.cardWidth
                    label: L10n.tr[modelData]
                }
            }
        }
    }

    Rectangle {
        id: header
        objectName: "insightsHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64
        color: TavTheme.palette.background
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: TavTheme.palette.border
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: screen.sideMargin + 24
            anchors.rightMargin: screen.sideMargin + 24
            spacing: 12
            TavButtonBase {
                id: back
                objectName: "insightsBack"
                implicitWidth: 40
                implicitHeight: 40
                text: L10n.tr.insightsBack
                onClicked: screen.goBack()
                background: Rectangle {
                    radius: 20
                    color: back.hovered ? TavTheme.palette.goldTint : "transparent"
                    border.width: 1
                    border.color: TavTheme.palette.border
                }
                contentItem: Item {
                    TavIcon {
                        objectName: "insightsBackArrow"
                        // The mirrored layout does not turn glyphs: pick the arrow by the page's language.
                        property bool pointsRight: InsightsLayout.isRtl(screen.locale)
                        anchors.centerIn: parent
                        name: pointsRight ? "arrow_forward" : "arrow_back"
                        size: 20
                        color: TavTheme.palette.text
                    }
                }
            }
            TavLabel {
                objectName: "insightsTitle"
                Layout.fillWidth: true
                text: L10n.tr.pageTitleInsights
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: TavTheme.palette.text
                textStyle: TavTheme.textTheme.title.bold
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
