pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Auth
import Testavia.L10n
import Testavia.Navigation

// Lets a person who is both an owner and a beneficiary choose which side of
// the application to enter: the vault or the beneficiary inbox. The choice is
// stored before the page moves on, and only a page still shown moves on.
Item {
    id: screen
    objectName: "accountPickerScreen"

    required property string locale
    required property PageScopes scopes
    // The two tiles stand side by side from this window width on.
    readonly property bool wide: width >= 640

    AccountPicker {
        id: picker
        objectName: "accountPicker"
        scopes: screen.scopes
        page: screen
        onNavigate: path => Navigator.open(path)
    }

    Rectangle {
        anchors.fill: parent
        color: TavTheme.palette.background
    }
    TavGradientRect {
        objectName: "accountPickerBackground"
        anchors.fill: parent
        gradient: TavTheme.bodyGradient(L10n.rtl)
    }

    // At most 576 wide with 24 on each side; 48 above and below.
    TavScrollPage {
        id: scroller
        maxContentWidth: 528
        topMargin: 48
        bottomMargin: 48
        centerVertically: true

        Item {
            id: card
            objectName: "accountPickerCard"
            Layout.fillWidth: true
            implicitHeight: content.implicitHeight + 64

            TavShadow {
                anchors.fill: parent
                anchors.margins: -extent
                radius: 26
                restShadows: [
                    { color: TavTheme.alpha(TavTheme.palette.shade, 0.10), x: 0, y: 1, blur: 2, spread: 0 },
                    { color: TavTheme.alpha(TavTheme.palette.shade, 0.35), x: 0, y: 8, blur: 24, spread: -10 },
                    { color: TavTheme.alpha(TavTheme.palette.shade, 0.30), x: 0, y: 24, blur: 48, spread: -24 }
                ]
            }
            Rectangle {
                anchors.fill: parent
                radius: 26
                color: TavTheme.palette.card
                border.width: 1
                border.color: TavTheme.palette.border
            }

            ColumnLayout {
                id: content
                x: 32
                y: 32
                width: card.width - 64
                spacing: 0

                TavEyebrow {
                    objectName: "accountPickerEyebrow"
                    Layout.fillWidth: true
                    text: L10n.tr.accountPickerEyebrow.toUpperCase()
                }
                TavLabel {
                    objectName: "accountPickerTitle"
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    text: L10n.tr.accountPickerTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.banner.semibold
                    color: TavTheme.palette.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TavLabel {
                    objectName: "accountPickerBody"
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    text: L10n.tr.accountPickerBody
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.lead
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 15 * 1.5
                    color: TavTheme.palette.textSecondary
                }

                GridLayout {
                    id: tiles
                    objectName: "accountPickerTiles"
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    columns: screen.wide ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 12

                    SideTile {
                        objectName: "accountPickerOwner"
                        iconName: "account_balance"
                        title: L10n.tr.accountPickerOwnerTitle
                        body: L10n.tr.accountPickerOwnerBody
                        onClicked: picker.pick("owner")
                    }
                    SideTile {
                        objectName: "accountPickerInbox"
                        iconName: "inbox"
                        title: L10n.tr.accountPickerInboxTitle
                        body: L10n.tr.accountPickerInboxBody
                        onClicked: picker.pick("beneficiary")
                    }
                }
            }
        }
    }

    // A side to choose: a rounded box that answers taps over its whole surface,
    // with an icon badge, a title and a line of text.
    component SideTile: TavButtonBase {
        id: tile

        property string iconName
        property string title
        property string body

        Layout.fillWidth: true
        Layout.fillHeight: true
        // Equal widths side by side, whatever the texts.
        Layout.preferredWidth: tiles.columns > 1 ? (tiles.width - tiles.columnSpacing) / 2 : tiles.width
        padding: 18
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        focusRadius: 18
        focusOffset: 2
        text: title
        Accessible.name: title
        Accessible.description: body

        background: Rectangle {
            radius: 18
            color: tile.hovered ? TavTheme.palette.goldTint : TavTheme.palette.surface
            border.width: 1
            border.color: tile.hovered || tile.visualFocus ? TavTheme.palette.borderActive : TavTheme.palette.borderSubtle
        }
        contentItem: ColumnLayout {
            spacing: 0

            Rectangle {
                width: 40
                height: 40
                radius: 12
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.3)
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40

                TavIcon {
                    anchors.centerIn: parent
                    name: tile.iconName
                    size: 22
                    color: TavTheme.palette.gold
                }
            }
            TavLabel {
                Layout.fillWidth: true
                Layout.topMargin: 14
                text: tile.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.subtitle.semibold
                color: TavTheme.palette.text
            }
            TavLabel {
                objectName: "sideTileBody"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: tile.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.body
                lineHeightMode: Text.FixedHeight
                lineHeight: 14 * 1.45
                color: TavTheme.palette.textSecondary
            }
            Item { Layout.fillHeight: true }
        }
    }
}
