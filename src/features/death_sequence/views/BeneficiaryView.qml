pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.DeathSequence
import Testavia.L10n
import Testavia.Navigation

// The beneficiaries' portal: one of the five at a time; the sealed vault
// until the delivery, then the service's letter, the items left to them, the
// owner's store entries assigned to them, and the closing note. Only the
// cards keep a flag of their own, whether they are open; a card shown for
// another beneficiary starts closed. Entry titles, keys and values come from
// the store and are shown as plain text.
ColumnLayout {
    id: view
    objectName: "beneficiaryView"
    spacing: 16

    required property PageScopes scopes

    readonly property color green: TavTheme.dark ? DsKit.greenLight : DsKit.green

    BeneficiaryViewModel {
        id: portal
        scopes: view.scopes
        messages: L10n.tr
    }

    DsCycler {
        objectName: "beneficiaryCycler"
        label: portal.cyclerLabel
        count: portal.count
        index: portal.index
        previousTooltip: L10n.tr.demoDeathSequenceBeneficiaryViewPreviousBeneficiary
        nextTooltip: L10n.tr.demoDeathSequenceBeneficiaryViewNextBeneficiary
        onPicked: k => portal.show(k)
    }

    // Stages 1 to 9.
    DsCard {
        objectName: "beneficiarySealedCard"
        visible: portal.screen === "sealed"
        insets: 32
        DsRoundIcon {
            Layout.alignment: Qt.AlignHCenter
            iconName: "lock"
        }
        TavLabel {
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: portal.sealedTitle
            textStyle: TavTheme.textTheme.lead.semibold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        TavLabel {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: portal.sealedBody
            textStyle: TavTheme.textTheme.body
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.5
            color: TavTheme.palette.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // Stage 11.
    Rectangle {
        objectName: "beneficiaryDeliveryChip"
        visible: portal.chipShown
        Layout.alignment: Qt.AlignLeft
        Layout.maximumWidth: view.width
        implicitWidth: chipRow.implicitWidth + 24
        implicitHeight: chipRow.implicitHeight + 10
        radius: height / 2
        color: TavTheme.alpha(DsKit.green, 0.1)
        border.color: TavTheme.alpha(DsKit.green, 0.4)
        RowLayout {
            id: chipRow
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 6
            TavIcon {
                name: "check_circle"
                size: 13
                color: view.green
            }
            TavLabel {
                objectName: "beneficiaryDeliveryChipText"
                Layout.fillWidth: true
                text: portal.chipText
                textStyle: TavTheme.textTheme.caption.semibold
                color: view.green
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    DsCard {
        objectName: "beneficiaryLetterCard"
        visible: portal.screen === "delivered"
        borderColor: TavTheme.alpha(TavTheme.palette.gold, 0.3)
        gradient: DsKit.diagonal([TavTheme.palette.surfaceRaised, TavTheme.alpha(TavTheme.palette.goldTint, 0.3)],
                                 L10n.rtl)
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                implicitWidth: 48
                implicitHeight: 48
                radius: 24
                color: TavTheme.palette.goldTint
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                TavLabel {
                    anchors.centerIn: parent
                    text: portal.initials
                    textStyle: TavTheme.textTheme.lead.semibold
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "beneficiaryDeliveredTo"
                    Layout.fillWidth: true
                    text: portal.deliveredTo.toUpperCase()
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: L10n.rtl ? 0 : 1.76
                    color: TavTheme.palette.textSecondary
                }
                Text {
                    Layout.fillWidth: true
                    text: L10n.tr.demoDeathSequenceBeneficiaryViewFromService.toUpperCase()
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 10
                    font.letterSpacing: L10n.rtl ? 0 : 1.8
                    color: TavTheme.palette.gold
                }
            }
        }
        TavLabel {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: L10n.tr.demoDeathSequenceBeneficiaryViewCondolences
            textStyle: TavTheme.textTheme.title.semibold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            Layout.fillWidth: true
            text: L10n.tr.demoDeathSequenceBeneficiaryViewPassing
            textStyle: TavTheme.textTheme.body.relaxed
            color: TavTheme.palette.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            objectName: "beneficiaryPromise"
            Layout.fillWidth: true
            text: portal.promise
            textStyle: TavTheme.textTheme.body.relaxed
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TavLabel {
            objectName: "beneficiaryLeadIn"
            Layout.fillWidth: true
            text: portal.leadIn
            textStyle: TavTheme.textTheme.body
            font.italic: true
            color: TavTheme.palette.gold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Rectangle {
            objectName: "beneficiaryEstimatedValue"
            visible: portal.estimatedValue !== ""
            Layout.alignment: Qt.AlignLeft
            Layout.maximumWidth: parent.width
            implicitWidth: valueRow.implicitWidth + 24
            implicitHeight: valueRow.implicitHeight + 12
            radius: height / 2
            color: TavTheme.alpha(TavTheme.palette.goldTint, 0.6)
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.6)
            RowLayout {
                id: valueRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 6
                TavIcon {
                    name: "verified_user"
                    size: 14
                    color: TavTheme.palette.goldPale
                }
                TavLabel {
                    objectName: "beneficiaryEstimatedValueText"
                    Layout.fillWidth: true
                    text: portal.estimatedValue
                    textStyle: TavTheme.textTheme.note.semibold
                    color: TavTheme.palette.goldPale
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    Repeater {
        objectName: "beneficiaryItems"
        model: portal.screen === "delivered" ? portal.items : null
        DsCard {
            id: item
            required property string itemKey
            required property string beneficiaryId
            required property string title
            required property string summary
            required property string excerpt
            required property string icon
            required property bool walletSeed
            required property string actionLabel
            property bool revealed: false
            objectName: "beneficiaryItem_" + item.itemKey
            spacing: 12
            // A card shown for another beneficiary starts closed.
            onBeneficiaryIdChanged: item.revealed = false
            onItemKeyChanged: item.revealed = false

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 12
                    color: TavTheme.palette.goldTint
                    TavIcon {
                        anchors.centerIn: parent
                        name: item.icon
                        size: 20
                        color: TavTheme.palette.goldPale
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        objectName: "beneficiaryItemTitle"
                        Layout.fillWidth: true
                        text: item.title
                        textStyle: TavTheme.textTheme.body.semibold
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        visible: item.summary !== ""
                        text: item.summary
                        textStyle: TavTheme.textTheme.small
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.4
                        color: TavTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                RevealButton {
                    objectName: "beneficiaryItemAction"
                    Layout.alignment: Qt.AlignTop
                    label: item.actionLabel
                    revealed: item.revealed
                    onClicked: item.revealed = !item.revealed
                }
            }
            Rectangle {
                objectName: "beneficiaryItemPanel"
                visible: item.revealed
                Layout.fillWidth: true
                implicitHeight: panel.implicitHeight + 24
                radius: 12
                color: TavTheme.palette.card
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.3)
                ColumnLayout {
                    id: panel
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    spacing: 8
                    Text {
                        visible: item.walletSeed
                        Layout.fillWidth: true
                        text: L10n.tr.plural("demoDeathSequenceBeneficiaryViewPhraseTitle", 12).toUpperCase()
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.letterSpacing: L10n.rtl ? 0 : 1.6
                        color: TavTheme.palette.gold
                    }
                    Rectangle {
                        visible: item.walletSeed
                        Layout.fillWidth: true
                        implicitHeight: phrase.implicitHeight + 24
                        radius: 8
                        color: TavTheme.palette.surfaceRaised
                        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.3)
                        Text {
                            id: phrase
                            objectName: "beneficiaryRecoveryPhrase"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.margins: 12
                            // The words read left to right in every language.
                            LayoutMirroring.enabled: false
                            text: portal.recoveryPhrase
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            font.family: "monospace"
                            font.pixelSize: 13
                            font.letterSpacing: 0.5
                            lineHeight: 1.5
                            color: TavTheme.palette.goldPale
                        }
                    }
                    TavLabel {
                        visible: item.walletSeed
                        Layout.fillWidth: true
                        text: L10n.tr.plural("demoDeathSequenceBeneficiaryViewPhraseWarning", 12)
                        textStyle: TavTheme.textTheme.caption
                        font.italic: true
                        color: TavTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        objectName: "beneficiaryItemContent"
                        visible: !item.walletSeed
                        Layout.fillWidth: true
                        text: item.excerpt
                        textStyle: TavTheme.textTheme.note
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.5
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }
    }

    Repeater {
        objectName: "beneficiaryEntries"
        model: portal.screen === "delivered" ? portal.entries : null
        DsCard {
            id: entry
            required property string entryId
            required property string beneficiaryId
            required property string title
            required property string category
            required property string icon
            required property var fields
            property bool revealed: false
            objectName: "beneficiaryEntry_" + entry.entryId
            borderColor: TavTheme.alpha(TavTheme.palette.gold, 0.3)
            spacing: 12
            onBeneficiaryIdChanged: entry.revealed = false
            onEntryIdChanged: entry.revealed = false

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 12
                    color: TavTheme.palette.goldTint
                    TavIcon {
                        objectName: "beneficiaryEntryIcon"
                        anchors.centerIn: parent
                        name: entry.icon
                        size: 20
                        color: TavTheme.palette.goldPale
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        objectName: "beneficiaryEntryTitle"
                        Layout.fillWidth: true
                        text: entry.title
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.body.semibold
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        objectName: "beneficiaryEntryCategory"
                        Layout.fillWidth: true
                        text: entry.category
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.small
                        color: TavTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                RevealButton {
                    objectName: "beneficiaryEntryAction"
                    Layout.alignment: Qt.AlignTop
                    label: L10n.tr.demoDeathSequenceBeneficiaryViewOpen
                    revealed: entry.revealed
                    onClicked: entry.revealed = !entry.revealed
                }
            }
            Rectangle {
                objectName: "beneficiaryEntryPanel"
                visible: entry.revealed
                Layout.fillWidth: true
                implicitHeight: fieldColumn.implicitHeight + 24
                radius: 12
                color: TavTheme.palette.card
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.3)
                ColumnLayout {
                    id: fieldColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    spacing: 8
                    Repeater {
                        model: entry.fields
                        ColumnLayout {
                            id: field
                            required property var modelData
                            objectName: "beneficiaryEntryField"
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                objectName: "beneficiaryEntryFieldLabel"
                                Layout.fillWidth: true
                                text: String(field.modelData.label).toUpperCase()
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                font.letterSpacing: L10n.rtl ? 0 : 1.4
                                color: TavTheme.palette.gold
                            }
                            TavLabel {
                                objectName: "beneficiaryEntryFieldValue"
                                Layout.fillWidth: true
                                text: String(field.modelData.value)
                                textFormat: Text.PlainText
                                textStyle: TavTheme.textTheme.note
                                lineHeightMode: Text.ProportionalHeight
                                lineHeight: 1.5
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }
        }
    }

    DsCard {
        objectName: "beneficiaryClosingCard"
        visible: portal.screen === "delivered"
        borderWidth: 2
        borderColor: TavTheme.palette.gold
        gradient: DsKit.diagonal([TavTheme.palette.surfaceRaised, TavTheme.alpha(TavTheme.palette.goldTint, 0.3)],
                                 L10n.rtl)
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 40
                implicitHeight: 40
                radius: 12
                color: TavTheme.palette.gold
                TavIcon {
                    anchors.centerIn: parent
                    name: "visibility_off"
                    size: 20
                    color: Qt.rgba(0, 0, 0, 0.87)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.demoDeathSequenceBeneficiaryViewClosingTitle
                    textStyle: TavTheme.textTheme.lead.bold
                    color: TavTheme.palette.goldPale
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.demoDeathSequenceBeneficiaryViewClosingBody
                    textStyle: TavTheme.textTheme.note.relaxed
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.demoDeathSequenceBeneficiaryViewClosingNote
                    textStyle: TavTheme.textTheme.caption
                    font.italic: true
                    color: TavTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    // The open and close button of a card: the label on gold until open,
    // then "Hide".
    component RevealButton: TavButtonBase {
        id: reveal
        property string label
        property bool revealed: false
        text: reveal.revealed ? L10n.tr.demoDeathSequenceBeneficiaryViewHide : reveal.label
        leftPadding: 14
        rightPadding: 14
        topPadding: 6
        bottomPadding: 6
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        background: Rectangle {
            objectName: "revealButtonFace"
            radius: height / 2
            color: reveal.revealed ? TavTheme.palette.card : TavTheme.palette.goldTint
            border.color: reveal.revealed ? TavTheme.palette.borderSubtle : TavTheme.alpha(TavTheme.palette.gold, 0.4)
            TavRipple {
                control: reveal
                anchors.fill: parent
                clipRadius: height / 2
            }
        }
        contentItem: TavLabel {
            text: reveal.text
            textStyle: TavTheme.textTheme.small.semibold
            color: reveal.revealed ? TavTheme.palette.textSecondary : TavTheme.palette.goldPale
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
