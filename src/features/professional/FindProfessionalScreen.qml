pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Professional
import Testavia.L10n
import Testavia.Navigation

// The professional directory: a search over name, firm and specialty, the
// type, language and rating filters, and one card per professional that
// passes, which opens the profile. Opened with the mode "verifier" it serves
// to choose the verifiers of the business delivery.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    property string mode
    objectName: "findProfessionalScreen"

    FindProfessionalModel {
        id: finder
        objectName: "findProfessionalModel"
        scopes: screen.scopes
        locale: screen.locale
        mode: screen.mode
    }

    TavPageStatus {
        loading: finder.state === "loading"
        failed: finder.state === "error"
        errorText: L10n.tr.professionalLoadError
        loadingObjectName: "professionalFindLoading"
        errorObjectName: "professionalFindError"
    }

    TavScrollPage {
        objectName: "professionalFindScroll"
        visible: finder.state === "ready"
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Rectangle {
                objectName: "professionalFindTile"
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
                Layout.alignment: Qt.AlignTop
                radius: 14
                color: TavTheme.alpha(TavTheme.palette.gold, 0.15)
                TavIcon {
                    anchors.centerIn: parent
                    name: "work"
                    size: 26
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                TavLabel {
                    objectName: "professionalFindTitle"
                    Layout.fillWidth: true
                    textStyle: TavTheme.textTheme.headlineMedium
                    text: finder.verifierMode ? L10n.tr.professionalVerifierTitle : L10n.tr.professionalFindTitle
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TavLabel {
                    objectName: "professionalFindIntro"
                    Layout.fillWidth: true
                    text: L10n.tr.professionalFindIntro
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
        }

        Rectangle {
            objectName: "professionalVerifierBanner"
            visible: finder.verifierMode
            Layout.fillWidth: true
            Layout.topMargin: 20
            implicitHeight: bannerRow.implicitHeight + 24
            radius: 12
            color: TavTheme.palette.goldTint
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
            RowLayout {
                id: bannerRow
                x: 14
                y: 12
                width: parent.width - 28
                spacing: 10
                TavIcon {
                    Layout.alignment: Qt.AlignTop
                    name: "verified"
                    size: 20
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    objectName: "professionalVerifierBannerText"
                    Layout.fillWidth: true
                    text: L10n.tr.professionalVerifierBanner
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
        }

        // The search bar.
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 24
            spacing: 8
            TavTextInput {
                id: search
                objectName: "professionalSearch"
                Layout.fillWidth: true
                hint: L10n.tr.professionalSearchHint
                accessibleName: L10n.tr.professionalSearchHint
                startSpace: 28
                onTextEdited: finder.query = text
                TavIcon {
                    x: search.endOnLeft ? search.width - search.sidePadding - width : search.sidePadding
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 20
                    color: TavTheme.palette.textMuted
                }
            }
            TavIconButton {
                objectName: "professionalFiltersButton"
                iconName: "tune"
                tooltip: L10n.tr.professionalFilters
                iconColor: finder.filtersOpen ? TavTheme.palette.gold : TavTheme.palette.textSecondary
                Accessible.checkable: true
                Accessible.checked: finder.filtersOpen
                onClicked: finder.filtersOpen = !finder.filtersOpen
            }
        }

        // The filters panel.
        Rectangle {
            objectName: "professionalFiltersPanel"
            visible: finder.filtersOpen
            Layout.fillWidth: true
            Layout.topMargin: 12
            implicitHeight: panel.implicitHeight + 32
            radius: 16
            color: TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.border

            ColumnLayout {
                id: panel
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 16

                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: [
                            {key: "", label: L10n.tr.professionalTypeAll},
                            {key: "lawyer", label: L10n.tr.professionalTypeLawyer},
                            {key: "notary", label: L10n.tr.professionalTypeNotary},
                            {key: "accountant", label: L10n.tr.professionalTypeAccountant},
                            {key: "advisor", label: L10n.tr.professionalTypeAdvisor}
                        ]
                        delegate: TavButtonBase {
                            id: pill
                            required property var modelData
                            readonly property bool selected: finder.type === modelData.key
                            objectName: "professionalTypePill_" + (modelData.key === "" ? "all" : modelData.key)
                            text: modelData.label
                            leftPadding: 16
                            rightPadding: 16
                            implicitWidth: pillLabel.implicitWidth + leftPadding + rightPadding
                            implicitHeight: DesignRules.compactButtonHeight
                            Accessible.checkable: true
                            Accessible.checked: selected
                            onClicked: finder.chooseType(modelData.key)
                            background: Rectangle {
                                radius: height / 2
                                color: pill.selected ? TavTheme.palette.gold : "transparent"
                                border.width: pill.selected ? 0 : 1
                                border.color: TavTheme.palette.border
                            }
                            contentItem: TavLabel {
                                id: pillLabel
                                objectName: "professionalTypePillLabel"
                                text: pill.text
                                textStyle: TavTheme.textTheme.bodyMedium
                                font.weight: pill.selected ? Font.DemiBold : Font.Normal
                                color: pill.selected ? "black" : TavTheme.palette.textSecondary
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        spacing: 0
                        TavFieldLabel {
                            Layout.fillWidth: true
                            caption: L10n.tr.professionalLanguageField
                        }
                        TavSelectBox {
                            id: languageBox
                            objectName: "professionalLanguageSelect"
                            comboObjectName: "professionalLanguageCombo"
                            textObjectName: "professionalLanguageText"
                            Layout.fillWidth: true
                            items: finder.languageChoices
                            currentIndex: -1
                            placeholder: finder.language === ""
                            displayText: finder.language === "" ? L10n.tr.professionalLanguageAll : finder.languageLabel
                            accessibleName: L10n.tr.professionalLanguageField
                            onActivated: index => finder.chooseLanguageAt(index)
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        spacing: 0
                        TavFieldLabel {
                            Layout.fillWidth: true
                            caption: L10n.tr.professionalMinRatingField
                        }
                        TavSelectBox {
                            id: ratingBox
                            objectName: "professionalRatingSelect"
                            comboObjectName: "professionalRatingCombo"
                            textObjectName: "professionalRatingText"
                            Layout.fillWidth: true
                            items: finder.ratingChoices
                            currentIndex: -1
                            placeholder: finder.minRating <= 0
                            displayText: finder.minRating > 0 ? finder.minRating.toFixed(1) + "+" : L10n.tr.professionalRatingAny
                            accessibleName: L10n.tr.professionalMinRatingField
                            onActivated: index => finder.chooseRatingAt(index)
                        }
                    }
                }

                TavButtonBase {
                    id: clearFilters
                    objectName: "professionalClearFilters"
                    visible: finder.filterActive
                    Layout.alignment: Qt.AlignLeft
                    text: L10n.tr.professionalClearFilters
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 6
                    bottomPadding: 6
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    focusRadius: 8
                    onClicked: finder.clearFilters()
                    contentItem: TavButtonContent {
                        iconName: "close"
                        iconSize: 16
                        iconColor: TavTheme.palette.gold
                        gap: 6
                        label: clearFilters.text
                        labelSize: 14
                        labelWeight: Font.Medium
                        labelColor: TavTheme.palette.gold
                    }
                }
            }
        }

        TavLabel {
            objectName: "professionalResultCount"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: L10n.tr.findProResults(finder.resultCount)
            textStyle: TavTheme.textTheme.note
            color: TavTheme.palette.textMuted
            horizontalAlignment: Text.AlignLeft
        }

        TavEmptyMessage {
            objectName: "professionalEmptyDirectory"
            visible: finder.directoryEmpty
            Layout.fillWidth: true
            Layout.topMargin: 12
            iconName: "work"
            body: L10n.tr.professionalEmptyDirectory
        }
        TavEmptyMessage {
            objectName: "professionalNoResults"
            visible: !finder.directoryEmpty && finder.resultCount === 0
            Layout.fillWidth: true
            Layout.topMargin: 12
            iconName: "search_off"
            title: L10n.tr.professionalNoResultsTitle
            body: L10n.tr.professionalNoResultsBody
        }

        Repeater {
            model: finder.results
            delegate: Item {
                id: card
                required property int index
                required property string professionalId
                required property string name
                required property string typeLabel
                required property string firm
                required property string specialties
                required property string languages
                required property string rating
                required property string connection
                required property bool chosen
                objectName: "professionalCard_" + professionalId
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: cardBody.implicitHeight + 32

                TavButtonBase {
                    id: openCard
                    objectName: "professionalCardOpen"
                    anchors.fill: parent
                    focusRadius: 16
                    Accessible.name: L10n.tr.format("professionalOpenProfile", {name: card.name})
                    onClicked: Navigator.open(Routes.professionalProfile(card.professionalId))
                    background: Rectangle {
                        radius: 16
                        color: TavTheme.palette.card
                        border.width: 1
                        border.color: openCard.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.5) : TavTheme.palette.border
                    }
                }

                ColumnLayout {
                    id: cardBody
                    x: 16
                    y: 16
                    width: card.width - 32
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TavLabel {
                            objectName: "professionalCardName"
                            Layout.fillWidth: true
                            text: card.name
                            textStyle: TavTheme.textTheme.titleSmall
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                        }
                        TavIcon {
                            name: "star"
                            size: 16
                            color: TavTheme.palette.gold
                        }
                        TavLabel {
                            objectName: "professionalCardRating"
                            text: card.rating
                            textStyle: TavTheme.textTheme.note
                        }
                    }
                    TavLabel {
                        objectName: "professionalCardType"
                        Layout.fillWidth: true
                        text: card.firm === "" ? card.typeLabel : card.typeLabel + " · " + card.firm
                        color: TavTheme.palette.textSecondary
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                    }
                    TavLabel {
                        objectName: "professionalCardSpecialties"
                        visible: card.specialties !== ""
                        Layout.fillWidth: true
                        text: card.specialties
                        textStyle: TavTheme.textTheme.note
                        color: TavTheme.palette.textSecondary
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        visible: card.languages !== ""
                        Layout.fillWidth: true
                        spacing: 6
                        TavIcon {
                            name: "translate"
                            size: 14
                            color: TavTheme.palette.textMuted
                        }
                        TavLabel {
                            objectName: "professionalCardLanguages"
                            Layout.fillWidth: true
                            text: card.languages
                            textStyle: TavTheme.textTheme.note
                            color: TavTheme.palette.textMuted
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                        }
                    }
                    Flow {
                        visible: card.connection !== "" || card.chosen || finder.verifierMode
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        spacing: 8
                        CardMark {
                            objectName: "professionalCardConnection"
                            readonly property bool connected: card.connection === "accepted"
                            visible: card.connection !== ""
                            iconName: connected ? "link" : "schedule"
                            text: connected ? L10n.tr.professionalMarkConnected : L10n.tr.professionalMarkRequested
                        }
                        CardMark {
                            objectName: "professionalCardChosen"
                            visible: card.chosen
                            iconName: "verified"
                            text: L10n.tr.professionalMarkChosen
                        }
                        GoldPillButton {
                            objectName: "professionalChooseVerifier"
                            visible: finder.verifierMode && !card.chosen
                            iconName: "add"
                            label: L10n.tr.professionalChooseVerifier
                            onClicked: {
                                const notice = finder.chooseVerifier(card.professionalId);
                                if (notice !== "")
                                    TavSnacks.show(notice);
                            }
                        }
                    }
                }
            }
        }
    }

    // A small gold mark of a card: an icon and a word.
    component CardMark: Rectangle {
        id: mark
        property string iconName
        property string text
        implicitWidth: markRow.implicitWidth + 20
        implicitHeight: 26
        radius: 13
        color: TavTheme.palette.goldTint
        Row {
            id: markRow
            anchors.centerIn: parent
            spacing: 4
            TavIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: mark.iconName
                size: 14
                color: TavTheme.palette.gold
            }
            TavLabel {
                objectName: "professionalMarkText"
                anchors.verticalCenter: parent.verticalCenter
                text: mark.text
                textStyle: TavTheme.textTheme.note
                color: TavTheme.palette.gold
            }
        }
    }
}
