pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design
import Testavia.Features.Lifecycle
import Testavia.L10n
import Testavia.Navigation

// What each of the owner's recipients would receive once a release
// completes: one package per recipient, whether they registered or their
// items wait in escrow, and who can see a package. Nothing here changes.
Item {
    id: screen
    objectName: "deliveryPreviewScreen"

    required property string locale
    // The application's scopes, given by the router.
    required property PageScopes scopes

    readonly property color amber: "#E0A53C"

    DeliverySimulationModel {
        id: simulation
        scopes: screen.scopes
        encryptedName: L10n.tr.deliveryPreviewEncryptedRecipient
    }

    component IntroNote: Rectangle {
        objectName: "deliveryPreviewIntroNote"
        implicitHeight: introColumn.implicitHeight + 40
        radius: 16
        color: TavTheme.palette.goldTint
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.30)

        ColumnLayout {
            id: introColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 8
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.deliveryPreviewIntroNoteTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.body.semibold
                color: TavTheme.palette.text
            }
            Repeater {
                model: [L10n.tr.deliveryPreviewIntroNoteNotified, L10n.tr.deliveryPreviewIntroNoteSecure,
                    L10n.tr.deliveryPreviewIntroNoteOrganized, L10n.tr.deliveryPreviewIntroNoteWho]
                RowLayout {
                    id: introLine
                    required property string modelData
                    Layout.fillWidth: true
                    // The bullet and two blanks' width, on either side in
                    // either direction.
                    spacing: bullet.font.pixelSize * 0.5
                    TavLabel {
                        id: bullet
                        Layout.alignment: Qt.AlignTop
                        text: "•"
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.body.bold
                        color: TavTheme.palette.gold
                    }
                    TavLabel {
                        objectName: "deliveryPreviewIntroLine"
                        Layout.fillWidth: true
                        text: introLine.modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.body
                        color: TavTheme.palette.textSecondary
                    }
                }
            }
        }
    }

    component EscrowFlag: Rectangle {
        objectName: "deliveryPreviewEscrow"
        implicitHeight: escrowRow.implicitHeight + 20
        radius: 10
        color: TavTheme.alpha(screen.amber, 0.10)
        border.width: 1
        border.color: TavTheme.alpha(screen.amber, 0.40)
        RowLayout {
            id: escrowRow
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 10
            TavIcon {
                Layout.alignment: Qt.AlignTop
                name: "hourglass_empty"
                size: 18
                color: screen.amber
            }
            TavLabel {
                objectName: "deliveryPreviewEscrowText"
                Layout.fillWidth: true
                text: L10n.tr.deliveryPreviewEscrow
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.note
                lineHeight: 1.25
                color: TavTheme.palette.text
            }
        }
    }

    component PackageCard: Rectangle {
        id: card
        required property string recipientName
        required property string relationship
        required property string initials
        required property bool registered
        required property int itemCount
        required property var items
        required property int sectionCount
        objectName: "deliveryPreviewPackage"
        implicitHeight: cardColumn.implicitHeight + 40
        radius: 16
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.borderSubtle

        ColumnLayout {
            id: cardColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 14
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 22
                    color: TavTheme.alpha(TavTheme.palette.gold, 0.16)
                    border.width: 1
                    border.color: TavTheme.alpha(TavTheme.palette.gold, 0.40)
                    TavLabel {
                        objectName: "deliveryPreviewInitials"
                        anchors.centerIn: parent
                        text: card.initials
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.lead.bold
                        color: TavTheme.palette.gold
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        objectName: "deliveryPreviewPackageTitle"
                        Layout.fillWidth: true
                        text: L10n.tr.format("deliveryPreviewDeliveredTo",
                                             {name: card.recipientName, relationship: card.relationship})
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.subtitle.semibold
                        color: TavTheme.palette.text
                    }
                    TavLabel {
                        objectName: "deliveryPreviewItemCount"
                        Layout.fillWidth: true
                        text: L10n.tr.plural("deliveryPreviewItemCount", card.itemCount)
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.note
                        color: TavTheme.palette.textSecondary
                    }
                    TavLabel {
                        objectName: "deliveryPreviewSectionsOnly"
                        visible: card.sectionCount > 0 && card.items.length === 0
                        Layout.fillWidth: true
                        text: L10n.tr.plural("deliveryPreviewSectionsOnly", card.sectionCount)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.note
                        color: TavTheme.palette.textSecondary
                    }
                    Repeater {
                        model: card.items
                        TavLabel {
                            required property string modelData
                            objectName: "deliveryPreviewItem"
                            Layout.fillWidth: true
                            text: modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            textStyle: TavTheme.textTheme.note
                            color: TavTheme.palette.text
                        }
                    }
                }
            }
            EscrowFlag {
                visible: !card.registered
                Layout.fillWidth: true
            }
        }
    }

    component PrivacyStatement: Item {
        id: privacy
        objectName: "deliveryPreviewPrivacy"
        implicitHeight: privacyRow.implicitHeight + 48

        // A rounded panel, its gradient running corner to corner.
        Shape {
            anchors.fill: parent
            ShapePath {
                id: outline
                readonly property real w: privacy.width - 1
                readonly property real h: privacy.height - 1
                strokeWidth: 2
                strokeColor: TavTheme.palette.gold
                fillGradient: LinearGradient {
                    x1: 0
                    y1: 0
                    x2: privacy.width
                    y2: privacy.height
                    GradientStop { position: 0; color: TavTheme.palette.surfaceRaised }
                    GradientStop { position: 1; color: TavTheme.palette.goldTint }
                }
                startX: 21
                startY: 1
                PathLine { x: outline.w - 20; y: 1 }
                PathArc { x: outline.w; y: 21; radiusX: 20; radiusY: 20 }
                PathLine { x: outline.w; y: outline.h - 20 }
                PathArc { x: outline.w - 20; y: outline.h; radiusX: 20; radiusY: 20 }
                PathLine { x: 21; y: outline.h }
                PathArc { x: 1; y: outline.h - 20; radiusX: 20; radiusY: 20 }
                PathLine { x: 1; y: 21 }
                PathArc { x: 21; y: 1; radiusX: 20; radiusY: 20 }
            }
        }

        RowLayout {
            id: privacyRow
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 12
                color: TavTheme.alpha(TavTheme.palette.gold, 0.16)
                TavIcon {
                    anchors.centerIn: parent
                    name: "visibility_off"
                    size: 22
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                TavLabel {
                    objectName: "deliveryPreviewPrivacyTitle"
                    Layout.fillWidth: true
                    text: L10n.tr.deliveryPreviewPrivacyTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.subtitle.bold
                    color: TavTheme.palette.text
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.deliveryPreviewPrivacyBody
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.body
                    lineHeight: 1.3
                    color: TavTheme.palette.textSecondary
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.deliveryPreviewPrivacyNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.small
                    font.italic: true
                    color: TavTheme.palette.textMuted
                }
            }
        }
    }

    BusyIndicator {
        objectName: "deliveryPreviewLoading"
        anchors.centerIn: parent
        visible: simulation.status === DeliverySimulationModel.Loading
        running: visible
        Material.accent: TavTheme.palette.gold
    }

    TavLabel {
        objectName: "deliveryPreviewError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        visible: simulation.status === DeliverySimulationModel.Failed
        text: L10n.tr.deliveryPreviewError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        textStyle: TavTheme.textTheme.body
        color: TavTheme.palette.danger
    }

    TavScrollPage {
        objectName: "deliveryPreviewList"
        visible: simulation.status === DeliverySimulationModel.Ready
        // 720 wide at most: 768 with its margins.
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            TavLabel {
                objectName: "deliveryPreviewTitle"
                Layout.fillWidth: true
                textStyle: TavTheme.textTheme.headlineSmall
                text: L10n.tr.deliveryPreviewTitle
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                objectName: "deliveryPreviewIntro"
                Layout.fillWidth: true
                Layout.topMargin: 8
                textStyle: TavTheme.textTheme.bodyMedium
                color: TavTheme.palette.textSecondary
                text: L10n.tr.deliveryPreviewIntro
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.3
            }
            TavLabel {
                objectName: "deliveryPreviewAssignmentsUnreadable"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: simulation.assignmentsUnreadable
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.danger
                text: L10n.tr.deliveryPreviewAssignmentsUnreadable
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            IntroNote {
                visible: simulation.packages.count > 0
                Layout.fillWidth: true
                Layout.topMargin: 24
            }
            TavLabel {
                objectName: "deliveryPreviewEyebrow"
                visible: simulation.packages.count > 0
                Layout.fillWidth: true
                Layout.topMargin: 32
                Layout.bottomMargin: 12
                text: L10n.tr.deliveryPreviewPackagesEyebrow.toUpperCase()
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.small.semibold
                font.letterSpacing: 1.2
                color: TavTheme.palette.gold
            }
            Repeater {
                model: simulation.packages
                PackageCard {
                    required property int index
                    Layout.fillWidth: true
                    Layout.topMargin: index > 0 ? 12 : 0
                }
            }
            PrivacyStatement {
                visible: simulation.packages.count > 0
                Layout.fillWidth: true
                Layout.topMargin: 32
            }
            TavEmptyState {
                id: empty
                objectName: "deliveryPreviewEmpty"
                visible: simulation.packages.count === 0
                Layout.fillWidth: true
                Layout.topMargin: 24
                implicitHeight: emptyColumn.implicitHeight + 64

                ColumnLayout {
                    id: emptyColumn
                    width: Math.min(360, empty.width - 64)
                    spacing: 0
                    TavIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "group"
                        size: 36
                        color: TavTheme.palette.gold
                    }
                    TavLabel {
                        objectName: "deliveryPreviewEmptyText"
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        textStyle: TavTheme.textTheme.bodyMedium
                        text: L10n.tr.deliveryPreviewEmpty
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.3
                    }
                    GoldPillButton {
                        objectName: "deliveryPreviewAddBeneficiary"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 20
                        iconName: "add"
                        label: L10n.tr.deliveryPreviewAddBeneficiary
                        onClicked: Navigator.open(Routes.recipients())
                    }
                }
            }
        }
    }
}
