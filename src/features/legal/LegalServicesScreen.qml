pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Legal
import Testavia.L10n
import Testavia.Navigation

// The legal readiness in full: the score ring and one status line, a notice,
// the eight key documents by category, each leading to where the owner
// records it, and the way to a professional. Not behind the vault gate: while
// the vault is locked it shows the readiness last stored.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    property string locale: "en"
    objectName: "legalServicesScreen"

    // Documented rows and a score from 80 read in this green in both themes.
    readonly property color green: "#2ECC71"

    LegalServicesModel {
        id: readiness
        scopes: screen.scopes
    }

    function importanceColor(importance: string): color {
        if (importance === "critical")
            return TavTheme.palette.danger;
        if (importance === "important")
            return TavTheme.palette.gold;
        return TavTheme.palette.textSecondary;
    }

    function scoreColor(tone: int): color {
        if (tone === LegalServicesModel.Good)
            return screen.green;
        if (tone === LegalServicesModel.Fair)
            return TavTheme.palette.gold;
        return TavTheme.palette.danger;
    }

    component Card: Rectangle {
        default property alias content: cardBody.data
        implicitHeight: cardBody.implicitHeight + 40
        radius: 20
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border

        ColumnLayout {
            id: cardBody
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12
        }
    }

    component ScoreRing: Rectangle {
        id: ring
        required property int score
        required property color tone
        required property string caption
        implicitWidth: 116
        implicitHeight: 116
        radius: width / 2
        color: "transparent"
        border.width: 6
        border.color: ring.tone

        Column {
            anchors.centerIn: parent
            spacing: 0
            TavLabel {
                objectName: "legalScore"
                anchors.horizontalCenter: parent.horizontalCenter
                text: ring.score + "%"
                textStyle: TavTheme.textTheme.poster.bold
                color: ring.tone
            }
            TavLabel {
                objectName: "legalScoreCaption"
                anchors.horizontalCenter: parent.horizontalCenter
                text: ring.caption.toUpperCase()
                textStyle: TavTheme.textTheme.micro.semibold
                // Spaced capitals; Arabic letters stay joined.
                font.letterSpacing: L10n.rtl ? 0 : 1
                color: TavTheme.palette.textSecondary
            }
        }
    }

    component ReadinessRow: TavButtonBase {
        id: row
        required property string itemId
        required property string importance
        required property bool documented
        required property string route
        required property string questionKey
        required property string descriptionKey
        required property string importanceKey
        readonly property color importanceTone: screen.importanceColor(row.importance)

        objectName: "legalItem_" + itemId
        Layout.fillWidth: true
        implicitHeight: rowContent.implicitHeight + 32
        focusRadius: 16
        text: L10n.tr[row.questionKey]
        Accessible.name: L10n.tr[row.questionKey] + ", " + L10n.tr[row.importanceKey]
        Accessible.description: L10n.tr[row.descriptionKey]
        Accessible.checkable: true
        Accessible.checked: row.documented

        background: Rectangle {
            radius: 16
            color: row.documented ? TavTheme.alpha(screen.green, 0.10)
                                  : (row.hovered ? TavTheme.palette.surfaceRaised : TavTheme.palette.surface)
            border.width: 1
            border.color: row.documented ? TavTheme.alpha(screen.green, 0.55) : TavTheme.palette.border
            Behavior on color {
                ColorAnimation { duration: TavTheme.duration(200) }
            }
        }

        contentItem: Item {
            RowLayout {
                id: rowContent
                x: 16
                y: 16
                width: row.width - 32
                spacing: 14

                // Documented: a filled green check; else an outlined cancel in the importance's colour.
                Item {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 24
                    implicitHeight: 24
                    Rectangle {
                        objectName: "legalItemDone"
                        visible: row.documented
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        radius: 11
                        color: screen.green
                        TavIcon { anchors.centerIn: parent; name: "check"; size: 16; color: "#FFFFFF" }
                    }
                    TavIcon {
                        objectName: "legalItemMissing"
                        visible: !row.documented
                        anchors.centerIn: parent
                        name: "cancel"
                        size: 24
                        color: row.importanceTone
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        // The question's width on one line, which the label's own width does not follow.
                        TextMetrics {
                            id: questionMetrics
                            font: question.font
                            text: question.text
                        }
                        TavLabel {
                            id: question
                            objectName: "legalItemQuestion"
                            width: Math.min(Math.ceil(questionMetrics.advanceWidth) + 1, parent.width)
                            text: L10n.tr[row.questionKey]
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            textStyle: TavTheme.textTheme.body.semibold
                            color: TavTheme.palette.text
                        }
                        TavLabel {
                            objectName: "legalItemImportance"
                            height: implicitHeight
                            text: L10n.tr[row.importanceKey].toUpperCase()
                            horizontalAlignment: Text.AlignLeft
                            textStyle: L10n.rtl ? TavTheme.textTheme.caption.bold : TavTheme.textTheme.micro.bold
                            font.letterSpacing: L10n.rtl ? 0 : 0.8
                            topPadding: 3
                            color: row.importanceTone
                        }
                    }
                    TavLabel {
                        objectName: "legalItemDescription"
                        Layout.fillWidth: true
                        text: L10n.tr[row.descriptionKey]
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        textStyle: TavTheme.textTheme.small
                        color: TavTheme.palette.textSecondary
                    }
                }
            }
        }

        onClicked: Navigator.replace(row.route)
    }

    TavScrollPage {
        id: page
        objectName: "legalServicesPage"
        maxContentWidth: 720
        sideMargin: 24
        topMargin: 24
        bottomMargin: 40
        spacing: 16

        Card {
            objectName: "legalReadinessCheck"
            Layout.fillWidth: true
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 12
                    color: TavTheme.palette.goldTint
                    TavIcon { anchors.centerIn: parent; name: "description"; size: 20; color: TavTheme.palette.gold }
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.legalReadinessCheckTitle
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.heading.bold
                    color: TavTheme.palette.text
                }
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.legalReadinessCheckBody
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.body.relaxed
                color: TavTheme.palette.textSecondary
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.legalReadinessDisclaimer
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textStyle: TavTheme.textTheme.small
                font.italic: true
                color: TavTheme.palette.textMuted
            }
        }

        Card {
            objectName: "legalScoreCard"
            Layout.fillWidth: true
            RowLayout {
                Layout.fillWidth: true
                spacing: 20
                ScoreRing {
                    objectName: "legalScoreRing"
                    score: readiness.score
                    tone: screen.scoreColor(readiness.scoreTone)
                    caption: L10n.tr.legalScoreCaption
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.legalOverviewTitle
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        textStyle: TavTheme.textTheme.subtitle.bold
                        color: TavTheme.palette.text
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        TavIcon {
                            Layout.alignment: Qt.AlignTop
                            visible: readiness.status === LegalServicesModel.KeyItemsMissing
                            name: "warning_amber"
                            size: 18
                            color: TavTheme.palette.danger
                        }
                        TavLabel {
                            objectName: "legalStatus"
                            Layout.fillWidth: true
                            text: readiness.status === LegalServicesModel.KeyItemsMissing
                                  ? L10n.tr.plural("legalStatusKeyItems", readiness.statusCount)
                                  : readiness.status === LegalServicesModel.ItemsToReview
                                    ? L10n.tr.plural("legalStatusItemsToReview", readiness.statusCount)
                                    : L10n.tr.legalStatusAllInPlace
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            textStyle: TavTheme.textTheme.note.semibold
                            color: readiness.status === LegalServicesModel.KeyItemsMissing ? TavTheme.palette.danger
                                 : readiness.status === LegalServicesModel.ItemsToReview ? TavTheme.palette.textSecondary
                                 : screen.green
                        }
                    }
                }
            }
        }

        // The vault could not be read: the figures may be behind it.
        Rectangle {
            objectName: "legalReadFailed"
            visible: readiness.readFailed
            Layout.fillWidth: true
            implicitHeight: failedRow.implicitHeight + 24
            radius: 14
            color: TavTheme.palette.dangerTint
            border.width: 1
            border.color: TavTheme.palette.dangerBorder
            RowLayout {
                id: failedRow
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 10
                TavIcon { Layout.alignment: Qt.AlignTop; name: "error_outline"; size: 18; color: TavTheme.palette.danger }
                TavLabel {
                    objectName: "legalReadFailedText"
                    Layout.fillWidth: true
                    text: L10n.tr.legalReadFailed
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    textStyle: TavTheme.textTheme.note
                    color: TavTheme.palette.danger
                }
            }
        }

        Rectangle {
            objectName: "legalNotice"
            Layout.fillWidth: true
            implicitHeight: noticeRow.implicitHeight + 32
            radius: 16
            color: TavTheme.palette.goldTint
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
            RowLayout {
                id: noticeRow
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                TavIcon { Layout.alignment: Qt.AlignTop; name: "info"; size: 20; color: TavTheme.palette.gold }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.legalNoticeTitle
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        textStyle: TavTheme.textTheme.note.bold
                        color: TavTheme.palette.gold
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.legalNoticeBody
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        textStyle: TavTheme.textTheme.note.relaxed
                        color: TavTheme.palette.textSecondary
                    }
                }
            }
        }

        // Each item, under its category's heading when it is the first of it.
        Repeater {
            model: readiness.rows
            ColumnLayout {
                id: entry
                required property string itemId
                required property string category
                required property string headingKey
                required property bool startsGroup
                required property string importance
                required property bool documented
                required property string route
                required property string questionKey
                required property string descriptionKey
                required property string importanceKey
                objectName: "legalEntry_" + category
                Layout.fillWidth: true
                Layout.topMargin: startsGroup ? 8 : -6
                spacing: 10
                TavLabel {
                    objectName: "legalGroupHeading"
                    visible: entry.startsGroup
                    Layout.fillWidth: true
                    text: L10n.tr[entry.headingKey].toUpperCase()
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.small.bold
                    font.letterSpacing: L10n.rtl ? 0 : 1.2
                    color: TavTheme.palette.gold
                }
                ReadinessRow {
                    itemId: entry.itemId
                    importance: entry.importance
                    documented: entry.documented
                    route: entry.route
                    questionKey: entry.questionKey
                    descriptionKey: entry.descriptionKey
                    importanceKey: entry.importanceKey
                }
            }
        }

        GoldCtaButton {
            objectName: "legalFindProfessional"
            Layout.topMargin: 12
            fullWidth: true
            label: L10n.tr.legalFindProfessional
            iconName: "search"
            onClicked: Navigator.open(Routes.findProfessional())
        }
    }
}
