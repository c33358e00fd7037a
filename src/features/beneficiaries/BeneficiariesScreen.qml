pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Beneficiaries
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Navigation

// The owner's inheritors: loading, a failure, the empty view or one row per
// inheritor (name, relationship, status, the sections assigned) whose button
// opens the inheritor's assign page; an assignment kept for someone no longer
// a recipient says so and can be removed.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "beneficiariesScreen"
    required property string locale

    BeneficiariesModel {
        id: inheritors
        scopes: screen.scopes
        objectName: "beneficiariesModel"
    }

    TavScrollPage {
        id: flick
        objectName: "beneficiariesScroll"
        columnObjectName: "beneficiariesColumn"
        maxContentWidth: 768
        spacing: 12

        TavPageHeading {
            titleObjectName: "beneficiariesTitle"
            introObjectName: "beneficiariesIntro"
            Layout.bottomMargin: 12
            spacing: 12
            title: L10n.tr.routeTitleBeneficiaries
            intro: L10n.tr.beneficiariesIntro
        }

        TavSpinner {
            objectName: "beneficiariesLoading"
            visible: inheritors.listState === "loading"
        }
        TavLabel {
            objectName: "beneficiariesError"
            visible: inheritors.listState === "error"
            Layout.fillWidth: true
            text: L10n.tr.beneficiariesError
            color: TavTheme.roles.error
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }

        TavEmptyState {
            id: empty
            objectName: "beneficiariesEmpty"
            visible: inheritors.listState === "empty"
            Layout.fillWidth: true
            Layout.topMargin: 12
            implicitHeight: emptyColumn.implicitHeight + 64

            ColumnLayout {
                id: emptyColumn
                width: Math.min(420, empty.width - 64)
                spacing: 0
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 64
                    implicitHeight: 64
                    radius: 32
                    color: TavTheme.palette.goldTint
                    TavIcon { anchors.centerIn: parent; name: "group"; size: 30; color: TavTheme.palette.gold }
                }
                TavLabel {
                    objectName: "beneficiariesEmptyTitle"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    textStyle: TavTheme.textTheme.titleMedium
                    text: L10n.tr.beneficiariesEmptyTitle
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                TavLabel {
                    objectName: "beneficiariesEmptyBody"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: L10n.tr.beneficiariesEmptyBody
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.25
                }
            }
        }

        TavLabel {
            objectName: "beneficiariesAssignmentsUnreadable"
            visible: inheritors.assignmentsUnreadable
            Layout.fillWidth: true
            text: L10n.tr.beneficiariesAssignmentsUnreadable
            color: TavTheme.roles.error
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        TavLabel {
            objectName: "beneficiariesHeading"
            visible: inheritors.listState === "list"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.format("beneficiariesInheritors", {count: inheritors.rows.count})
            color: TavTheme.palette.textMuted
            textStyle: TavTheme.textTheme.small.bold.relaxed
            font.letterSpacing: 1.2
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Repeater {
            model: inheritors.listState === "list" ? inheritors.rows : null
            delegate: Rectangle {
                id: row
                required property int index
                required property string beneficiaryId
                required property string name
                required property string relationship
                required property int status
                required property bool removed
                required property var sectionIds
                readonly property string shownName: name !== "" ? name : L10n.tr.beneficiaryRowUnnamed
                objectName: "beneficiaryRow_" + index
                Layout.fillWidth: true
                implicitHeight: rowColumn.implicitHeight + 32
                radius: 14
                color: TavTheme.palette.card
                border.width: 1
                border.color: TavTheme.palette.border

                ColumnLayout {
                    id: rowColumn
                    x: 16
                    y: 16
                    width: row.width - 32
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        TavIcon {
                            name: "person"
                            size: 20
                            color: TavTheme.palette.gold
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            TavLabel {
                                objectName: "beneficiaryRowName"
                                Layout.fillWidth: true
                                text: row.shownName
                                textFormat: Text.PlainText
                                textStyle: TavTheme.textTheme.titleSmall
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                            }
                            TavLabel {
                                objectName: "beneficiaryRowRelationship"
                                visible: row.relationship !== ""
                                Layout.fillWidth: true
                                text: row.relationship
                                textFormat: Text.PlainText
                                textStyle: TavTheme.textTheme.note
                                color: TavTheme.palette.textSecondary
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                            }
                        }
                        BeneficiaryStatusDot {
                            objectName: "beneficiaryRowStatus"
                            status: row.status
                        }
                    }
                    TavLabel {
                        objectName: "beneficiaryRowSections"
                        Layout.fillWidth: true
                        text: row.sectionIds.length === 0 ? L10n.tr.beneficiaryRowNoSections
                              : L10n.tr.format("beneficiaryRowSections", {
                                    sections: row.sectionIds.map(id => SectionTexts.fullLabel(screen.locale, id))
                                                            .join(L10n.rtl ? "، " : ", ")})
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.note
                        color: TavTheme.palette.textSecondary
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                    }
                    TavLabel {
                        objectName: "beneficiaryRowRemoved"
                        visible: row.removed
                        Layout.fillWidth: true
                        text: L10n.tr.beneficiaryRowRemoved
                        textStyle: TavTheme.textTheme.note
                        color: TavTheme.roles.error
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                    }
                    GhostButton {
                        objectName: row.removed ? "beneficiaryRowRemove" : "beneficiaryRowAssign"
                        Layout.alignment: Qt.AlignLeft
                        Layout.topMargin: 4
                        label: row.removed ? L10n.tr.beneficiaryRowRemove : L10n.tr.beneficiaryRowAssign
                        Accessible.name: row.removed ? L10n.tr.beneficiaryRowRemove
                                                     : L10n.tr.format("beneficiaryRowAssignTo", {name: row.shownName})
                        onClicked: {
                            if (row.removed)
                                inheritors.removeAssignment(row.beneficiaryId);
                            else
                                Navigator.open(Routes.assignInheritor(row.beneficiaryId));
                        }
                    }
                }
            }
        }
    }
}
