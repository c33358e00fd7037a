pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Help
import Testavia.L10n
import Testavia.Navigation

// The tutorial: the card where the video will be, then the five steps that set
// a vault up, each with a "Go" that opens the page where it is done.
Item {
    id: screen
    objectName: "tutorialScreen"
    // The language of the page; the router puts it in front of every path.
    required property string locale

    TutorialStepsModel {
        id: tutorial
    }

    TavScrollPage {
        id: page
        objectName: "tutorialScroll"
        columnObjectName: "tutorialBody"
        // The column and its margins together stay 768 wide: 24 at each side
        // plus half the width beyond 768.
        maxContentWidth: 720
        spacing: 16

        HelpPageHeader {
            Layout.bottomMargin: 8
            icon: "school"
            title: L10n.tr.helpTutorialTitle
            intro: L10n.tr.helpTutorialIntro
        }
        VideoPlaceholder {
            Layout.fillWidth: true
            Layout.preferredHeight: page.columnWidth * 9 / 16
            Layout.bottomMargin: 8
        }
        Repeater {
            model: tutorial.steps
            delegate: StepCard {
                Layout.fillWidth: true
            }
        }
    }

    // Stands in for the video: a glow, a play disc and two lines. It takes no input.
    component VideoPlaceholder: Rectangle {
        id: video
        objectName: "tutorialVideo"
        radius: 20
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border
        clip: true

        // The faint gold glow at the centre.
        Canvas {
            objectName: "tutorialVideoGlow"
            anchors.fill: parent
            enabled: false
            readonly property color glow: TavTheme.palette.gold
            onGlowChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                const r = Math.min(width, height) * 0.6;
                const g = ctx.createRadialGradient(width / 2, height / 2, 0, width / 2, height / 2, r);
                g.addColorStop(0, Qt.rgba(glow.r, glow.g, glow.b, 0.16));
                g.addColorStop(1, Qt.rgba(glow.r, glow.g, glow.b, 0));
                ctx.fillStyle = g;
                ctx.fillRect(0, 0, width, height);
            }
        }
        Column {
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 12
            Rectangle {
                objectName: "tutorialPlayDisc"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                radius: 32
                color: TavTheme.palette.goldTint
                border.width: 2
                border.color: TavTheme.palette.gold
                TavIcon {
                    anchors.centerIn: parent
                    name: "play_arrow"
                    size: 32
                    color: TavTheme.palette.gold
                }
            }
            TavLabel {
                objectName: "tutorialVideoTitle"
                width: parent.width
                text: L10n.tr.helpTutorialVideoTitle
                horizontalAlignment: Text.AlignHCenter
                color: TavTheme.palette.text
                textStyle: TavTheme.textTheme.lead.semibold
                wrapMode: Text.WordWrap
            }
            TavLabel {
                objectName: "tutorialVideoText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(448, parent.width)
                text: L10n.tr.helpTutorialVideoText
                horizontalAlignment: Text.AlignHCenter
                color: TavTheme.palette.textSecondary
                textStyle: TavTheme.textTheme.small
                wrapMode: Text.WordWrap
            }
        }
    }

    // One step: its number in a gold disc, the title above the text, and "Go",
    // the only part that takes input.
    component StepCard: Rectangle {
        id: step
        required property int index
        required property int number
        required property string titleKey
        required property string textKey
        required property string route

        objectName: "tutorialStep" + index
        implicitHeight: stepRow.implicitHeight + 40
        radius: 16
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border

        RowLayout {
            id: stepRow
            x: 20
            width: step.width - 40
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                TavLabel {
                    objectName: "tutorialStepNumber"
                    anchors.centerIn: parent
                    text: String(step.number)
                    color: TavTheme.palette.gold
                    textStyle: TavTheme.textTheme.body.bold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavLabel {
                    objectName: "tutorialStepTitle"
                    Layout.fillWidth: true
                    text: L10n.tr[step.titleKey]
                    horizontalAlignment: Text.AlignLeft
                    color: TavTheme.palette.text
                    textStyle: TavTheme.textTheme.body.semibold
                    wrapMode: Text.WordWrap
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr[step.textKey]
                    horizontalAlignment: Text.AlignLeft
                    color: TavTheme.palette.textSecondary
                    textStyle: TavTheme.textTheme.note.relaxed
                    wrapMode: Text.WordWrap
                }
            }
            TavButtonBase {
                id: go
                objectName: "tutorialGo"
                Layout.alignment: Qt.AlignVCenter
                leftPadding: 16
                rightPadding: 12
                implicitWidth: goRow.implicitWidth + leftPadding + rightPadding
                implicitHeight: 36
                text: L10n.tr.helpTutorialGo
                Accessible.name: L10n.tr.helpTutorialGo + " - " + L10n.tr[step.titleKey]
                onClicked: Navigator.replace(step.route)

                background: Rectangle {
                    radius: height / 2
                    color: go.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.16) : TavTheme.palette.goldTint
                    border.width: 1
                    border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                }
                contentItem: Item {
                    Row {
                        id: goRow
                        anchors.centerIn: parent
                        spacing: 4
                        TavLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.tr.helpTutorialGo
                            color: TavTheme.palette.gold
                            textStyle: TavTheme.textTheme.note.semibold
                        }
                        TavIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: L10n.rtl ? "arrow_back" : "arrow_forward"
                            size: 16
                            color: TavTheme.palette.gold
                        }
                    }
                }
            }
        }
    }
}
