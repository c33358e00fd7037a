/*
 * Keeps the fixed slide table of the welcome tour and moves an index through it. The icon and text
 * getters read the table at that index, so one indexChanged() refreshes them all.
 */
#include "features/onboarding/onboarding_carousel.h"

namespace tav {

const std::array<CarouselSlide, 8>& carouselSlides()
{
    static constexpr std::array<CarouselSlide, 8> slides{{
        {"shield", "onboardingCarouselSlide1Title", "onboardingCarouselSlide1Body"},
        {"person", "onboardingCarouselSlide2Title", "onboardingCarouselSlide2Body"},
        {"group", "onboardingCarouselSlide3Title", "onboardingCarouselSlide3Body"},
        {"account_balance_wallet", "onboardingCarouselSlide4Title", "onboardingCarouselSlide4Body"},
        {"home", "onboardingCarouselSlide5Title", "onboardingCarouselSlide5Body"},
        {"description", "onboardingCarouselSlide6Title", "onboardingCarouselSlide6Body"},
        {"favorite_border", "onboardingCarouselSlide7Title", "onboardingCarouselSlide7Body"},
        {"lock", "onboardingCarouselSlide8Title", "onboardingCarouselSlide8Body"},
    }};
    return slides;
}

OnboardingCarouselState::OnboardingCarouselState(QObject* parent) : QObject(parent) {}

QString OnboardingCarouselState::icon() const { return QString::fromLatin1(slide().icon); }
QString OnboardingCarouselState::titleKey() const { return QString::fromLatin1(slide().titleKey); }
QString OnboardingCarouselState::bodyKey() const { return QString::fromLatin1(slide().bodyKey); }

void OnboardingCarouselState::next()
{
    if (last()) {
        // The index stays on the last slide, so a further next() emits finished() again.
        Q_EMIT finished();
        return;
    }
    ++m_index;
    Q_EMIT indexChanged();
}

void OnboardingCarouselState::show(int index)
{
    // With eight slides, 0 to 7 pass; the current index is left out too, so that no change is
    // announced without one.
    if (index < 0 || index >= count() || index == m_index)
        return;
    // Set before the signal, because listeners read the new slide through the getters.
    m_index = index;
    Q_EMIT indexChanged();
}

} // namespace tav
