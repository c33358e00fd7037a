// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's component of a
// bound file. Its components reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Concierge
import Testavia.L10n
import Testavia.Navigation

// Stands before the customer-facing concierge pages: until the demonstration
// notice has been accepted once on this device, the page lies inert under a
// dark barrier with the notice in front. Whether it is shown is decided once,
// when the gate is made (ConciergeDisclaimer).
Item {
    id: gate
    objectName: "conciergeDisclaimerGate"
    required property string locale
    required property Component page
    required property PageScopes scopes
    readonly property bool blocked: notice.blocked
    readonly property var pal: TavTheme.palette

    ConciergeDisclaimer {
        id: notice
        scopes: gate.scopes
    }

    // The page: drawn, but while the notice stands it takes no input (Tab
    // passes it by, the barrier takes the pointer) and is hidden from
    // accessibility services.
    Loader {
        id: content
        objectName: "conciergeGateContent"
        anchors.fill: parent
        sourceComponent: gate.page
        enabled: !gate.blocked
        Accessible.ignored: gate.blocked
    }

    // Black at 70 %; a tap on it does nothing.
    Rectangle {
        objectName: "conciergeNoticeBarrier"
        anchors.fill: parent
        visible: gate.blocked
        color: "#B3000000"
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    Loader {
        objectName: "conciergeNoticeHost"
        anchors.fill: parent
        active: gate.blocked
        sourceComponent: modalComponent
    }

    Component {
        id: modalComponent
        DisclaimerModal {}
    }

    // The notice: at most 576 wide, outlined in gold, scrolling when the
    // window is low. Tab goes round its two buttons and never leaves it.
    component DisclaimerModal: FocusScope {
        id: modal
        objectName: "conciergeNotice"
        anchors.fill: parent
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true
        // Once the gate stands in the window: the keyboard starts in the notice.
        Component.onCompleted: Qt.callLater(() => backButton.forceActiveFocus(Qt.OtherFocusReason)) // qmllint disable type

        Rectangle {
            id: panel
            objectName: "conciergeNoticePanel"
            anchors.centerIn: parent
            width: Math.min(576, modal.width - 32)
            height: Math.min(column.implicitHeight + 56, modal.height - 32)
            radius: 20
            color: gate.pal.surfaceRaised
            border.width: 1
            border.color: TavTheme.alpha(gate.pal.gold, 0.45)
            clip: true

            Flickable {
                id: flick
                objectName: "conciergeNoticeScroll"
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.implicitHeight + 56
                boundsBehavior: Flickable.StopAtBounds
                TavFocusScroll.enabled: true

                ColumnLayout {
                    id: column
                    x: 28
                    y: 28
                    width: flick.width - 56
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 14
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 44
                            implicitHeight: 44
                            radius: 22
                            color: gate.pal.goldTint
                            border.width: 1
                            border.color: TavTheme.alpha(gate.pal.gold, 0.35)
                            TavIcon {
                                anchors.centerIn: parent
                                name: "info"
                                size: 22
                                color: gate.pal.gold
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            TavEyebrow {
                                objectName: "conciergeNoticeEyebrow"
                                Layout.fillWidth: true
                                text: L10n.tr.conciergeNoticeEyebrow.toUpperCase()
                            }
                            TavLabel {
                                objectName: "conciergeNoticeTitle"
                                Layout.fillWidth: true
                                textStyle: TavTheme.textTheme.heading
                                color: gate.pal.text
                                wrapMode: Text.Wrap
                                text: L10n.tr.conciergeNoticeTitle
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                        }
                    }

                    Repeater {
                        model: [L10n.tr.conciergeNoticeIntro, L10n.tr.conciergeNoticeNoOffer,
                            L10n.tr.conciergeNoticeNoContract]
                        delegate: TavLabel {
                            required property string modelData
                            Layout.fillWidth: true
                            Layout.topMargin: 14
                            textStyle: TavTheme.textTheme.body
                            color: gate.pal.textSecondary
                            wrapMode: Text.Wrap
                            text: modelData
                        }
                    }
                    TavLabel {
                        objectName: "conciergeNoticeAcknowledgement"
                        Layout.fillWidth: true
                        Layout.topMargin: 18
                        textStyle: TavTheme.textTheme.body
                        color: gate.pal.text
                        wrapMode: Text.Wrap
                        text: L10n.tr.conciergeNoticeAcknowledge
                    }

                    // The two actions at the two ends; one under the other
                    // when the panel is too narrow for both.
                    Item {
                        id: actions
                        readonly property bool oneLine: backButton.implicitWidth + acceptButton.implicitWidth + 12
                                                        <= width
                        Layout.fillWidth: true
                        Layout.topMargin: 24
                        implicitHeight: oneLine ? Math.max(backButton.height, acceptButton.height)
                                                : backButton.height + 12 + acceptButton.height

                        TavTextButton {
                            id: backButton
                            objectName: "conciergeNoticeBack"
                            x: L10n.rtl ? actions.width - width : 0
                            y: actions.oneLine ? (actions.height - height) / 2 : 0
                            label: L10n.tr.conciergeNoticeBack
                            labelColor: gate.pal.textSecondary
                            KeyNavigation.tab: acceptButton
                            KeyNavigation.backtab: acceptButton
                            onClicked: Navigator.replace(Routes.vault())
                        }
                        GoldCtaButton {
                            id: acceptButton
                            objectName: "conciergeNoticeAccept"
                            // At the far end on one line, else under the other at the start.
                            x: actions.oneLine === L10n.rtl ? 0 : actions.width - width
                            y: actions.oneLine ? (actions.height - height) / 2 : backButton.height + 12
                            label: L10n.tr.conciergeNoticeAccept
                            KeyNavigation.tab: backButton
                            KeyNavigation.backtab: backButton
                            onClicked: notice.accept()
                        }
                    }
                }
            }
        }
    }
}
