pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Help
import Testavia.L10n
import Testavia.Navigation

// The help page: six questions that open and close in place, any number at
// once, a card leading to the glossary and a button leading to support.
Item {
    id: screen
    objectName: "helpScreen"
    // The language of the page; the router puts it in front of every path.
    required property string locale

    HelpFaqModel {
        id: faq
    }

    TavScrollPage {
        objectName: "helpScroll"
        columnObjectName: "helpBody"
        // The column and its margins together stay 768 wide: 24 at each side
        // plus half the width beyond 768.
        maxContentWidth: 720
        spacing: 16

        HelpPageHeader {
            Layout.bottomMargin: 8
            icon: "help_outline"
            title: L10n.tr.helpPageTitle
            intro: L10n.tr.helpPageIntro
        }
        Repeater {
            model: faq.questions
            delegate: FaqCard {
                Layout.fillWidth: true
                onClicked: faq.toggle(index)
            }
        }
        GlossaryCard {
            Layout.fillWidth: true
            Layout.topMargin: 8
            onClicked: Navigator.replace(Routes.glossary())
        }
        ContactSupportButton {
            Layout.fillWidth: true
            onClicked: Navigator.replace(Routes.contactSupport())
        }
    }

    // A question; a tap anywhere on it shows or hides its answer.
    component FaqCard: TavButtonBase {
        id: card
        required property int index
        required property string questionKey
        required property string answerKey
        required property bool expanded

        objectName: "helpFaq" + index
        focusRadius: 16
        implicitHeight: faqColumn.implicitHeight + 32
        text: L10n.tr[questionKey]
        Accessible.description: expanded ? L10n.tr[answerKey] : ""

        background: Rectangle {
            radius: 16
            color: TavTheme.palette.card
            border.width: 1
            border.color: card.hovered ? TavTheme.palette.borderActive : TavTheme.palette.border
        }
        contentItem: Item {
            Column {
                id: faqColumn
                x: 20
                y: 16
                width: card.width - 40
                spacing: 10
                RowLayout {
                    width: parent.width
                    spacing: 12
                    TavLabel {
                        objectName: "helpFaqQuestion"
                        Layout.fillWidth: true
                        text: L10n.tr[card.questionKey]
                        horizontalAlignment: Text.AlignLeft
                        color: TavTheme.palette.text
                        textStyle: TavTheme.textTheme.body.bold
                        wrapMode: Text.WordWrap
                    }
                    TavIcon {
                        objectName: "helpFaqChevron"
                        Layout.alignment: Qt.AlignTop
                        name: card.expanded ? "expand_less" : "expand_more"
                        size: 22
                        color: TavTheme.palette.gold
                    }
                }
                TavLabel {
                    objectName: "helpFaqAnswer"
                    visible: card.expanded
                    width: parent.width
                    text: L10n.tr[card.answerKey]
                    horizontalAlignment: Text.AlignLeft
                    color: TavTheme.palette.textSecondary
                    textStyle: TavTheme.textTheme.note.relaxed
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    // The way to the glossary: its border turns gold while the pointer is over it.
    component GlossaryCard: TavButtonBase {
        id: glossary
        objectName: "helpGlossaryCard"
        focusRadius: 16
        implicitHeight: glossaryRow.implicitHeight + 40
        text: L10n.tr.helpGlossaryCardTitle
        Accessible.description: L10n.tr.helpGlossaryCardText

        background: Rectangle {
            objectName: "helpGlossaryCardFace"
            radius: 16
            color: TavTheme.palette.card
            border.width: 1
            border.color: glossary.hovered ? TavTheme.palette.gold : TavTheme.palette.borderSubtle
            Behavior on border.color {
                ColorAnimation { duration: TavTheme.duration(160) }
            }
        }
        contentItem: Item {
            RowLayout {
                id: glossaryRow
                x: 20
                width: glossary.width - 40
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                TavIcon {
                    name: "menu_book"
                    size: 24
                    color: TavTheme.palette.gold
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.helpGlossaryCardTitle
                        horizontalAlignment: Text.AlignLeft
                        color: TavTheme.palette.text
                        textStyle: TavTheme.textTheme.body.semibold
                        wrapMode: Text.WordWrap
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.helpGlossaryCardText
                        horizontalAlignment: Text.AlignLeft
                        color: TavTheme.palette.textSecondary
                        textStyle: TavTheme.textTheme.small
                        wrapMode: Text.WordWrap
                    }
                }
                TavIcon {
                    name: L10n.rtl ? "chevron_left" : "chevron_right"
                    size: 22
                    color: TavTheme.palette.textSecondary
                }
            }
        }
    }

    // The way to the contact-support page, across the column.
    component ContactSupportButton: TavButtonBase {
        id: contact
        objectName: "helpContactSupport"
        focusRadius: 14
        implicitHeight: DesignRules.buttonHeight
        text: L10n.tr.helpContactSupport

        background: Rectangle {
            radius: 14
            color: contact.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.16) : TavTheme.palette.goldTint
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 8
                TavIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "mail_outline"
                    size: 20
                    color: TavTheme.palette.gold
                }
                TavLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.tr.helpContactSupport
                    color: TavTheme.palette.gold
                    textStyle: TavTheme.textTheme.body.semibold
                }
            }
        }
    }
}
