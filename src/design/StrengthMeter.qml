pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n

// Four segments and a label telling how strong a passphrase is. It only
// informs; the screens that use it apply their own rules.
ColumnLayout {
    id: root
    property string passphrase
    readonly property int score: DesignRules.strengthScore(passphrase)
    readonly property color scoreColor: DesignRules.strengthColor(score)

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: 4
            Rectangle {
                required property int index
                objectName: "strengthSegment" + index
                Layout.fillWidth: true
                implicitHeight: 4
                radius: 2
                color: index <= root.score ? root.scoreColor : TavTheme.palette.border
            }
        }
    }
    Text {
        objectName: "strengthLabel"
        Layout.fillWidth: true
        text: L10n.tr[DesignRules.strengthLabelKey(root.score)]
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: TavTheme.palette.textMuted
        horizontalAlignment: Text.AlignLeft
    }
}
