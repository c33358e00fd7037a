pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Concierge
import Testavia.L10n
import Testavia.Navigation

// One concierge of the directory: the way back, the header with the booking
// button, seven sections and the days on which a session can be booked. The
// texts and days come from the ConciergeProfilePage; this file lays them out.
Item {
    id: screen
    objectName: "conciergeProfileScreen"
    required property string locale
    required property string slug
    required property PageScopes scopes
    readonly property var pal: TavTheme.palette
    // The green of the vault-owner and verified pills.
    readonly property color ownerGreen: "#34D399"
    // The sections and the availability side by side from a window this wide.
    readonly property bool sideBySide: profile.sideBySide(screen.Window.width)

    ConciergeProfilePage {
        id: profile
        objectName: "conciergeProfileState"
        scopes: screen.scopes
        locale: screen.locale
        slug: screen.slug
    }

    // A framed card with a title in capitals in the accent colour, then its
    // content.
    component Section: Rectangle {
        id: section
        default property alias content: sectionBody.data
        property string title
        Layout.fillWidth: true
        implicitHeight: sectionBody.implicitHeight + 40
        radius: 18
        color: screen.pal.card
        border.width: 1
        border.color: screen.pal.border
        ColumnLayout {
            id: sectionBody
            x: 20
            y: 20
            width: section.width - 40
            spacing: 12
            TavLabel {
                objectName: section.objectName + "Title"
                Layout.fillWidth: true
                text: section.title
                textStyle: TavTheme.textTheme.small.semibold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: L10n.rtl ? 0 : 1.6
                color: screen.pal.gold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }

    // The portrait, the facts, the pills, the rating and "Book a session".
    component ProfileHeader: Rectangle {
        id: header
        Layout.fillWidth: true
        implicitHeight: headerColumn.implicitHeight + 48
        radius: 24
        color: screen.pal.card
        border.width: 1
        border.color: screen.pal.borderActive
        TavGradientRect {
            anchors.fill: parent
            anchors.margins: 1
            radius: header.radius - 1
            opacity: 0.45
            gradient: ConciergeAvatarLook.initialsGradient(screen.pal)
        }
        ColumnLayout {
            id: headerColumn
            x: 24
            y: 24
            width: header.width - 48
            spacing: 20
            RowLayout {
                Layout.fillWidth: true
                spacing: 20
                ConciergeAvatar {
                    Layout.alignment: Qt.AlignTop
                    address: profile.pictureAddress
                    initials: profile.initials
                    displayName: profile.displayName
                    size: 88
                    initialsSize: 24
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    TavLabel {
                        objectName: "conciergeProfileName"
                        Layout.fillWidth: true
                        text: profile.displayName
                        textStyle: TavTheme.textTheme.banner.semibold
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    TavLabel {
                        objectName: "conciergeProfileHeadline"
                        Layout.fillWidth: true
                        text: profile.headline
                        textStyle: TavTheme.textTheme.body
                        color: screen.pal.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        objectName: "conciergeProfilePlace"
                        Layout.fillWidth: true
                        text: profile.place
                        textStyle: TavTheme.textTheme.note
                        color: screen.pal.textMuted
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        spacing: 6
                        ConciergePill {
                            objectName: "conciergeProfileCertified"
                            width: Math.min(implicitWidth, headerColumn.width)
                            text: profile.certified
                            tone: screen.pal.gold
                        }
                        ConciergePill {
                            objectName: "conciergeProfileOwner"
                            text: L10n.tr.conciergeDirectoryActiveOwner
                            tone: screen.ownerGreen
                        }
                    }
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    height: headerBook.height
                    spacing: 6
                    TavIcon {
                        name: "star"
                        size: 18
                        color: screen.pal.gold
                    }
                    TavLabel {
                        objectName: "conciergeProfileRating"
                        text: profile.rating
                        textStyle: TavTheme.textTheme.body.semibold
                        Accessible.name: L10n.tr.format("conciergeDirectoryRating", {rating: profile.rating})
                    }
                    TavLabel {
                        objectName: "conciergeProfileReviewCount"
                        text: "· " + profile.reviewCount
                        textStyle: TavTheme.textTheme.note
                        color: screen.pal.textMuted
                    }
                }
                GoldCtaButton {
                    id: headerBook
                    objectName: "conciergeProfileBookHeader"
                    label: L10n.tr.conciergeProfileBook
                    iconName: "event_available"
                    onClicked: Navigator.open(profile.bookingRoute(false))
                }
            }
        }
    }

    // One bookable day: its date and its number of slots, the chosen one
    // outlined and lit in the accent colour.
    component DayButton: TavButtonBase {
        id: day
        required property string date
        required property string label
        required property string slotsText
        readonly property bool selected: day.date === profile.selectedDay
        objectName: "conciergeDay-" + day.date
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        padding: 4
        topPadding: 10
        bottomPadding: 10
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        focusRadius: 12
        Accessible.name: day.label + ", " + day.slotsText
        Accessible.checkable: true
        Accessible.checked: day.selected
        onClicked: profile.selectDay(day.date)
        background: Rectangle {
            radius: 12
            color: day.selected ? screen.pal.goldTint : TavTheme.alpha(screen.pal.text, 0.03)
            border.width: 1
            border.color: day.selected ? screen.pal.gold : screen.pal.borderSubtle
        }
        contentItem: ColumnLayout {
            spacing: 2
            TavLabel {
                objectName: "conciergeDayLabel"
                Layout.fillWidth: true
                text: day.label
                textStyle: TavTheme.textTheme.note.semibold
                color: day.selected ? screen.pal.gold : screen.pal.textSecondary
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
            TavLabel {
                objectName: "conciergeDaySlots"
                Layout.fillWidth: true
                text: day.slotsText
                textStyle: TavTheme.textTheme.caption
                color: day.selected ? screen.pal.gold : screen.pal.textMuted
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
    }

    // The heading, the days in a scrolling grid of three and the booking
    // button for the chosen day.
    component AvailabilityAside: Rectangle {
        id: aside
        implicitHeight: asideColumn.implicitHeight + 40
        radius: 18
        color: screen.pal.card
        border.width: 1
        border.color: screen.pal.border
        ColumnLayout {
            id: asideColumn
            x: 20
            y: 20
            width: aside.width - 40
            spacing: 12
            TavLabel {
                objectName: "conciergeAvailabilityTitle"
                Layout.fillWidth: true
                text: L10n.tr.conciergeProfileAvailable
                textStyle: TavTheme.textTheme.small.semibold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: L10n.rtl ? 0 : 1.6
                color: screen.pal.gold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.conciergeProfilePickDate
                textStyle: TavTheme.textTheme.note
                color: screen.pal.textMuted
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Flickable {
                id: daysScroll
                objectName: "conciergeDays"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(360, daysGrid.implicitHeight)
                visible: profile.days.count > 0
                contentWidth: width
                contentHeight: daysGrid.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                TavFocusScroll.enabled: true
                GridLayout {
                    id: daysGrid
                    width: daysScroll.width
                    columns: 3
                    columnSpacing: 8
                    rowSpacing: 8
                    Repeater {
                        model: profile.days
                        DayButton {}
                    }
                }
            }
            GoldCtaButton {
                objectName: "conciergeProfileBookDay"
                Layout.fillWidth: true
                fullWidth: true
                enabled: profile.selectedDay !== ""
                label: L10n.tr.conciergeProfileBook
                iconName: L10n.rtl ? "arrow_back" : "arrow_forward"
                iconAtEnd: true
                onClicked: Navigator.open(profile.bookingRoute(true))
            }
        }
    }

    TavLabel {
        objectName: "conciergeProfileMissing"
        visible: !profile.found
        anchors.centerIn: parent
        width: Math.min(implicitWidth, screen.width - 48)
        text: L10n.tr.conciergeDirectoryNoMatch
        textStyle: TavTheme.textTheme.body
        color: screen.pal.textSecondary
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    TavScrollPage {
        id: flick
        objectName: "conciergeProfileScroll"
        columnObjectName: "conciergeProfileColumn"
        visible: profile.found
        maxContentWidth: 932
        sideMargin: 24
        topMargin: 32
        bottomMargin: 32
        spacing: 0

        TavButtonBase {
            objectName: "conciergeProfileBack"
            Layout.alignment: Qt.AlignLeft
            padding: 4
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            focusRadius: 8
            onClicked: Navigator.open(Routes.conciergeDirectory())
            Accessible.name: L10n.tr.conciergeProfileBack
            contentItem: RowLayout {
                spacing: 6
                TavIcon {
                    name: L10n.rtl ? "arrow_forward" : "arrow_back"
                    size: 16
                    color: screen.pal.gold
                }
                TavLabel {
                    text: L10n.tr.conciergeProfileBack
                    textStyle: TavTheme.textTheme.note.medium
                    color: screen.pal.gold
                }
            }
        }

        ProfileHeader {
            objectName: "conciergeProfileHeader"
            Layout.topMargin: 16
        }

        GridLayout {
            id: body
            objectName: "conciergeProfileBody"
            Layout.fillWidth: true
            Layout.topMargin: 20
            columns: screen.sideBySide ? 2 : 1
            columnSpacing: 20
            rowSpacing: 20

            ColumnLayout {
                id: sections
                objectName: "conciergeProfileSections"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: screen.sideBySide ? (flick.columnWidth - 20) * 16 / 26 : flick.columnWidth
                spacing: 16

                Section {
                    objectName: "conciergeSectionAbout"
                    title: L10n.tr.conciergeProfileAbout
                    TavLabel {
                        objectName: "conciergeProfileBiography"
                        Layout.fillWidth: true
                        text: profile.biography
                        textStyle: TavTheme.textTheme.body.relaxed
                        color: screen.pal.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }

                Section {
                    objectName: "conciergeSectionCredentials"
                    title: L10n.tr.conciergeProfileCredentials
                    Repeater {
                        model: profile.credentials
                        RowLayout {
                            id: credential
                            required property string title
                            required property bool verified
                            objectName: "conciergeCredential"
                            Layout.fillWidth: true
                            spacing: 10
                            TavIcon {
                                Layout.alignment: Qt.AlignTop
                                name: "check_circle"
                                size: 18
                                color: screen.pal.gold
                            }
                            TavLabel {
                                objectName: "conciergeCredentialTitle"
                                Layout.fillWidth: true
                                text: credential.title
                                textStyle: TavTheme.textTheme.note
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                            ConciergePill {
                                objectName: "conciergeCredentialVerified"
                                visible: credential.verified
                                text: L10n.tr.conciergeProfileVerified
                                tone: screen.ownerGreen
                            }
                        }
                    }
                }

                Section {
                    objectName: "conciergeSectionSpecialties"
                    title: L10n.tr.conciergeProfileSpecialties
                    Flow {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: profile.specialties
                            ConciergePill {
                                required property string modelData
                                objectName: "conciergeProfileSpecialty"
                                text: modelData
                                tone: screen.pal.textSecondary
                            }
                        }
                    }
                }

                Section {
                    objectName: "conciergeSectionLanguages"
                    title: L10n.tr.conciergeProfileLanguages
                    Flow {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: profile.languages
                            ConciergePill {
                                required property string modelData
                                objectName: "conciergeProfileLanguage"
                                text: modelData
                                tone: screen.pal.textSecondary
                            }
                        }
                    }
                }

                Section {
                    objectName: "conciergeSectionCoverage"
                    title: L10n.tr.conciergeProfileCoverage
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        TavIcon {
                            name: "public"
                            size: 18
                            color: screen.pal.gold
                        }
                        TavLabel {
                            objectName: "conciergeProfileRegion"
                            Layout.fillWidth: true
                            text: profile.regionLabel
                            textStyle: TavTheme.textTheme.note
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        TavIcon {
                            name: "flight"
                            size: 18
                            color: screen.pal.gold
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            text: L10n.tr.conciergeProfileTravel
                            textStyle: TavTheme.textTheme.note
                            color: screen.pal.textSecondary
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }

                Section {
                    objectName: "conciergeSectionTiers"
                    title: L10n.tr.conciergeProfileTiers
                    Flow {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: profile.tiers
                            ConciergePill {
                                required property string modelData
                                objectName: "conciergeProfileTier"
                                text: modelData
                                tone: screen.pal.gold
                            }
                        }
                    }
                }

                Section {
                    objectName: "conciergeSectionReviews"
                    title: L10n.tr.conciergeProfileReviews
                    Repeater {
                        model: profile.reviews
                        Rectangle {
                            id: review
                            required property string reviewId
                            required property string author
                            required property int stars
                            required property string starsText
                            required property string body
                            required property string date
                            objectName: "conciergeReview-" + review.reviewId
                            Layout.fillWidth: true
                            implicitHeight: reviewColumn.implicitHeight + 28
                            radius: 14
                            color: "transparent"
                            border.width: 1
                            border.color: screen.pal.borderSubtle
                            ColumnLayout {
                                id: reviewColumn
                                x: 14
                                y: 14
                                width: review.width - 28
                                spacing: 6
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 8
                                    TavLabel {
                                        objectName: "conciergeReviewAuthor"
                                        Layout.fillWidth: true
                                        text: review.author
                                        textStyle: TavTheme.textTheme.note.bold
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Row {
                                        objectName: "conciergeReviewStars"
                                        spacing: 1
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: review.starsText
                                        Repeater {
                                            model: review.stars
                                            TavIcon {
                                                name: "star"
                                                size: 14
                                                color: screen.pal.gold
                                                Accessible.ignored: true
                                            }
                                        }
                                    }
                                }
                                TavLabel {
                                    objectName: "conciergeReviewBody"
                                    Layout.fillWidth: true
                                    text: review.body
                                    textStyle: TavTheme.textTheme.note.relaxed
                                    color: screen.pal.textSecondary
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                }
                                TavLabel {
                                    objectName: "conciergeReviewDate"
                                    Layout.fillWidth: true
                                    text: review.date
                                    textStyle: TavTheme.textTheme.small
                                    color: screen.pal.textMuted
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                        }
                    }
                }
            }

            AvailabilityAside {
                objectName: "conciergeAvailability"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: screen.sideBySide ? (flick.columnWidth - 20) * 10 / 26 : flick.columnWidth
            }
        }
    }
}
