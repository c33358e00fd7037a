import QtQuick
import Testavia.Design
import Testavia.Features.SecurityEducation
import Testavia.L10n

// A fully rounded pill in the look of its tone, its text in capitals.
Rectangle {
    id: pill
    objectName: "proofPill"
    required property int tone
    required property string text

    readonly property var look: ProofLooks.pill(pill.tone, TavTheme.palette)

    implicitWidth: label.implicitWidth + 18
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: pill.look.fill
    border.width: 1
    border.color: pill.look.border

    Text {
        id: label
        objectName: "proofPillText"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: pill.text.toUpperCase()
        font.family: TavTheme.monoFamily
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: L10n.rtl ? 0 : 1.4
        color: pill.look.text
    }
}
