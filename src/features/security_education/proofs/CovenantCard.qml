import QtQuick
import Testavia.Design
import Testavia.L10n

// One promise of the covenant as a card that turns over: the promise on its
// front, the primitive behind it on its back with a pill to the chapter that
// shows it. The whole card is a toggle button (checked while the back
// shows); a tap asks for turn(key). The pill asks for openChapter(slug) and
// leaves the card as it is.
TavButtonBase {
    id: card
    required property string key
    required property string iconName
    required property string numberText
    required property string slug
    required property bool flipped
    required property string frontTitle
    required property string frontText
    required property string backTitle
    required property string backText
    required property string accessibleLabel
    required property string linkText

    signal turn(string key)
    signal openChapter(string slug)

    readonly property var pal: TavTheme.palette

    objectName: "covenantCard-" + card.key
    padding: 18
    implicitHeight: Math.max(200, (card.flipped ? back.implicitHeight : front.implicitHeight) + topPadding + bottomPadding)
    focusRadius: 2
    text: card.accessibleLabel
    Accessible.name: card.accessibleLabel
    Accessible.checkable: true
    Accessible.checked: card.flipped
    onClicked: card.turn(card.key)

    background: Rectangle {
        objectName: "covenantCardFace"
        radius: 2
        color: card.flipped ? card.pal.goldTint : card.pal.surfaceRaised
        border.width: 1
        border.color: card.flipped ? TavTheme.alpha(card.pal.gold, 0.4) : card.pal.border
        Behavior on color {
            ColorAnimation { duration: TavTheme.duration(200) }
        }
        Behavior on border.color {
            ColorAnimation { duration: TavTheme.duration(200) }
        }
    }

    contentItem: Item {
        // The front: the promise in plain words.
        Column {
            id: front
            objectName: "covenantCardFront"
            width: parent.width
            visible: !card.flipped
            spacing: 10
            Item {
                width: parent.width
                height: Math.max(promiseLabel.implicitHeight, 14)
                TavIcon {
                    id: frontIcon
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.iconName
                    size: 13
                    color: card.pal.goldSecondary
                }
                Text {
                    id: promiseLabel
                    anchors.left: frontIcon.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: L10n.tr.securityEducationCovenantPromise.toUpperCase()
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 10
                    font.letterSpacing: L10n.rtl ? 0 : 2.0
                    color: card.pal.textMuted
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: card.numberText
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 10
                    font.letterSpacing: 1.8
                    color: card.pal.textMuted
                }
            }
            Text {
                objectName: "covenantCardFrontTitle"
                width: parent.width
                textFormat: Text.PlainText
                text: card.frontTitle
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: TavTheme.serifFamily
                font.italic: true
                font.pixelSize: 16
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.3
                color: card.pal.text
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: card.frontText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 12
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.55
                color: card.pal.textSecondary
            }
            // A caption; the card itself is the control.
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: L10n.tr.securityEducationCovenantViewProof.toUpperCase()
                horizontalAlignment: Text.AlignLeft
                font.family: TavTheme.monoFamily
                font.pixelSize: 10
                font.letterSpacing: L10n.rtl ? 0 : 2.0
                color: card.pal.goldSecondary
            }
        }

        // The back: the primitive and the chapter that shows it.
        Column {
            id: back
            objectName: "covenantCardBack"
            width: parent.width
            visible: card.flipped
            spacing: 10
            Item {
                width: parent.width
                height: primitiveLabel.implicitHeight
                Text {
                    id: primitiveLabel
                    anchors.left: parent.left
                    anchors.right: backNumber.left
                    anchors.rightMargin: 8
                    textFormat: Text.PlainText
                    text: L10n.tr.securityEducationCovenantPrimitive.toUpperCase()
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 10
                    font.letterSpacing: L10n.rtl ? 0 : 2.0
                    color: card.pal.goldSecondary
                }
                Text {
                    id: backNumber
                    anchors.right: parent.right
                    textFormat: Text.PlainText
                    text: card.numberText
                    font.family: TavTheme.monoFamily
                    font.pixelSize: 10
                    font.letterSpacing: 1.8
                    color: card.pal.goldSecondary
                }
            }
            Text {
                objectName: "covenantCardBackTitle"
                width: parent.width
                textFormat: Text.PlainText
                text: card.backTitle
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: TavTheme.serifFamily
                font.pixelSize: 16
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.3
                color: card.pal.text
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: card.backText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: TavTheme.monoFamily
                font.pixelSize: 11
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.55
                color: card.pal.textSecondary
            }
            TavButtonBase {
                id: link
                objectName: "covenantCardLink-" + card.key
                width: Math.min(parent.width, implicitWidth)
                leftPadding: 14
                rightPadding: 12
                // From the label's own width: the row's is clamped by the pill's.
                implicitWidth: linkText.implicitWidth + linkRow.spacing + linkIcon.width + leftPadding + rightPadding
                implicitHeight: 32
                text: card.linkText
                onClicked: card.openChapter(card.slug)
                background: Rectangle {
                    radius: height / 2
                    color: link.hovered ? card.pal.goldTint : TavTheme.alpha(card.pal.background, 0.4)
                    border.width: 1
                    border.color: TavTheme.alpha(card.pal.gold, 0.5)
                }
                contentItem: Item {
                    Row {
                        id: linkRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            id: linkText
                            objectName: "covenantCardLinkText"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, Math.max(0, link.availableWidth - linkIcon.width - linkRow.spacing))
                            textFormat: Text.PlainText
                            text: card.linkText.toUpperCase()
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: TavTheme.monoFamily
                            font.pixelSize: 10
                            font.letterSpacing: L10n.rtl ? 0 : 1.8
                            color: card.pal.goldSecondary
                        }
                        TavIcon {
                            id: linkIcon
                            anchors.verticalCenter: parent.verticalCenter
                            name: L10n.forwardIcon
                            size: 14
                            color: card.pal.goldSecondary
                        }
                    }
                }
            }
        }
    }
}
