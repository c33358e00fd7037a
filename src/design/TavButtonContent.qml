import QtQuick
import QtQuick.Layouts

// The inside of the shared buttons: an optional icon, a gap and a one-line
// label; with iconAtEnd the icon follows the label (on its left in a mirrored
// layout). A label wider than the button first takes a smaller size, down to
// three quarters of its own (no less than 11); only what still does not fit
// is cut with an ellipsis.
Item {
    id: content
    property string iconName
    property real iconSize: 18
    property color iconColor
    property real gap: 8
    property string label
    property real labelSize: 15
    property int labelWeight: Font.DemiBold
    property real letterSpacing: 0
    property color labelColor
    property bool iconAtEnd: false

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, content.width)
        spacing: content.gap
        layoutDirection: content.iconAtEnd ? Qt.RightToLeft : Qt.LeftToRight

        TavIcon {
            visible: content.iconName !== ""
            name: content.iconName
            size: content.iconSize
            color: content.iconColor
            Layout.preferredWidth: content.iconSize
            Layout.preferredHeight: content.iconSize
        }
        Text {
            objectName: "buttonLabel"
            Layout.fillWidth: true
            text: content.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // Fitted only while the row gives the label less than its own
            // width: fitting lays the text out once for each size it tries,
            // and a label being built has no width yet, which would have it
            // try every size down to the smallest before the width comes.
            fontSizeMode: width > 0 && width < implicitWidth ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: Math.min(content.labelSize, Math.max(11, Math.floor(content.labelSize * 0.75)))
            font.pixelSize: content.labelSize
            font.weight: content.labelWeight
            font.letterSpacing: content.letterSpacing
            color: content.labelColor
        }
    }
}
