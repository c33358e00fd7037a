/*
 * Picks the tones of progress segments and education panels and the logo's width, and hands the
 * tones to QML as strings.
 */
#include "features/onboarding/onboarding_views.h"

#include "l10n/locales.h"

namespace tav {

StepSegmentTone stepSegmentTone(int index, int currentStep)
{
    // With currentStep 2, indexes 0 and 1 are done, 2 is current and 3 is upcoming.
    if (index < currentStep)
        return StepSegmentTone::done;
    return index == currentStep ? StepSegmentTone::current : StepSegmentTone::upcoming;
}

EduTone eduTone(bool positive, bool warning)
{
    if (warning)
        return EduTone::warning;
    return positive ? EduTone::positive : EduTone::neutral;
}

int onboardingLogoWidth(qreal windowWidth) { return windowWidth >= 768 ? 280 : 220; }

QString OnboardingViews::segmentTone(int index, int currentStep) const
{
    switch (stepSegmentTone(index, currentStep)) {
    case StepSegmentTone::done: return QStringLiteral("done");
    case StepSegmentTone::current: return QStringLiteral("current");
    case StepSegmentTone::upcoming: break;
    }
    return QStringLiteral("upcoming");
}

QString OnboardingViews::eduTone(bool positive, bool warning) const
{
    // Qualified because the bare name would find this member function, which hides the free one.
    switch (tav::eduTone(positive, warning)) {
    case EduTone::warning: return QStringLiteral("warning");
    case EduTone::positive: return QStringLiteral("positive");
    case EduTone::neutral: break;
    }
    return QStringLiteral("neutral");
}

} // namespace tav
