import QtQuick
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n

// A panel of teaching text: a title in capitals over the body. A warning is
// drawn amber, else a positive note green, else neutral.
Rectangle {
    id: section
    objectName: "eduSection"
    property string title
    property string body
    property bool positive: false
    property bool warning: false

    readonly property string tone: OnboardingViews.eduTone(positive, warning)
    readonly property color signalColor: tone === "warning" ? "#FBBF24" : TavTheme.palette.success

    implicitWidth: 240
    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: tone === "neutral" ? TavTheme.palette.surfaceRaised : TavTheme.alpha(signalColor, 0.05)
    border.width: 1
    border.color: tone === "neutral" ? TavTheme.palette.border : TavTheme.alpha(signalColor, 0.2)

    Column {
        id: column
        x: 16
        y: 16
        width: section.width - 32
        spacing: 4
        TavLabel {
            objectName: "eduSectionTitle"
            width: parent.width
            text: OnboardingViews.upper(section.title)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.small.semibold
            font.letterSpacing: L10n.rtl ? 0 : 0.72
            color: section.tone === "neutral" ? TavTheme.palette.goldSecondary : section.signalColor
        }
        TavLabel {
            objectName: "eduSectionBody"
            width: parent.width
            text: section.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body
            lineHeight: 1.5
            color: TavTheme.palette.textSecondary
        }
    }
}
