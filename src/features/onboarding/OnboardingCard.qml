import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// The card of the onboarding pages: radius 28, card fill, border, a soft
// layered shadow and 32 of inner spacing around its one child, which takes
// the card's inner width.
T.Pane {
    id: card
    objectName: "onboardingCard"
    readonly property Item body: contentChildren.length > 0 ? contentChildren[0] : null
    Binding {
        target: card.body
        property: "width"
        value: card.availableWidth
        when: card.body !== null
    }

    readonly property var shadows: [
        { color: TavTheme.alpha(TavTheme.palette.shade, 0.10), x: 0, y: 1, blur: 2, spread: 0 },
        { color: TavTheme.alpha(TavTheme.palette.shade, 0.30), x: 0, y: 12, blur: 32, spread: -12 }
    ]

    padding: 32
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Pane

    background: Item {
        TavShadow {
            anchors.fill: parent
            anchors.margins: -extent
            radius: 28
            restShadows: card.shadows
            liftedShadows: card.shadows
        }
        TavCardFace {
            anchors.fill: parent
            radius: 28
            fill: TavTheme.palette.card
            borderColor: TavTheme.palette.border
            sheen: true
        }
    }
}
