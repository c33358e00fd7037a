import QtQuick
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n

// The name of a field, in capitals, 6 above the field it names.
Text {
    property string label

    text: OnboardingViews.upper(label)
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    font.pixelSize: 11
    font.weight: Font.Medium
    // Tracking pulls joined scripts apart.
    font.letterSpacing: L10n.rtl ? 0 : 1.54
    color: TavTheme.alpha(TavTheme.palette.goldSecondary, 0.8)
    bottomPadding: 6
    wrapMode: Text.Wrap
}
