import QtQuick
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n

// The name of a field, in capitals, 6 above the field it names; a long one
// wraps.
TavFieldLabel {
    property string label

    caption: label
    text: OnboardingViews.upper(label)
    // Tracking pulls joined scripts apart.
    font.letterSpacing: L10n.rtl ? 0 : 1.54
    elide: Text.ElideNone
    wrapMode: Text.Wrap
}
