pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n
import Testavia.Navigation

// The welcome tour a new owner sees once the vault exists: eight slides, one at
// a time, then the vault. The main button and the dots change the slide; Skip
// and the last slide's button lead to the vault.
Item {
    id: screen
    objectName: "onboardingCarouselScreen"

    required property string locale

    function finish() {
        Navigator.open(Routes.vault());
    }

    OnboardingCarouselState {
        id: tour
        objectName: "carouselState"
        onFinished: screen.finish()
    }

    Rectangle {
        anchors.fill: parent
        color: TavTheme.palette.background
    }
    TavGradientRect {
        objectName: "carouselBackground"
        anchors.fill: parent
        gradient: TavTheme.bodyGradient(L10n.rtl)
    }

    // The product name at the start, Skip at the end.
    RowLayout {
        id: header
        objectName: "carouselHeader"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 16
        anchors.leftMargin: 24
        anchors.rightMargin: 16
        spacing: 12

        TavLabel {
            objectName: "carouselBrand"
            // The product name is the same in every language.
            text: "TESTAVIA"
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.small.semibold
            font.letterSpacing: 3.5
            color: TavTheme.alpha(TavTheme.palette.goldSecondary, 0.85)
            Layout.alignment: Qt.AlignVCenter
        }
        Item { Layout.fillWidth: true }
        TavTextButton {
            objectName: "carouselSkip"
            label: L10n.tr.onboardingCarouselSkipButton
            onClicked: screen.finish()
        }
    }

    // A band of at most 512, centred, with 32 inside each of its sides.
    TavScrollPage {
        id: scroller
        objectName: "carouselScroller"
        anchors.fill: undefined
        anchors.top: header.bottom
        anchors.bottom: footer.top
        anchors.bottomMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        maxContentWidth: 448
        sideMargin: 32
        topMargin: 24
        bottomMargin: 24
        centerVertically: true

        Column {
            id: slide
            objectName: "carouselSlide"
            Layout.fillWidth: true
            spacing: 0

            Rectangle {
                objectName: "carouselIconBox"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 128
                height: 128
                radius: 32
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)

                TavIcon {
                    objectName: "carouselIcon"
                    anchors.centerIn: parent
                    name: tour.icon
                    size: 56
                    color: TavTheme.palette.gold
                }
            }

            Item {
                width: 1
                height: tagline.visible ? 28 : 32
            }
            // The tagline between two thin gold lines, on the first slide only.
            Row {
                id: tagline
                objectName: "carouselTagline"
                visible: tour.showsTagline
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 1
                    color: TavTheme.alpha(TavTheme.palette.gold, 0.6)
                }
                TavLabel {
                    objectName: "carouselTaglineText"
                    width: Math.min(implicitWidth, slide.width - 80)
                    text: L10n.tr.onboardingCarouselTagline.toUpperCase()
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: TavTheme.textTheme.small.medium
                    font.italic: true
                    // Spacing would pull joined Arabic letters apart.
                    font.letterSpacing: L10n.rtl ? 0 : 2.4
                    color: TavTheme.palette.gold
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 1
                    color: TavTheme.alpha(TavTheme.palette.gold, 0.6)
                }
            }
            Item {
                visible: tagline.visible
                width: 1
                height: 20
            }
            TavLabel {
                objectName: "carouselTitle"
                width: parent.width
                text: L10n.tr[tour.titleKey]
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textStyle: TavTheme.textTheme.hero.semibold
                color: TavTheme.palette.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 14 }
            TavLabel {
                objectName: "carouselBody"
                width: parent.width
                text: L10n.tr[tour.bodyKey]
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textStyle: TavTheme.textTheme.lead
                lineHeightMode: Text.FixedHeight
                lineHeight: 15 * 1.85
                color: TavTheme.palette.textSecondary
            }
        }
    }

    // The dots, one per slide in slide order from the start edge, then the
    // main button.
    Column {
        id: footer
        objectName: "carouselFooter"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 24

        Row {
            id: dots
            objectName: "carouselDots"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 0

            Repeater {
                model: tour.count

                delegate: TavButtonBase {
                    id: dot

                    required property int index
                    readonly property bool current: index === tour.index
                    readonly property string tip: L10n.tr.onboardingCarouselGoToSlide + (index + 1)

                    objectName: "carouselDot" + (index + 1)
                    // The pill is 6 high; the button around it is easier to hit.
                    width: pill.width + 8
                    height: 24
                    focusRadius: 6
                    focusOffset: 0
                    text: tip
                    Accessible.name: tip
                    onClicked: tour.show(index)

                    contentItem: Item {}
                    background: Item {
                        Rectangle {
                            id: pill
                            objectName: "carouselDotPill"
                            anchors.centerIn: parent
                            width: dot.current ? 24 : 8
                            height: 6
                            radius: 3
                            color: dot.current ? TavTheme.palette.gold : TavTheme.palette.border

                            Behavior on width {
                                NumberAnimation { duration: TavTheme.duration(150) }
                            }
                            Behavior on color {
                                ColorAnimation { duration: TavTheme.duration(150) }
                            }
                        }
                    }

                    TavToolTip {
                        objectName: "carouselDotTip"
                        visible: dot.hovered
                        text: dot.tip
                    }
                }
            }
        }

        // The pill with the gold gradient, its glow, the label and a chevron.
        TavButtonBase {
            id: mainButton
            objectName: "carouselNext"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property string label: tour.last ? L10n.tr.onboardingCarouselEnterVaultButton
                                                      : L10n.tr.onboardingCarouselNextButton
            readonly property color ink: "#D9000000"

            leftPadding: 32
            rightPadding: 26
            topPadding: 14
            bottomPadding: 14
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: DesignRules.buttonHeight
            text: label
            Accessible.name: label
            onClicked: tour.next()

            background: Item {
                TavShadow {
                    anchors.fill: parent
                    anchors.margins: -extent
                    radius: height / 2
                    restShadows: [{ color: TavTheme.alpha(TavTheme.palette.gold, 0.35), x: 0, y: 8, blur: 24, spread: 0 }]
                }
                TavGradientRect {
                    anchors.fill: parent
                    radius: height / 2
                    gradient: TavTheme.goldGradient
                }
            }
            contentItem: RowLayout {
                spacing: 8

                TavLabel {
                    objectName: "carouselNextLabel"
                    text: mainButton.label
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.lead.bold
                    font.letterSpacing: L10n.rtl ? 0 : 0.3
                    color: mainButton.ink
                    Layout.alignment: Qt.AlignVCenter
                }
                TavIcon {
                    name: L10n.forwardChevron
                    size: 20
                    color: mainButton.ink
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    Layout.alignment: Qt.AlignVCenter
                }
            }
        }
    }
}
