// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n
import Testavia.Shell

// The chip of the owner notifications not yet seen; a click opens the
// recipients page, where the shell counts them all as seen and the chip hides
// until a new one arrives.
Item {
    id: mount
    objectName: "beneficiaryChipMount"
    readonly property int count: Shell.beneficiaryUpdates
    readonly property bool showsLabel: Shell.chipShowsLabel(Window.width)

    visible: count > 0
    implicitWidth: visible && chipLoader.item ? (chipLoader.item as Item).implicitWidth : 0
    implicitHeight: chipLoader.item ? (chipLoader.item as Item).implicitHeight : 0

    // Built with the first update to show, and kept from then on.
    Loader {
        id: chipLoader
        anchors.verticalCenter: parent.verticalCenter
        active: mount.count > 0 || item !== null
        sourceComponent: chipComponent
    }
    Component {
        id: chipComponent
        TavButtonBase {
            id: chip
            objectName: "beneficiaryChip"
            leftPadding: 10
            rightPadding: 10
            topPadding: 4
            bottomPadding: 4
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            focusOffset: 2
            text: Shell.chipTooltip(L10n.tr, mount.count)
            onClicked: Shell.open("shellNavBeneficiaries")

            background: Rectangle {
                radius: height / 2
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
            }
            contentItem: RowLayout {
                spacing: 6
                TavIcon {
                    name: "group"
                    size: 12
                    color: TavTheme.palette.gold
                }
                Rectangle {
                    radius: height / 2
                    color: TavTheme.alpha(TavTheme.palette.gold, 0.2)
                    implicitWidth: countText.implicitWidth + 12
                    implicitHeight: countText.implicitHeight + 2
                    TavLabel {
                        id: countText
                        objectName: "beneficiaryChipCount"
                        anchors.centerIn: parent
                        text: mount.count
                        textStyle: TavTheme.textTheme.micro.semibold
                        color: TavTheme.palette.gold
                    }
                }
                TavLabel {
                    objectName: "beneficiaryChipLabel"
                    visible: mount.showsLabel
                    text: Shell.chipLabel(L10n.tr, mount.count).toUpperCase()
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.micro.semibold
                    font.letterSpacing: L10n.rtl ? 0 : 1.4
                    color: TavTheme.palette.gold
                }
            }
            TavToolTipOnDemand {
                control: chip
                text: chip.text
                shown: chip.hovered || chip.visualFocus
            }
        }
    }
}
