pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Lifecycle
import Testavia.L10n
import Testavia.Navigation

// Where a death report filed against the owner's vault stands: the newest
// report and its status, the release banner while a release counts down, the
// steps from report to release and the way into the delivery preview.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "lifecycleScreen"

    required property string locale

    readonly property color coral: "#F06050"
    readonly property color green: "#34D399"

    LifecyclePage {
        id: lifecycle
        scopes: screen.scopes
        locale: L10n.locale
    }

    function toneColor(tone) {
        switch (tone) {
        case "coral": return screen.coral
        case "danger": return TavTheme.palette.danger
        case "gold": return TavTheme.palette.gold
        default: return screen.green
        }
    }

    component Body: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.body
        lineHeight: 1.3
        color: TavTheme.palette.textSecondary
    }

    component Title: TavLabel {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.subtitle.semibold
        color: TavTheme.palette.text
    }

    component Card: Rectangle {
        default property alias content: cardColumn.data
        property alias spacing: cardColumn.spacing
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 40
        radius: 18
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.palette.border
        ColumnLayout {
            id: cardColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12
        }
    }

    // A small upper-cased pill in one colour.
    component Pill: Rectangle {
        property alias text: pillText.text
        property color tint
        property real fill: 0.12
        implicitWidth: pillText.implicitWidth + 20
        implicitHeight: pillText.implicitHeight + 8
        radius: height / 2
        color: TavTheme.alpha(tint, fill)
        border.width: 1
        border.color: TavTheme.alpha(tint, 0.40)
        TavLabel {
            id: pillText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            textStyle: TavTheme.textTheme.caption.bold
            font.letterSpacing: 0.8
            font.capitalization: Font.AllUppercase
            color: parent.tint
        }
    }

    // A row that opens another page: icon, title, text and a chevron.
    component LinkRow: TavButtonBase {
        id: row
        property string iconName
        property string title
        property string body
        property color accent: TavTheme.palette.gold
        property color fillColor: TavTheme.palette.card
        property color borderColor: TavTheme.palette.border
        Layout.fillWidth: true
        focusRadius: 18
        leftPadding: 20
        rightPadding: 20
        topPadding: 16
        bottomPadding: 16
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        text: title
        Accessible.name: title + ", " + body
        background: Rectangle {
            radius: 18
            color: row.hovered ? TavTheme.palette.surfaceRaised : row.fillColor
            border.width: 1
            border.color: row.borderColor
        }
        contentItem: RowLayout {
            spacing: 14
            TavIcon {
                Layout.alignment: Qt.AlignTop
                name: row.iconName
                size: 24
                color: row.accent
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Title {
                    text: row.title
                }
                Body {
                    text: row.body
                }
            }
            TavIcon {
                name: L10n.forwardChevron
                size: 20
                color: TavTheme.palette.textMuted
            }
        }
    }

    component MetaRow: RowLayout {
        property string label
        property alias value: valueText.text
        property alias valueObjectName: valueText.objectName
        Layout.fillWidth: true
        spacing: 12
        TavLabel {
            Layout.preferredWidth: 96
            Layout.alignment: Qt.AlignTop
            text: parent.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            textStyle: TavTheme.textTheme.caption.semibold
            font.letterSpacing: 0.8
            font.capitalization: Font.AllUppercase
            color: TavTheme.palette.textMuted
        }
        TavLabel {
            id: valueText
            Layout.fillWidth: true
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            textStyle: TavTheme.textTheme.body
            color: TavTheme.palette.text
        }
    }

    component StepRow: Rectangle {
        id: step
        required property int index
        required property string modelData
        readonly property var stepTexts: [L10n.tr.lifecycleStep1, L10n.tr.lifecycleStep2, L10n.tr.lifecycleStep3,
            L10n.tr.lifecycleStep4]
        readonly property color accent: modelData === "done" ? screen.green
                                        : modelData === "active" ? TavTheme.palette.gold
                                        : TavTheme.palette.textSecondary
        readonly property bool done: modelData === "done"
        readonly property bool current: modelData === "active"
        objectName: "lifecycleStep_" + (index + 1)
        Layout.fillWidth: true
        implicitHeight: stepRow.implicitHeight + 24
        radius: 12
        color: modelData === "done" ? TavTheme.alpha(screen.green, 0.06)
               : modelData === "active" ? TavTheme.palette.goldTint : TavTheme.palette.card
        border.width: 1
        border.color: modelData === "done" ? TavTheme.alpha(screen.green, 0.30)
                      : modelData === "active" ? TavTheme.alpha(TavTheme.palette.gold, 0.50)
                      : TavTheme.palette.border
        Accessible.role: Accessible.ListItem
        Accessible.name: stepText.text + ", " + tag.text
        RowLayout {
            id: stepRow
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 12
            TavIcon {
                name: step.done ? "check_circle" : step.current ? "autorenew" : "schedule"
                size: 20
                color: step.accent
            }
            TavLabel {
                id: stepText
                objectName: "lifecycleStepText"
                Layout.fillWidth: true
                text: (step.index + 1) + ". " + step.stepTexts[step.index]
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.body
                color: TavTheme.palette.text
            }
            TavLabel {
                id: tag
                objectName: "lifecycleStepTag"
                text: step.modelData === "done" ? L10n.tr.lifecycleStepDone
                      : step.modelData === "active" ? L10n.tr.lifecycleStepActive : L10n.tr.lifecycleStepPending
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption.bold
                font.letterSpacing: 0.8
                font.capitalization: Font.AllUppercase
                color: step.accent
            }
        }
    }

    TavPageStatus {
        loadingObjectName: "lifecycleLoading"
        errorObjectName: "lifecycleError"
        loading: lifecycle.status === LifecyclePage.Loading
        failed: lifecycle.status === LifecyclePage.Failed
        errorText: L10n.tr.lifecycleError
    }

    TavScrollPage {
        objectName: "lifecyclePage"
        visible: lifecycle.status === LifecyclePage.Ready
        maxContentWidth: 768
        topMargin: 48
        bottomMargin: 48
        spacing: 16

        TavPageHeading {
            titleObjectName: "lifecycleHeading"
            introObjectName: "lifecycleIntro"
            title: L10n.tr.lifecycleHeading
            intro: L10n.tr.lifecycleIntro
            spacing: 8
            Layout.bottomMargin: 8
        }

        Card {
            objectName: "lifecycleQuietCard"
            visible: !lifecycle.hasReport
            TavIcon {
                name: "shield"
                size: 28
                color: screen.green
            }
            Title {
                objectName: "lifecycleQuietTitle"
                text: L10n.tr.lifecycleQuietTitle
            }
            Body {
                objectName: "lifecycleQuietBody"
                text: L10n.tr.lifecycleQuietBody
            }
        }

        Card {
            objectName: "lifecycleReportCard"
            visible: lifecycle.hasReport
            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Rectangle {
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 12
                    color: TavTheme.palette.goldTint
                    TavIcon {
                        anchors.centerIn: parent
                        name: "assignment"
                        size: 22
                        color: TavTheme.palette.gold
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Title {
                        objectName: "lifecycleReportTitle"
                        text: L10n.tr.lifecycleReportTitle
                    }
                    Body {
                        objectName: "lifecycleReportFiled"
                        // The date keeps its left-to-right order in Arabic.
                        text: L10n.tr.format("lifecycleFiled", {
                            time: L10n.rtl ? "\u202A" + (lifecycle.report.filedAt || "") + "\u202C"
                                           : (lifecycle.report.filedAt || "")
                        })
                    }
                }
                Pill {
                    objectName: "lifecycleStatusChip"
                    Layout.alignment: Qt.AlignTop
                    tint: screen.toneColor(lifecycle.report.tone)
                    text: lifecycle.report.statusLabelKey ? L10n.tr[lifecycle.report.statusLabelKey] : ""
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            GoldDivider {
                Layout.fillWidth: true
            }
            MetaRow {
                label: L10n.tr.lifecycleReportedBy
                valueObjectName: "lifecycleReportedBy"
                value: lifecycle.report.reportedBy || ""
            }
            MetaRow {
                label: L10n.tr.lifecycleCertificate
                valueObjectName: "lifecycleCertificate"
                value: lifecycle.report.certificate || ""
            }
        }

        LinkRow {
            objectName: "lifecycleReleaseBanner"
            visible: lifecycle.hasReport && lifecycle.showsBanner
            iconName: "warning_amber"
            accent: screen.coral
            fillColor: TavTheme.alpha(screen.coral, 0.08)
            borderColor: TavTheme.alpha(screen.coral, 0.50)
            title: L10n.tr.lifecycleBannerTitle
            body: L10n.tr.lifecycleBannerBody
            onClicked: Navigator.open(Routes.releaseWindow())
        }

        Card {
            objectName: "lifecycleChecklist"
            visible: lifecycle.hasReport
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                spacing: 8
                TavIcon {
                    name: "checklist"
                    size: 20
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.lifecycleChecklistTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.small.bold
                    font.letterSpacing: 1
                    font.capitalization: Font.AllUppercase
                    color: TavTheme.palette.textSecondary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Repeater {
                model: lifecycle.steps
                StepRow {}
            }
        }

        LinkRow {
            objectName: "lifecycleDeliveryPreview"
            visible: lifecycle.hasReport
            iconName: "redeem"
            title: L10n.tr.lifecyclePreviewTitle
            body: L10n.tr.lifecyclePreviewBody
            onClicked: Navigator.open(Routes.releaseWindowDelivery())
        }
    }
}
