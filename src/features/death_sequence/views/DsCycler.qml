pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.DeathSequence
import Testavia.L10n

// A person stepper: the label, then previous, one dot per person and next.
// It holds no index of its own: `picked` asks the caller to show another
// person, and the arrows wrap round at both ends.
DsCard {
    id: cycler
    property string label
    property int count: 1
    property int index: 0
    property string previousTooltip
    property string nextTooltip
    signal picked(int index)

    borderWidth: 1
    insets: 12

    Text {
        Layout.alignment: Qt.AlignHCenter
        text: cycler.label.toUpperCase()
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.letterSpacing: L10n.rtl ? 0 : 1.8
        color: TavTheme.palette.textSecondary
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 0
        TavIconButton {
            objectName: "dsCyclerPrevious"
            iconName: L10n.backChevron
            iconSize: 16
            tooltip: cycler.previousTooltip
            onClicked: cycler.picked(DsKit.cyclerPrevious(cycler.index, cycler.count))
        }
        Repeater {
            model: cycler.count
            TavButtonBase {
                id: dot
                required property int index
                readonly property bool current: dot.index === cycler.index
                objectName: "dsCyclerDot_" + dot.index
                implicitWidth: 16
                implicitHeight: 16
                text: String(dot.index + 1)
                Accessible.name: String(dot.index + 1) + " / " + cycler.count
                background: Item {
                    Rectangle {
                        objectName: "dsCyclerHalo"
                        visible: dot.current
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        radius: 8
                        color: TavTheme.alpha(TavTheme.palette.gold, 0.25)
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        radius: 5
                        color: dot.current ? TavTheme.palette.gold : TavTheme.palette.borderSubtle
                    }
                }
                contentItem: Item {}
                onClicked: cycler.picked(dot.index)
            }
        }
        TavIconButton {
            objectName: "dsCyclerNext"
            iconName: L10n.forwardChevron
            iconSize: 16
            tooltip: cycler.nextTooltip
            onClicked: cycler.picked(DsKit.cyclerNext(cycler.index, cycler.count))
        }
    }
}
