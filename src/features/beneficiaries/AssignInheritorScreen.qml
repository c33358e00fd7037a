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

// One inheritor's sections: loading, a failure, the not-found text, or the
// inheritor's name with the sections that can be inherited and a line saying
// that they cannot be assigned yet.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "assignInheritorScreen"
    required property string locale
    required property string beneficiaryId

    BeneficiariesModel {
        id: inheritors
        scopes: screen.scopes
        objectName: "assignInheritorModel"
        beneficiaryId: screen.beneficiaryId
    }

    BusyIndicator {
        objectName: "assignInheritorLoading"
        anchors.centerIn: parent
        visible: inheritors.assignState === "loading"
        running: visible
        Material.accent: TavTheme.palette.gold
    }
    TavLabel {
        objectName: "assignInheritorError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        visible: inheritors.assignState === "error"
        text: L10n.tr.beneficiariesError
        color: TavTheme.roles.error
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    TavLabel {
        objectName: "assignInheritorNotFound"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        visible: inheritors.assignState === "notFound"
        text: L10n.tr.assignInheritorNotFound
        color: TavTheme.palette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    TavScrollPage {
        id: flick
        objectName: "assignInheritorScroll"
        columnObjectName: "assignInheritorColumn"
        visible: inheritors.assignState === "found"
        maxContentWidth: 768
        spacing: 12

        TavLabel {
            objectName: "assignInheritorName"
            Layout.fillWidth: true
            textStyle: TavTheme.textTheme.headlineSmall
            text: inheritors.beneficiaryName
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "assignInheritorSectionsHeading"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.assignInheritorSections
            color: TavTheme.palette.textMuted
            textStyle: TavTheme.textTheme.small.bold.relaxed
            font.letterSpacing: 1.2
            horizontalAlignment: Text.AlignLeft
        }
        Repeater {
            model: inheritors.sectionIds
            delegate: Rectangle {
                id: sectionRow
                required property string modelData
                required property int index
                objectName: "assignInheritorSection_" + index
                Layout.fillWidth: true
                implicitHeight: 48
                radius: 12
                color: TavTheme.palette.card
                border.width: 1
                border.color: TavTheme.palette.border
                TavLabel {
                    objectName: "assignInheritorSectionLabel"
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    text: SectionTexts.fullLabel(screen.locale, sectionRow.modelData)
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
            }
        }
        TavLabel {
            objectName: "assignInheritorNotYet"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.assignInheritorNotYet
            color: TavTheme.palette.textSecondary
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
    }
}
