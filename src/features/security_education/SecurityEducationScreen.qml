pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.SecurityEducation
import Testavia.L10n
import Testavia.Navigation

// The security course's entry page: the hero that introduces the course, the
// journey map with the completed chapters marked, a card for every chapter,
// and the call to set up a vault. What follows from the progress (the
// counter, nodes, connectors and bar) comes from the overview model, which
// follows a completion at once.
Item {
    id: screen
    objectName: "securityEducationScreen"
    // The application's scopes, given by the router.
    required property PageScopes scopes
    property string locale: "en"
    // Whether "Why this matters" is open; closed when the page is made.
    property bool whyOpen: false

    readonly property var pal: TavTheme.palette
    readonly property var actKeys: ["One", "Two", "Three"]
    readonly property var actFirstSlugs: ["zero-knowledge", "encryption-stack", "quantum"]

    SecurityOverviewModel {
        id: overview
        scopes: screen.scopes
    }

    component Hairline: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: TavTheme.alpha(screen.pal.border, 0.7)
    }

    TavScrollPage {
        id: flick
        objectName: "securityOverviewScroll"
        // At most 1,000 wide, centred, 24 at each side at least.
        maxContentWidth: 1000
        sideMargin: 24
        topMargin: 32
        bottomMargin: 32
        spacing: 40

        // The hero.
        ColumnLayout {
            objectName: "securityOverviewHero"
            Layout.fillWidth: true
            spacing: 18

            SecEyebrow {
                objectName: "securityOverviewHeroEyebrow"
                Layout.fillWidth: true
                text: L10n.tr.securityEducationOverviewHeroEyebrow.toUpperCase()
            }
            SecSerifTitle {
                objectName: "securityOverviewHeroTitle"
                Layout.fillWidth: true
                large: true
                main: L10n.tr.securityEducationOverviewHeroTitle
                accent: L10n.tr.securityEducationOverviewHeroAccent
            }
            SecPillToggle {
                objectName: "securityOverviewWhyToggle"
                label: L10n.tr.securityEducationOverviewWhyToggle
                open: screen.whyOpen
                onClicked: screen.whyOpen = !screen.whyOpen
            }
            Text {
                objectName: "securityOverviewWhyBody"
                Layout.fillWidth: true
                visible: screen.whyOpen
                textFormat: Text.PlainText
                text: L10n.tr.securityEducationOverviewWhyBody
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 15
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.4
                color: screen.pal.textSecondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 10
                SecManifestRow {
                    objectName: "securityOverviewManifestFormat"
                    Layout.fillWidth: true
                    label: L10n.tr.securityEducationOverviewManifestFormat.toUpperCase()
                    text: L10n.tr.securityEducationOverviewManifestFormatText
                }
                SecManifestRow {
                    objectName: "securityOverviewManifestMethod"
                    Layout.fillWidth: true
                    label: L10n.tr.securityEducationOverviewManifestMethod.toUpperCase()
                    text: L10n.tr.securityEducationOverviewManifestMethodText
                }
                SecManifestRow {
                    objectName: "securityOverviewManifestAudience"
                    Layout.fillWidth: true
                    label: L10n.tr.securityEducationOverviewManifestAudience.toUpperCase()
                    text: L10n.tr.securityEducationOverviewManifestAudienceText
                }
            }
            // The start of the tour, its note beside it or, when narrow, under it.
            Flow {
                id: tourRow
                Layout.fillWidth: true
                Layout.topMargin: 6
                spacing: 16
                SecGoldPill {
                    objectName: "securityOverviewStartTour"
                    width: Math.min(implicitWidth, tourRow.width)
                    label: L10n.tr.securityEducationOverviewStartTour.toUpperCase()
                    onClicked: Navigator.open(Routes.securityChapter("zero-knowledge"))
                }
                Text {
                    objectName: "securityOverviewJumpNote"
                    width: Math.min(implicitWidth, tourRow.width)
                    height: 40
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: L10n.tr.securityEducationOverviewJumpNote.toUpperCase()
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 11
                    font.letterSpacing: L10n.rtl ? 0 : 1.2
                    color: screen.pal.textMuted
                }
            }
        }

        // The journey map.
        Rectangle {
            objectName: "securityOverviewMap"
            Layout.fillWidth: true
            implicitHeight: mapBody.implicitHeight + 48
            radius: 20
            color: screen.pal.card
            border.width: 1
            border.color: screen.pal.border

            ColumnLayout {
                id: mapBody
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 16

                SecEyebrow {
                    Layout.fillWidth: true
                    text: L10n.tr.securityEducationOverviewJourneyEyebrow.toUpperCase()
                }
                // The heading, and the counter at the end of its line.
                Flow {
                    id: headingRow
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        id: journeyTitle
                        objectName: "securityOverviewJourneyTitle"
                        width: Math.min(implicitWidth, headingRow.width)
                        textFormat: Text.PlainText
                        text: L10n.tr.securityEducationOverviewJourneyTitle
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        font.family: TavTheme.serifFamily
                        font.pixelSize: 24
                        color: screen.pal.text
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Item {
                        // Pushes the counter to the end of the line when both fit.
                        width: Math.max(0, headingRow.width - headingRow.spacing * 2 - journeyTitle.width - counter.width - 1)
                        height: 1
                        visible: journeyTitle.width + counter.width + headingRow.spacing * 2 < headingRow.width
                    }
                    Text {
                        id: counter
                        objectName: "securityOverviewCounter"
                        height: journeyTitle.height
                        verticalAlignment: Text.AlignBottom
                        textFormat: Text.PlainText
                        text: L10n.tr.plural("securityEducationOverviewProofsRun", overview.completedCount,
                                             { total: String(overview.total) })
                        font.family: TavTheme.monoFamily
                        font.pixelSize: 12
                        color: screen.pal.goldSecondary
                    }
                }

                Repeater {
                    model: 3
                    ColumnLayout {
                        id: act
                        required property int index
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: 10

                        Text {
                            objectName: "securityOverviewMapAct"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: L10n.tr["securityEducationOverviewMapAct" + screen.actKeys[act.index]].toUpperCase()
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            font.family: TavTheme.monoFamily
                            font.pixelSize: 11
                            font.letterSpacing: L10n.rtl ? 0 : 1.4
                            color: TavTheme.alpha(screen.pal.gold, 0.75)
                        }
                        Flow {
                            objectName: "securityOverviewMapRow"
                            Layout.fillWidth: true
                            Layout.preferredHeight: childrenRect.height
                            spacing: 0

                            Repeater {
                                model: overview.nodes(act.index)
                                Row {
                                    id: step
                                    required property string slug
                                    required property string numberText
                                    required property bool completed
                                    required property bool first
                                    required property bool goldBefore
                                    required property string accessibleName

                                    Rectangle {
                                        objectName: "securityOverviewConnector"
                                        visible: !step.first
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 28
                                        height: 2
                                        property bool gold: step.goldBefore
                                        color: step.goldBefore ? TavTheme.alpha(screen.pal.gold, 0.7)
                                                               : TavTheme.alpha(screen.pal.border, 0.55)
                                    }
                                    TavButtonBase {
                                        id: node
                                        objectName: "securityOverviewNode" + step.numberText
                                        readonly property bool completed: step.completed
                                        width: 36
                                        height: 36
                                        focusRadius: 18
                                        text: step.accessibleName
                                        Accessible.name: step.accessibleName
                                        onClicked: Navigator.open(Routes.securityChapter(step.slug))

                                        background: Rectangle {
                                            radius: 18
                                            color: step.completed ? TavTheme.alpha(screen.pal.gold, 0.25)
                                                                  : screen.pal.surface
                                            border.width: 1.5
                                            border.color: step.completed ? TavTheme.alpha(screen.pal.gold, 0.8)
                                                                         : (node.hovered ? screen.pal.borderActive
                                                                                         : screen.pal.border)
                                        }
                                        contentItem: Text {
                                            textFormat: Text.PlainText
                                            text: step.numberText
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            font.family: TavTheme.monoFamily
                                            font.pixelSize: 12
                                            font.weight: Font.DemiBold
                                            color: step.completed ? screen.pal.goldSecondary : screen.pal.textMuted
                                        }
                                        // The check badge of a completed chapter, at the top corner.
                                        Rectangle {
                                            objectName: "securityOverviewNodeBadge"
                                            visible: step.completed
                                            anchors.right: parent.right
                                            anchors.top: parent.top
                                            anchors.rightMargin: -3
                                            anchors.topMargin: -3
                                            width: 14
                                            height: 14
                                            radius: 7
                                            color: screen.pal.gold
                                            TavIcon {
                                                anchors.centerIn: parent
                                                name: "check"
                                                size: 11
                                                color: TavTheme.onGold
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // The bar and the percentage.
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    spacing: 12
                    Rectangle {
                        objectName: "securityOverviewBar"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        implicitHeight: 3
                        radius: 1.5
                        color: TavTheme.alpha(screen.pal.border, 0.4)
                        Rectangle {
                            objectName: "securityOverviewBarFill"
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            width: parent.width * overview.fraction
                            radius: 1.5
                            color: screen.pal.gold
                        }
                    }
                    Text {
                        objectName: "securityOverviewPercent"
                        textFormat: Text.PlainText
                        text: overview.percent + "%"
                        font.family: TavTheme.monoFamily
                        font.pixelSize: 12
                        color: screen.pal.goldSecondary
                    }
                }
            }
        }

        // The chapter cards.
        ColumnLayout {
            objectName: "securityOverviewCards"
            Layout.fillWidth: true
            spacing: 16

            Hairline {}
            SecEyebrow {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: L10n.tr.securityEducationOverviewCardsEyebrow.toUpperCase()
            }
            SecSerifTitle {
                Layout.fillWidth: true
                main: L10n.tr.securityEducationOverviewCardsTitle
                accent: L10n.tr.securityEducationOverviewCardsAccent
            }

            Repeater {
                model: 3
                ColumnLayout {
                    id: cardAct
                    required property int index
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    spacing: 12

                    SecEyebrow {
                        objectName: "securityOverviewCardsAct"
                        Layout.fillWidth: true
                        text: SecurityTexts.chapter(L10n.tr, screen.actFirstSlugs[cardAct.index]).actLabel.toUpperCase()
                    }
                    GridLayout {
                        id: cardGrid
                        objectName: "securityOverviewCardGrid"
                        readonly property real cardWidth: overview.cardWidthFor(flick.columnWidth, columns)
                        Layout.fillWidth: true
                        columns: overview.columnsFor(screen.Window.width)
                        columnSpacing: 12
                        rowSpacing: 12

                        Repeater {
                            model: overview.cards(cardAct.index)
                            TavButtonBase {
                                id: card
                                required property string slug
                                required property string numberText
                                required property bool opensAct
                                readonly property var texts: SecurityTexts.chapter(L10n.tr, card.slug)
                                objectName: "securityOverviewCard-" + slug
                                Layout.preferredWidth: cardGrid.cardWidth
                                Layout.maximumWidth: cardGrid.cardWidth
                                // The cards of a row share its height.
                                Layout.fillHeight: true
                                implicitHeight: cardBody.implicitHeight + 40
                                focusRadius: 16
                                text: card.texts.title
                                Accessible.name: L10n.tr.format("securityEducationOverviewCardName", {
                                    number: card.numberText,
                                    title: card.texts.title,
                                    accent: card.texts.accent
                                })
                                onClicked: Navigator.open(Routes.securityChapter(card.slug))

                                background: Rectangle {
                                    radius: 16
                                    color: card.hovered ? screen.pal.surfaceRaised : screen.pal.card
                                    border.width: 1
                                    border.color: card.hovered ? TavTheme.alpha(screen.pal.gold, 0.45) : screen.pal.border
                                }
                                contentItem: Item {
                                    ColumnLayout {
                                        id: cardBody
                                        x: 20
                                        y: 20
                                        width: card.width - 40
                                        spacing: 10

                                        RowLayout {
                                            Layout.fillWidth: true
                                            spacing: 8
                                            Text {
                                                objectName: "securityOverviewCardNumber"
                                                Layout.fillWidth: true
                                                // Two figures read left to right in every language:
                                                // the chapter's in gold, "/ 12" at half strength.
                                                textFormat: Text.StyledText
                                                text: "\u200E" + card.numberText + "<font color=\""
                                                      + TavTheme.alpha(screen.pal.gold, 0.5) + "\"> / "
                                                      + overview.total + "</font>"
                                                horizontalAlignment: Text.AlignLeft
                                                font.family: TavTheme.monoFamily
                                                font.pixelSize: 12
                                                font.weight: Font.DemiBold
                                                color: screen.pal.gold
                                            }
                                            TavIcon {
                                                // North-east, or north-west where the text reads from the right.
                                                name: L10n.rtl ? "north_west" : "north_east"
                                                size: 16
                                                color: screen.pal.textMuted
                                            }
                                        }
                                        SecSerifTitle {
                                            objectName: "securityOverviewCardTitle"
                                            Layout.fillWidth: true
                                            small: true
                                            main: card.texts.title
                                            accent: card.texts.accent
                                        }
                                        Text {
                                            objectName: "securityOverviewCardSummary"
                                            Layout.fillWidth: true
                                            textFormat: Text.PlainText
                                            text: card.texts.summary
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 3
                                            elide: Text.ElideRight
                                            horizontalAlignment: Text.AlignLeft
                                            font.pixelSize: 13
                                            lineHeightMode: Text.ProportionalHeight
                                            lineHeight: 1.35
                                            color: screen.pal.textSecondary
                                        }
                                        Text {
                                            objectName: "securityOverviewCardTag"
                                            Layout.fillWidth: true
                                            visible: card.opensAct
                                            textFormat: Text.PlainText
                                            text: card.texts.actOpenerTag.toUpperCase()
                                            horizontalAlignment: Text.AlignLeft
                                            font.family: TavTheme.monoFamily
                                            font.pixelSize: 10
                                            font.letterSpacing: L10n.rtl ? 0 : 1.2
                                            color: screen.pal.textMuted
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // The footer.
        ColumnLayout {
            objectName: "securityOverviewFooter"
            Layout.fillWidth: true
            spacing: 16

            Hairline {}
            SecEyebrow {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: L10n.tr.securityEducationOverviewFooterEyebrow.toUpperCase()
            }
            SecSerifTitle {
                Layout.fillWidth: true
                large: true
                main: L10n.tr.securityEducationOverviewFooterTitle
                accent: L10n.tr.securityEducationOverviewFooterAccent
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: L10n.tr.securityEducationOverviewFooterBody
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 15
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.4
                color: screen.pal.textSecondary
            }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 12
                GoldCtaButton {
                    objectName: "securityOverviewSetUp"
                    label: L10n.tr.securityEducationOverviewSetUpVault
                    onClicked: Navigator.open(Routes.onboarding())
                }
                GhostButton {
                    objectName: "securityOverviewBack"
                    label: L10n.tr.securityEducationOverviewBackToApp
                    onClicked: Navigator.open(Routes.vault())
                }
            }
            Hairline {
                Layout.topMargin: 12
            }
            // The closing line: what the module rests on at one end, the
            // primitives at the other.
            Flow {
                id: closingRow
                Layout.fillWidth: true
                spacing: 12
                Text {
                    id: closingText
                    objectName: "securityOverviewClosing"
                    width: Math.min(implicitWidth, closingRow.width)
                    textFormat: Text.PlainText
                    text: L10n.tr.securityEducationOverviewClosing.toUpperCase()
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 10
                    font.letterSpacing: L10n.rtl ? 0 : 1.2
                    color: screen.pal.textMuted
                }
                Item {
                    width: Math.max(0, closingRow.width - closingText.width - algorithms.width - closingRow.spacing * 2 - 1)
                    height: 1
                    visible: closingText.width + algorithms.width + closingRow.spacing * 2 < closingRow.width
                }
                Text {
                    id: algorithms
                    objectName: "securityOverviewAlgorithms"
                    width: Math.min(implicitWidth, closingRow.width)
                    textFormat: Text.PlainText
                    text: L10n.tr.securityEducationOverviewAlgorithms
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 10
                    color: TavTheme.alpha(screen.pal.gold, 0.7)
                }
            }
        }
    }
}
