import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The portals' card: as wide as its column, corner radius 16, a border all
// round (the subtle border unless given) and a fill: the gradient when one is
// given, else the colour, else the raised surface. Its children stack in a
// column inside the inner margin.
Item {
    id: card
    property color borderColor: TavTheme.palette.borderSubtle
    property real borderWidth: 1
    property color color: TavTheme.palette.surfaceRaised
    // A TavGradient (DsKit.diagonal), or null for a plain fill.
    property var gradient: null
    property real insets: 20
    property real spacing: 0
    default property alias content: body.data
    readonly property bool gradientShown: card.gradient !== null && card.gradient !== undefined

    Layout.fillWidth: true
    implicitWidth: body.implicitWidth + 2 * insets
    implicitHeight: body.implicitHeight + 2 * insets

    // Drawn only while a gradient is given.
    TavGradientRect {
        objectName: "dsCardGradient"
        anchors.fill: parent
        visible: card.gradientShown
        radius: 16
        gradient: card.gradientShown ? card.gradient : TavTheme.goldGradient
    }
    Rectangle {
        objectName: "dsCardFace"
        anchors.fill: parent
        radius: 16
        color: card.gradientShown ? "transparent" : card.color
        border.width: card.borderWidth
        border.color: card.borderColor
    }
    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: card.insets
        spacing: card.spacing
    }
}
