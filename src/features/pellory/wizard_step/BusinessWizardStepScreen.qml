pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// One step of a business wizard: the round back button, the step's title and
// counter with the "Saved" flash, the progress bar, the step's heading and
// description, a block per category, the required-category error and the row
// of Back and Next. The state and every rule are the BusinessWizardStepPage's;
// this file only lays them out.
Item {
    id: screen
    objectName: "wizardStepScreen"
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    required property string wizardSlug
    required property int step
    // A category or field to focus on arrival ("focus" of the route).
    property string focusKey: ""
    readonly property var pal: TavTheme.palette

    // Brings the category or field a key names into view and gives it the
    // keyboard focus: on arrival, or at once.
    function focusOn(key: string, arriving: bool) {
        const path = stepState.focusPath(key);
        if (path.length !== 2)
            return;
        if (arriving)
            flick.TavFocusScroll.focusNamedOnArrival(path[0], path[1]);
        else
            flick.TavFocusScroll.focusNamed(path[0], path[1]);
    }
    Component.onCompleted: if (focusKey !== "") focusOn(focusKey, true)

    BusinessWizardStepPage {
        id: stepState
        scopes: screen.scopes
        objectName: "wizardStepState"
        locale: screen.locale
        wizardSlug: screen.wizardSlug
        step: screen.step
        onLeave: route => Navigator.open(route)
        onEntryMissing: key => screen.focusOn(key, false)
    }

    // A wizard or step the catalogue does not have.
    TavLabel {
        objectName: "wizardStepUnknown"
        visible: !stepState.known
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        text: stepState.couldNotSaveText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        textStyle: TavTheme.textTheme.lead
        color: screen.pal.danger
    }

    TavScrollPage {
        id: flick
        objectName: "wizardStepScroll"
        visible: stepState.known
        maxContentWidth: 720
        spacing: 16

        RowLayout {
            objectName: "wizardStepHeader"
            Layout.fillWidth: true
            spacing: 14
            TavIconButton {
                objectName: "wizardStepRoundBack"
                Layout.alignment: Qt.AlignTop
                iconName: L10n.rtl ? "arrow_forward" : "arrow_back"
                iconColor: screen.pal.text
                tooltip: L10n.tr.pelloryStepBack
                background: Rectangle {
                    radius: width / 2
                    color: screen.pal.inputFill
                    border.width: 1
                    border.color: screen.pal.border
                }
                onClicked: Navigator.open(stepState.backRoute())
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "wizardStepTitle"
                    Layout.fillWidth: true
                    text: stepState.stepTitle
                    textStyle: TavTheme.textTheme.titleLarge.bold
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TavLabel {
                    objectName: "wizardStepCounter"
                    Layout.fillWidth: true
                    text: stepState.counterText
                    color: screen.pal.textSecondary
                    horizontalAlignment: Text.AlignLeft
                }
            }
            WizardSavedFlash {
                Layout.alignment: Qt.AlignVCenter
                shown: stepState.flashVisible
                label: L10n.tr.pelloryStepSaved
            }
        }

        // A draft mirror write that failed, until a later one lands.
        TavLabel {
            objectName: "wizardStepWriteFailed"
            visible: stepState.writeFailed
            Layout.fillWidth: true
            text: L10n.tr.customerSurfaceWriteFailed
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.note
            color: screen.pal.danger
        }

        Rectangle {
            objectName: "wizardStepProgress"
            Layout.fillWidth: true
            implicitHeight: 6
            radius: 3
            color: screen.pal.border
            Rectangle {
                objectName: "wizardStepProgressFill"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width * stepState.progress
                radius: 3
                color: screen.pal.gold
            }
        }

        TavLabel {
            objectName: "wizardStepHeading"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: stepState.sectionTitle
            textStyle: TavTheme.textTheme.headlineSmall.bold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            objectName: "wizardStepDescription"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.topMargin: -8
            text: stepState.sectionDescription
            color: screen.pal.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        Repeater {
            model: stepState.categories
            WizardCategoryBlock {
                Layout.fillWidth: true
                scopes: screen.scopes
                page: stepState
            }
        }

        TavLabel {
            objectName: "wizardStepError"
            visible: text !== ""
            Layout.fillWidth: true
            text: stepState.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body
            color: screen.pal.danger
        }

        RowLayout {
            objectName: "wizardStepFooter"
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            GhostPillButton {
                objectName: "wizardStepBack"
                label: L10n.tr.pelloryStepBack
                iconName: L10n.rtl ? "arrow_forward" : "arrow_back"
                onClicked: Navigator.open(stepState.backRoute())
            }
            Item { Layout.fillWidth: true }
            NavyNextButton {
                objectName: "wizardStepNext"
                label: stepState.nextLabel
                busy: stepState.busy
                enabled: !stepState.busy
                onClicked: stepState.next()
            }
        }
    }
}
