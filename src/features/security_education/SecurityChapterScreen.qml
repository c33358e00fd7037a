// Not bound (ComponentBehavior): the static panel is a Component that the
// proof slot builds, and Qt 6.4 builds no such component of a bound file. Its
// parts reach the page's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.SecurityEducation
import Testavia.L10n
import Testavia.Navigation

// One chapter of the security course: the picker bar fixed at the top, then
// the coach, the chapter's opening with its live proof (or the static panel)
// and the technical reveal, the reward once the chapter is completed, and the
// links to the neighbours. The page is kept while its own controls move to
// another chapter: its flags and scroll stay, the proof is made anew.
Item {
    id: screen
    objectName: "securityChapterScreen"
    // The application's scopes, given by the router.
    required property PageScopes scopes
    property string locale: "en"
    required property string slug
    // The picker's flyout and the technical reveal; closed when the page is made.
    property bool pickerOpen: false
    property bool deeperOpen: false

    readonly property var pal: TavTheme.palette
    readonly property var texts: SecurityTexts.chapter(L10n.tr, screen.slug)
    readonly property var previousTexts: SecurityTexts.chapter(L10n.tr, chapter.previousSlug)
    readonly property var nextTexts: SecurityTexts.chapter(L10n.tr, chapter.nextSlug)
    // The column the bar, the flyout and the list share: at most 900 wide,
    // centred, 24 at each side at least.
    readonly property real columnWidth: Math.max(0, Math.min(900, width - 48))
    readonly property real columnX: (width - columnWidth) / 2

    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    function openChapter(slug: string) {
        Navigator.open(Routes.securityChapter(slug));
    }
    function goBack() {
        if (chapter.first)
            Navigator.open(Routes.security());
        else
            openChapter(chapter.previousSlug);
    }
    function goForward() {
        if (chapter.last)
            Navigator.open(Routes.onboarding());
        else
            openChapter(chapter.nextSlug);
    }

    // Esc closes an open flyout and gives the keyboard back to the picker.
    Keys.onEscapePressed: event => {
        if (!screen.pickerOpen) {
            event.accepted = false;
            return;
        }
        screen.pickerOpen = false;
        picker.forceActiveFocus(Qt.OtherFocusReason);
    }

    SecurityChapterModel {
        id: chapter
        scopes: screen.scopes
        slug: screen.slug
    }

    // A slug that is no chapter: this line alone, in English in every language.
    Text {
        objectName: "securityChapterNotFound"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        visible: !chapter.found
        textFormat: Text.PlainText
        text: chapter.notFoundText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 16
        color: screen.pal.textSecondary
    }

    // The picker bar.
    Rectangle {
        id: bar
        objectName: "securityChapterBar"
        visible: chapter.found
        z: 2
        width: parent.width
        height: 60
        color: TavTheme.alpha(screen.pal.background, 0.85)

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: screen.pal.borderSubtle
        }

        RowLayout {
            x: screen.columnX
            width: screen.columnWidth
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            TavIconButton {
                id: backButton
                objectName: "securityChapterBack"
                implicitWidth: 36
                implicitHeight: 36
                iconName: L10n.backIcon
                iconSize: 18
                tooltip: chapter.first ? L10n.tr.securityEducationChapterBackToOverview : screen.previousTexts.nav
                background: Rectangle {
                    radius: width / 2
                    color: backButton.hovered ? screen.pal.goldTint : "transparent"
                    border.width: 1
                    border.color: screen.pal.border
                }
                onClicked: screen.goBack()
            }

            TavButtonBase {
                id: picker
                objectName: "securityChapterPicker"
                Layout.fillWidth: true
                implicitHeight: 40
                leftPadding: 14
                rightPadding: 12
                focusRadius: 12
                text: screen.texts.nav
                Accessible.name: L10n.tr.format("securityEducationChapterPickerName", {
                    number: chapter.numberText,
                    total: chapter.total,
                    name: screen.texts.nav
                })
                Accessible.checkable: true
                Accessible.checked: screen.pickerOpen
                onClicked: screen.pickerOpen = !screen.pickerOpen

                background: Rectangle {
                    radius: 12
                    color: screen.pickerOpen ? screen.pal.goldTint : screen.pal.surfaceRaised
                    border.width: 1
                    border.color: screen.pickerOpen ? TavTheme.alpha(screen.pal.gold, 0.45) : screen.pal.border
                }
                contentItem: RowLayout {
                    spacing: 12
                    // "07 / 12", left to right in every language.
                    Row {
                        LayoutMirroring.enabled: false
                        Text {
                            objectName: "securityChapterPickerNumber"
                            textFormat: Text.PlainText
                            text: chapter.numberText
                            font.family: TavTheme.monoFamily
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: screen.pal.gold
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: " / " + chapter.total
                            font.family: TavTheme.monoFamily
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: screen.pal.gold
                        }
                    }
                    Text {
                        objectName: "securityChapterPickerName"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: screen.texts.nav
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        font.family: TavTheme.serifFamily
                        font.italic: true
                        font.pixelSize: 16
                        color: screen.pal.text
                    }
                    TavIcon {
                        objectName: "securityChapterPickerArrow"
                        name: screen.pickerOpen ? "expand_less" : "expand_more"
                        size: 20
                        color: screen.pickerOpen ? screen.pal.gold : screen.pal.textMuted
                    }
                }
            }

            TavIconButton {
                id: forwardButton
                objectName: "securityChapterForward"
                readonly property bool highlighted: chapter.last
                implicitWidth: 36
                implicitHeight: 36
                iconName: L10n.forwardIcon
                iconSize: 18
                iconColor: highlighted ? screen.pal.background : screen.pal.textSecondary
                tooltip: chapter.last ? L10n.tr.securityEducationChapterBeginUsing : screen.nextTexts.nav
                background: Rectangle {
                    radius: width / 2
                    color: forwardButton.highlighted ? screen.pal.gold
                                                     : forwardButton.hovered ? screen.pal.goldTint : "transparent"
                    border.width: 1
                    border.color: forwardButton.highlighted ? screen.pal.gold : screen.pal.border
                }
                onClicked: screen.goForward()
            }
        }
    }

    // The flyout: every chapter by act, under the bar and over the list.
    Rectangle {
        id: flyout
        objectName: "securityChapterFlyout"
        visible: chapter.found && screen.pickerOpen
        z: 3
        x: screen.columnX
        y: bar.height + 6
        width: screen.columnWidth
        height: Math.min(360, flyoutList.contentHeight + 2)
        radius: 14
        color: screen.pal.card
        border.width: 1
        border.color: screen.pal.border
        clip: true

        Flickable {
            id: flyoutList
            objectName: "securityChapterFlyoutList"
            anchors.fill: parent
            anchors.margins: 1
            contentWidth: width
            contentHeight: flyoutBody.implicitHeight + 16
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            TavFocusScroll.enabled: true

            Column {
                id: flyoutBody
                y: 8
                width: flyoutList.width

                Repeater {
                    model: 3
                    Column {
                        id: flyoutAct
                        required property int index
                        width: flyoutBody.width

                        SecEyebrow {
                            objectName: "securityChapterFlyoutAct"
                            x: 16
                            width: parent.width - 32
                            topPadding: 10
                            bottomPadding: 6
                            text: SecurityTexts.chapter(L10n.tr, ["zero-knowledge", "encryption-stack", "quantum"][flyoutAct.index]).actLabel.toUpperCase()
                        }
                        Repeater {
                            model: chapter.pickerItems(flyoutAct.index)
                            TavButtonBase {
                                id: item
                                required property int index
                                required property string slug
                                required property string numberText
                                required property bool current
                                readonly property string name: SecurityTexts.chapter(L10n.tr, item.slug).nav
                                objectName: "securityChapterFlyoutItem-" + slug
                                width: flyoutAct.width
                                implicitHeight: 44
                                focusRadius: 6
                                focusOffset: -2
                                text: name
                                Accessible.name: item.numberText + " " + item.name

                                onClicked: screen.openChapter(item.slug)

                                background: Rectangle {
                                    color: item.current ? screen.pal.goldTint
                                                        : item.hovered ? TavTheme.alpha(screen.pal.goldTint, 0.5) : "transparent"
                                    Rectangle {
                                        visible: item.index > 0
                                        anchors.left: parent.left
                                        anchors.right: parent.right
                                        anchors.top: parent.top
                                        anchors.leftMargin: 16
                                        anchors.rightMargin: 16
                                        height: 1
                                        color: TavTheme.alpha(screen.pal.border, 0.6)
                                    }
                                }
                                contentItem: RowLayout {
                                    spacing: 0
                                    Item {
                                        implicitWidth: 16
                                    }
                                    Text {
                                        Layout.preferredWidth: 32
                                        textFormat: Text.PlainText
                                        text: item.numberText
                                        horizontalAlignment: Text.AlignLeft
                                        font.family: TavTheme.monoFamily
                                        font.pixelSize: 12
                                        color: item.current ? screen.pal.gold : screen.pal.textMuted
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: item.name
                                        maximumLineCount: 1
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                        font.family: TavTheme.serifFamily
                                        font.italic: item.current
                                        font.pixelSize: 16
                                        color: item.current ? screen.pal.text : screen.pal.textSecondary
                                    }
                                    Item {
                                        implicitWidth: 16
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The list under the bar.
    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: chapter.found

        TavScrollPage {
            id: page
            objectName: "securityChapterScroll"
            maxContentWidth: 900
            sideMargin: 24
            topMargin: 32
            bottomMargin: 32

            // The coach.
            Rectangle {
                id: coach
                objectName: "securityChapterCoach"
                visible: !chapter.coachDismissed
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                implicitHeight: coachBody.implicitHeight + 32
                radius: 16
                border.width: 1
                border.color: TavTheme.alpha(screen.pal.gold, 0.35)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: L10n.rtl ? 1 : 0
                        color: screen.pal.goldTint
                    }
                    GradientStop {
                        position: L10n.rtl ? 0 : 1
                        color: "transparent"
                    }
                }

                RowLayout {
                    id: coachBody
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 24
                        implicitHeight: 24
                        radius: 12
                        color: screen.pal.gold
                        TavIcon {
                            anchors.centerIn: parent
                            name: "auto_awesome"
                            size: 14
                            color: TavTheme.onGold
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        SecEyebrow {
                            Layout.fillWidth: true
                            text: L10n.tr.securityEducationChapterQuickTour.toUpperCase()
                        }
                        Text {
                            objectName: "securityChapterCoachText"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: screen.texts.coach
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            font.pixelSize: 14
                            lineHeightMode: Text.ProportionalHeight
                            lineHeight: 1.35
                            color: screen.pal.text
                        }
                    }
                    TavIconButton {
                        objectName: "securityChapterCoachClose"
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 30
                        implicitHeight: 30
                        iconName: "close"
                        iconSize: 16
                        tooltip: L10n.tr.securityEducationChapterHideCoach
                        onClicked: chapter.dismissCoach()
                    }
                }
            }

            // The opening, the proof and the technical reveal.
            ColumnLayout {
                objectName: "securityChapterOpener"
                Layout.fillWidth: true
                spacing: 16

                SecEyebrow {
                    objectName: "securityChapterActLabel"
                    Layout.fillWidth: true
                    visible: chapter.opensAct
                    text: screen.texts.actLabel.toUpperCase()
                }
                Row {
                    spacing: 0
                    Text {
                        objectName: "securityChapterNumber"
                        textFormat: Text.PlainText
                        text: chapter.numberText
                        font.family: TavTheme.monoFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: TavTheme.alpha(screen.pal.gold, 0.8)
                    }
                    Text {
                        objectName: "securityChapterOfTotal"
                        textFormat: Text.PlainText
                        // Two blanks apart from the number.
                        text: "\u00A0\u00A0" + L10n.tr.format("securityEducationChapterOfTotal", {total: chapter.total})
                        font.family: TavTheme.monoFamily
                        font.pixelSize: 13
                        color: TavTheme.alpha(screen.pal.gold, 0.4)
                    }
                }
                SecSerifTitle {
                    objectName: "securityChapterTitle"
                    Layout.fillWidth: true
                    main: screen.texts.title
                    accent: screen.texts.accent
                }
                Text {
                    objectName: "securityChapterSummary"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: screen.texts.summary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 15
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.45
                    color: screen.pal.textSecondary
                }

                SecProofSlot {
                    id: proofSlot
                    objectName: "securityChapterProof"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    scopes: screen.scopes
                    slug: screen.slug
                    active: chapter.found
                    fallback: staticPanel
                    // Read without watching: the page follows the progress
                    // through its model.
                    onComplete: slug => SecurityProgress.markComplete(slug)
                }

                // Go deeper.
                TavButtonBase {
                    id: deeperBar
                    objectName: "securityChapterDeeper"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    implicitHeight: deeperRow.implicitHeight + 28
                    focusRadius: 14
                    text: L10n.tr.securityEducationChapterGoDeeper
                    Accessible.name: L10n.tr.securityEducationChapterGoDeeper + ": " + L10n.tr.securityEducationChapterTechnicalReveal
                    Accessible.checkable: true
                    Accessible.checked: screen.deeperOpen
                    onClicked: screen.deeperOpen = !screen.deeperOpen

                    background: Rectangle {
                        radius: 14
                        color: screen.deeperOpen ? screen.pal.goldTint : screen.pal.card
                        border.width: 1
                        border.color: screen.deeperOpen ? TavTheme.alpha(screen.pal.gold, 0.4) : screen.pal.border
                    }
                    contentItem: Item {
                        RowLayout {
                            id: deeperRow
                            x: 18
                            width: deeperBar.width - 36
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 14
                            Text {
                                objectName: "securityChapterDeeperLabel"
                                textFormat: Text.PlainText
                                text: L10n.tr.securityEducationChapterGoDeeper.toUpperCase()
                                font.family: TavTheme.monoFamily
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                font.letterSpacing: L10n.rtl ? 0 : 1.6
                                color: screen.deeperOpen ? screen.pal.goldSecondary : screen.pal.textSecondary
                            }
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: L10n.tr.securityEducationChapterTechnicalReveal
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                font.family: TavTheme.serifFamily
                                font.italic: true
                                font.pixelSize: 16
                                color: screen.pal.textSecondary
                            }
                            Text {
                                objectName: "securityChapterDeeperSign"
                                textFormat: Text.PlainText
                                text: screen.deeperOpen ? "\u00D7" : "+"
                                font.pixelSize: 20
                                color: screen.deeperOpen ? screen.pal.gold : screen.pal.textSecondary
                            }
                        }
                    }
                }
                ColumnLayout {
                    objectName: "securityChapterDeeperBody"
                    Layout.fillWidth: true
                    visible: screen.deeperOpen
                    spacing: 14
                    GoldDivider {
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "securityChapterDeeperText"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: screen.texts.deeper
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font.family: TavTheme.monoFamily
                        font.pixelSize: 13
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.5
                        color: screen.pal.textSecondary
                    }
                }
            }

            // The reward, once the chapter is completed.
            Rectangle {
                id: reward
                objectName: "securityChapterReward"
                visible: chapter.completed
                Layout.fillWidth: true
                Layout.topMargin: 24
                implicitHeight: rewardBody.implicitHeight + 48
                radius: 18
                color: TavTheme.alpha(screen.pal.surface, 0.55)
                border.width: 1
                border.color: TavTheme.alpha(screen.pal.gold, 0.55)

                ColumnLayout {
                    id: rewardBody
                    x: 24
                    y: 24
                    width: parent.width - 48
                    spacing: 14

                    RowLayout {
                        spacing: 10
                        Rectangle {
                            implicitWidth: 24
                            implicitHeight: 24
                            radius: 12
                            color: screen.pal.gold
                            TavIcon {
                                anchors.centerIn: parent
                                name: "check"
                                size: 16
                                color: TavTheme.onGold
                            }
                        }
                        SecEyebrow {
                            text: L10n.tr.securityEducationChapterProofComplete.toUpperCase()
                        }
                    }
                    Text {
                        objectName: "securityChapterAphorism"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: screen.texts.aphorism
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font.family: TavTheme.serifFamily
                        font.italic: true
                        font.pixelSize: 20
                        color: screen.pal.text
                    }
                    SecEyebrow {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: L10n.tr.securityEducationChapterMakesImpossible.toUpperCase()
                    }
                    Repeater {
                        model: screen.texts.impossibles
                        RowLayout {
                            id: impossible
                            required property string modelData
                            Layout.fillWidth: true
                            spacing: 10
                            Rectangle {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 7
                                implicitWidth: 6
                                implicitHeight: 6
                                radius: 3
                                color: screen.pal.gold
                            }
                            Text {
                                objectName: "securityChapterImpossible"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: impossible.modelData
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                font.pixelSize: 14
                                lineHeightMode: Text.ProportionalHeight
                                lineHeight: 1.35
                                color: screen.pal.textSecondary
                            }
                        }
                    }
                    SecGoldPill {
                        objectName: "securityChapterContinue"
                        Layout.topMargin: 6
                        Layout.maximumWidth: rewardBody.width
                        label: chapter.last ? L10n.tr.securityEducationChapterBeginUsing : chapter.continueText
                        onClicked: screen.goForward()
                    }
                }
            }

            // The way to the neighbours.
            ColumnLayout {
                objectName: "securityChapterPagination"
                Layout.fillWidth: true
                Layout.topMargin: 32
                spacing: 16

                GoldDivider {
                    Layout.fillWidth: true
                }
                GridLayout {
                    id: links
                    objectName: "securityChapterLinks"
                    Layout.fillWidth: true
                    columns: chapter.linksSideBySide(screen.Window.width) ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 12

                    SecPageLink {
                        id: previousLink
                        objectName: "securityChapterPrevious"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        leading: true
                        label: chapter.first ? L10n.tr.securityEducationChapterOverview : L10n.tr.securityEducationChapterPrevious
                        title: chapter.first ? L10n.tr.securityEducationChapterBackToOverview : screen.previousTexts.nav
                        onClicked: screen.goBack()
                    }
                    SecPageLink {
                        id: nextLink
                        objectName: "securityChapterNext"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        highlighted: chapter.last
                        label: chapter.last ? L10n.tr.securityEducationChapterWhenReady : L10n.tr.securityEducationChapterNext
                        title: chapter.last ? L10n.tr.securityEducationChapterBeginUsing : screen.nextTexts.nav
                        onClicked: screen.goForward()
                    }
                }
                Text {
                    objectName: "securityChapterPosition"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: chapter.positionText
                    horizontalAlignment: Text.AlignHCenter
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 11
                    font.letterSpacing: 1.2
                    color: screen.pal.textMuted
                }
            }
        }
    }

    // The static demonstration panel: what a chapter without a live proof
    // shows in its place, made anew for each chapter.
    Component {
        id: staticPanel
        ColumnLayout {
            id: panel
            objectName: "securityChapterStaticPanel"
            // The threat answer; closed when the panel is made.
            property bool threatOpen: false
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: runsBody.implicitHeight + 40
                radius: 16
                color: screen.pal.card
                border.width: 1
                border.color: screen.pal.border
                ColumnLayout {
                    id: runsBody
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 10
                    SecEyebrow {
                        Layout.fillWidth: true
                        text: L10n.tr.securityEducationChapterRunsEyebrow.toUpperCase()
                    }
                    Text {
                        objectName: "securityChapterRuns"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: screen.texts.runs
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font.pixelSize: 14
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.4
                        color: screen.pal.textSecondary
                    }
                }
            }

            SecPhraseSampleDemo {
                objectName: "securityChapterSample"
                Layout.fillWidth: true
                visible: chapter.showsPhraseSample
            }

            GridLayout {
                objectName: "securityChapterSides"
                Layout.fillWidth: true
                columns: chapter.cardsSideBySide(screen.Window.width) ? 2 : 1
                columnSpacing: 12
                rowSpacing: 12

                SecSideCard {
                    objectName: "securityChapterDevice"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    server: false
                    label: L10n.tr.securityEducationChapterYourDevice
                    note: L10n.tr.securityEducationChapterYourDeviceNote
                }
                SecSideCard {
                    objectName: "securityChapterServer"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    server: true
                    label: L10n.tr.securityEducationChapterOurServer
                    note: L10n.tr.securityEducationChapterOurServerNote
                }
            }

            TavButtonBase {
                id: threatRow
                objectName: "securityChapterThreat"
                Layout.fillWidth: true
                implicitHeight: Math.max(44, threatLine.implicitHeight + 20)
                focusRadius: 10
                text: screen.texts.threatToggle
                Accessible.checkable: true
                Accessible.checked: panel.threatOpen
                onClicked: panel.threatOpen = !panel.threatOpen

                background: Rectangle {
                    radius: 10
                    color: threatRow.hovered ? screen.pal.dangerTint : "transparent"
                }
                contentItem: RowLayout {
                    id: threatLine
                    spacing: 12
                    Item {
                        implicitWidth: 2
                    }
                    TavIcon {
                        objectName: "securityChapterThreatIcon"
                        name: panel.threatOpen ? "gpp_bad" : "shield"
                        size: 20
                        color: screen.pal.danger
                    }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: screen.texts.threatToggle
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: screen.pal.text
                    }
                    TavIcon {
                        name: panel.threatOpen ? "expand_less" : "expand_more"
                        size: 20
                        color: screen.pal.textMuted
                    }
                    Item {
                        implicitWidth: 2
                    }
                }
            }
            Rectangle {
                objectName: "securityChapterThreatBody"
                visible: panel.threatOpen
                Layout.fillWidth: true
                implicitHeight: threatText.implicitHeight + 34
                color: screen.pal.dangerTint
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    height: 2
                    color: screen.pal.danger
                }
                Text {
                    id: threatText
                    x: 16
                    y: 18
                    width: parent.width - 32
                    textFormat: Text.PlainText
                    text: screen.texts.threatBody
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 14
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.4
                    color: screen.pal.text
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                TavIcon {
                    Layout.alignment: Qt.AlignTop
                    name: "info"
                    size: 18
                    color: screen.pal.textMuted
                }
                Text {
                    objectName: "securityChapterNote"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: L10n.tr.securityEducationChapterIllustrativeNote
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 13
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.35
                    color: screen.pal.textMuted
                }
            }
        }
    }
}
