pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Concierge
import Testavia.L10n
import Testavia.Navigation

// The concierge directory: the title, the filter panel with its five selects
// and the cards of the concierges kept, or a message when none is. What is
// kept and how it is ordered comes from the ConciergeDirectoryPage; this file
// lays it out.
Item {
    id: screen
    objectName: "conciergeDirectoryScreen"
    required property string locale
    required property PageScopes scopes
    readonly property var pal: TavTheme.palette
    // The green of the vault-owner pill.
    readonly property color ownerGreen: "#34D399"

    ConciergeDirectoryPage {
        id: directory
        objectName: "conciergeDirectoryState"
        scopes: screen.scopes
        locale: screen.locale
    }

    // One select of the filter panel: its caption in capitals above the box;
    // a filter's box shows its "any" text, muted, while it is empty.
    component FilterSelect: TavSelect {
        required property int columns
        required property real panelWidth
        Layout.fillWidth: true
        Layout.preferredWidth: (panelWidth - 12 * (columns - 1)) / columns
        Layout.alignment: Qt.AlignTop
    }

    // One concierge: portrait and facts, tagline, three specialties, flags
    // and rating, the two pills and the way to the profile.
    component Card: Rectangle {
        id: card
        required property string slug
        required property string displayName
        required property string initials
        required property string pictureAddress
        required property string headline
        required property string place
        required property string tagline
        required property var specialties
        required property var flags
        required property string rating
        required property string reviews
        required property string certified
        objectName: "conciergeCard"
        implicitHeight: cardColumn.implicitHeight + 40
        radius: 20
        color: screen.pal.card
        border.width: 1
        border.color: screen.pal.border

        ColumnLayout {
            id: cardColumn
            x: 20
            y: 20
            width: card.width - 40
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                ConciergeAvatar {
                    Layout.alignment: Qt.AlignTop
                    address: card.pictureAddress
                    initials: card.initials
                    displayName: card.displayName
                    size: 56
                    initialsSize: 16
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        objectName: "conciergeCardName"
                        Layout.fillWidth: true
                        text: card.displayName
                        textStyle: TavTheme.textTheme.subtitle.semibold
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        objectName: "conciergeCardHeadline"
                        Layout.fillWidth: true
                        text: card.headline
                        textStyle: TavTheme.textTheme.note
                        color: screen.pal.textSecondary
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        objectName: "conciergeCardPlace"
                        Layout.fillWidth: true
                        text: card.place
                        textStyle: TavTheme.textTheme.small
                        color: screen.pal.textMuted
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }

            TavLabel {
                objectName: "conciergeCardTagline"
                Layout.fillWidth: true
                text: card.tagline
                textStyle: TavTheme.textTheme.note.relaxed
                font.italic: true
                color: screen.pal.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }

            Flow {
                objectName: "conciergeCardSpecialties"
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: card.specialties
                    ConciergePill {
                        required property string modelData
                        objectName: "conciergeCardSpecialty"
                        text: modelData
                        tone: screen.pal.textSecondary
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Row {
                    objectName: "conciergeCardFlags"
                    Layout.fillWidth: true
                    spacing: 4
                    Repeater {
                        model: card.flags
                        Text {
                            id: flagItem
                            required property var modelData
                            readonly property string tooltip: flagItem.modelData.name
                            objectName: "conciergeCardFlag"
                            text: flagItem.modelData.flag
                            textFormat: Text.PlainText
                            font.pixelSize: 18
                            Accessible.role: Accessible.StaticText
                            Accessible.name: flagItem.tooltip
                            HoverHandler {
                                id: flagHover
                            }
                            TavToolTipOnDemand {
                                control: flagItem
                                tipName: "conciergeCardFlagTip"
                                text: flagItem.tooltip
                                shown: flagHover.hovered
                            }
                        }
                    }
                }
                TavIcon {
                    name: "star"
                    size: 16
                    color: screen.pal.gold
                }
                TavLabel {
                    objectName: "conciergeCardRating"
                    text: card.rating
                    textStyle: TavTheme.textTheme.note.semibold
                    Accessible.name: L10n.tr.format("conciergeDirectoryRating", {rating: card.rating})
                }
                TavLabel {
                    objectName: "conciergeCardReviews"
                    text: card.reviews
                    textStyle: TavTheme.textTheme.small
                    color: screen.pal.textMuted
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 6
                ConciergePill {
                    objectName: "conciergeCardCertified"
                    width: Math.min(implicitWidth, cardColumn.width)
                    text: card.certified
                    tone: screen.pal.gold
                }
                ConciergePill {
                    objectName: "conciergeCardOwner"
                    text: L10n.tr.conciergeDirectoryActiveOwner
                    tone: screen.ownerGreen
                }
            }

            GhostButton {
                objectName: "conciergeCardView-" + card.slug
                Layout.topMargin: 2
                label: L10n.tr.conciergeDirectoryViewProfile
                iconName: L10n.rtl ? "arrow_back" : "arrow_forward"
                Accessible.name: L10n.tr.conciergeDirectoryViewProfile + ": " + card.displayName
                onClicked: Navigator.open(Routes.conciergeProfile(card.slug))
            }
        }
    }

    TavScrollPage {
        id: flick
        objectName: "conciergeDirectoryScroll"
        columnObjectName: "conciergeDirectoryColumn"
        maxContentWidth: 1052
        sideMargin: 24
        topMargin: 32
        bottomMargin: 32
        spacing: 0

        TavPageHeading {
            spacing: 8
            title: L10n.tr.conciergeDirectoryTitle
            intro: L10n.tr.conciergeDirectorySubtitle
            titleObjectName: "conciergeDirectoryTitle"
            introObjectName: "conciergeDirectoryIntro"
        }

        Rectangle {
            id: panel
            objectName: "conciergeFilterPanel"
            readonly property real innerWidth: panel.width - 40
            readonly property int columns: directory.filterColumns(panel.innerWidth)
            Layout.fillWidth: true
            Layout.topMargin: 24
            implicitHeight: panelColumn.implicitHeight + 40
            radius: 20
            color: screen.pal.card
            border.width: 1
            border.color: screen.pal.border

            ColumnLayout {
                id: panelColumn
                x: 20
                y: 20
                width: panel.innerWidth
                spacing: 16
                RowLayout {
                    spacing: 8
                    TavIcon {
                        name: "filter_list"
                        size: 18
                        color: screen.pal.gold
                    }
                    TavLabel {
                        objectName: "conciergeFilterHeading"
                        text: L10n.tr.conciergeDirectoryFilter
                        textStyle: TavTheme.textTheme.small.semibold
                        font.capitalization: Font.AllUppercase
                        font.letterSpacing: L10n.rtl ? 0 : 1.6
                        color: screen.pal.textSecondary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
                GridLayout {
                    objectName: "conciergeFilterGrid"
                    Layout.fillWidth: true
                    columns: panel.columns
                    columnSpacing: 12
                    rowSpacing: 12
                    FilterSelect {
                        objectName: "conciergeFilterLanguage"
                        columns: panel.columns
                        panelWidth: panel.innerWidth
                        label: L10n.tr.conciergeDirectoryLanguage
                        hint: L10n.tr.conciergeDirectoryAnyLanguage
                        items: directory.languageChoices
                        value: directory.language
                        onChosen: value => directory.language = value
                    }
                    FilterSelect {
                        objectName: "conciergeFilterRegion"
                        columns: panel.columns
                        panelWidth: panel.innerWidth
                        label: L10n.tr.conciergeDirectoryRegion
                        hint: L10n.tr.conciergeDirectoryAnyRegion
                        items: directory.regionChoices
                        value: directory.region
                        onChosen: value => directory.region = value
                    }
                    FilterSelect {
                        objectName: "conciergeFilterSpecialty"
                        columns: panel.columns
                        panelWidth: panel.innerWidth
                        label: L10n.tr.conciergeDirectorySpecialty
                        hint: L10n.tr.conciergeDirectoryAnySpecialty
                        items: directory.specialtyChoices
                        value: directory.specialty
                        onChosen: value => directory.specialty = value
                    }
                    FilterSelect {
                        objectName: "conciergeFilterTier"
                        columns: panel.columns
                        panelWidth: panel.innerWidth
                        label: L10n.tr.conciergeDirectoryTier
                        hint: L10n.tr.conciergeDirectoryAnyTier
                        items: directory.tierChoices
                        value: directory.tier
                        onChosen: value => directory.tier = value
                    }
                    FilterSelect {
                        objectName: "conciergeFilterSort"
                        columns: panel.columns
                        panelWidth: panel.innerWidth
                        label: L10n.tr.conciergeDirectorySortBy
                        items: directory.sortChoices
                        value: directory.sort
                        onChosen: value => directory.sort = value
                    }
                }
            }
        }

        GridLayout {
            id: cards
            objectName: "conciergeCards"
            readonly property int perRow: directory.cardColumns(flick.columnWidth)
            visible: directory.cards.count > 0
            Layout.fillWidth: true
            Layout.topMargin: 24
            columns: cards.perRow
            columnSpacing: 16
            rowSpacing: 16
            Repeater {
                model: directory.cards
                Card {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: (flick.columnWidth - 16 * (cards.perRow - 1)) / cards.perRow
                }
            }
        }

        TavEmptyMessage {
            objectName: "conciergeDirectoryEmpty"
            visible: directory.cards.count === 0
            Layout.fillWidth: true
            Layout.topMargin: 24
            iconName: ""
            textWidth: 520
            body: directory.emptyText
        }
    }
}
