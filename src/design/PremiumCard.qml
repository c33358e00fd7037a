import QtQuick
import QtQuick.Templates as T
import Testavia.Design

// The application's card: radius 28, layered shadow, an optional gold line on
// the top edge and gold strip down the left edge. A clickable card lifts 2 px
// on hover and press (not while motion is reduced), takes the keyboard's focus
// and, on a tap, Return, Enter or Space, emits clicked().
T.Pane {
    id: card
    property bool clickable: false
    property bool goldTopEdge: false
    property bool accentStrip: false
    signal clicked()

    readonly property bool interactive: clickable
    readonly property bool pressed: tap.pressed
    readonly property bool lifted: interactive && (hovered || pressed) && !TavTheme.reduceMotion
    property real liftProgress: lifted ? 1 : 0
    Behavior on liftProgress {
        NumberAnimation { duration: TavTheme.duration(240); easing.type: Easing.OutCubic }
    }

    // The content spans the card's inner width, as a card's child does.
    readonly property Item body: contentChildren.length > 0 ? contentChildren[0] : null
    Binding {
        target: card.body
        property: "width"
        value: card.availableWidth
        when: card.body !== null
    }

    padding: 24
    hoverEnabled: interactive
    focusPolicy: interactive ? Qt.StrongFocus : Qt.NoFocus
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    transform: Translate { y: -2 * card.liftProgress }
    Accessible.role: interactive ? Accessible.Button : Accessible.Pane

    Keys.onPressed: event => {
        if (card.interactive && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)) {
            card.activate();
            event.accepted = true;
        }
    }

    function activate() {
        card.clicked();
    }

    TapHandler {
        id: tap
        enabled: card.interactive
        onTapped: card.activate()
    }
    HoverHandler {
        enabled: card.interactive
        cursorShape: Qt.PointingHandCursor
    }

    background: Item {
        TavShadow {
            objectName: "premiumCardShadow"
            anchors.fill: parent
            anchors.margins: -extent
            radius: 28
            progress: card.liftProgress
            restShadows: [
                { color: TavTheme.alpha(TavTheme.palette.shade, 0.10), x: 0, y: 1, blur: 2, spread: 0 },
                { color: TavTheme.alpha(TavTheme.palette.shade, 0.35), x: 0, y: 8, blur: 24, spread: -10 },
                { color: TavTheme.alpha(TavTheme.palette.shade, 0.30), x: 0, y: 24, blur: 48, spread: -24 }
            ]
            liftedShadows: [
                { color: TavTheme.alpha(TavTheme.palette.shade, 0.12), x: 0, y: 1, blur: 2, spread: 0 },
                { color: TavTheme.alpha(TavTheme.palette.shade, 0.45), x: 0, y: 16, blur: 32, spread: -10 },
                { color: TavTheme.alpha(TavTheme.palette.shade, 0.40), x: 0, y: 32, blur: 60, spread: -28 }
            ]
        }
        TavCardFace {
            objectName: "premiumCardFace"
            anchors.fill: parent
            radius: 28
            fill: TavTheme.palette.card
            borderColor: card.liftProgress > 0.5 ? TavTheme.palette.borderActive : TavTheme.palette.border
            sheen: true
            topEdgeColor: card.goldTopEdge ? TavTheme.alpha(TavTheme.palette.gold, 0.28) : "transparent"
            accentStrip: card.accentStrip
            accentGradient: TavTheme.goldGradient
        }
        TavFocusRing {
            control: card
            controlRadius: 28
        }
    }
}
