import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Beneficiaries
import Testavia.L10n
import Testavia.Navigation

// The owner's inheritors: loading, a failure, the empty view or one row per
// inheritor, which opens the inheritor's assign page.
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
            objectName: "beneficiariesHeading"
            visible: inheritors.listState === "list"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.format("beneficiariesInheritors", {count: inheritors.beneficiaries.length})
            color: TavTheme.palette.textMuted
            textStyle: TavTheme.textTheme.small.bold.relaxed
            font.letterSpacing: 1.2
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Repeater {
            model: inheritors.listState === "list" ? inheritors.beneficiaries : []
            delegate: TavButtonBase {
                id: row
                required property var modelData
                required property int index
                objectName: "beneficiaryRow_" + index
                Layout.fillWidth: true
                implicitHeight: 56
                focusRadius: 14
                text: L10n.tr.format("beneficiariesOpenInheritor", {name: row.modelData.name})
                onClicked: Navigator.open(Routes.assignInheritor(row.modelData.id))
                background: Rectangle {
                    radius: 14
                    color: row.hovered ? TavTheme.palette.goldTint : TavTheme.palette.card
                    border.width: 1
                    border.color: TavTheme.palette.border
                }
                contentItem: RowLayout {
                    spacing: 12
                    TavIcon {
                        Layout.leftMargin: 16
                        name: "person"
                        size: 20
                        color: TavTheme.palette.gold
                    }
                    TavLabel {
                        objectName: "beneficiaryRowName"
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textStyle: TavTheme.textTheme.titleSmall
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                    }
                    TavIcon {
                        Layout.rightMargin: 16
                        name: L10n.rtl ? "chevron_left" : "chevron_right"
                        size: 20
                        color: TavTheme.palette.textMuted
                    }
                }
            }
        }
    }
}
