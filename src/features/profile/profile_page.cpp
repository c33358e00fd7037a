/*
 * Turns the merged owner profile into the texts of the read-only profile page. Nothing is cached:
 * each getter reads the onboarding scope again through readyProfileInfo(), and changed() tells QML
 * when to ask. The helpers for readiness, blank texts and language names are free functions, and
 * the profile editor shares the first.
 */
#include "features/profile/profile_page.h"

#include "core/scope_registry.h"
#include "features/onboarding/onboarding_scope.h"
#include "l10n/locales.h"

namespace tav {

namespace {

std::optional<ProfileInfo> shown(const QPointer<OnboardingScope>& onboarding) { return readyProfileInfo(onboarding); }

} // namespace

std::optional<ProfileInfo> readyProfileInfo(OnboardingScope* onboarding)
{
    if (!onboarding)
        return std::nullopt;
    const AsyncValue<std::optional<ProfileInfo>>& info = onboarding->profileInfo();
    // A value that is reloading or has failed is refused even if hasValue() is true as well.
    if (info.isLoading() || info.hasError() || !info.hasValue())
        return std::nullopt;
    // The held value is itself optional, so the result can still be empty here.
    return info.value();
}

// Trimming serves the test only: "  " becomes "-", but " x " comes back with its blanks.
QString orDash(const QString& text) { return text.trimmed().isEmpty() ? QStringLiteral("-") : text; }

QString profileLanguageName(const QString& code)
{
    const SupportedLocale* locale = findLocale(code);
    return locale ? locale->nativeName : code;
}

ProfilePage::ProfilePage(QObject* parent) : QObject(parent) {}

void ProfilePage::componentComplete()
{
    if (ScopeRegistry* registry = registryOf(m_scopes, "profile"))
        attach(registry->get<OnboardingScope>());
}

void ProfilePage::attach(OnboardingScope& onboarding)
{
    if (m_onboarding)
        disconnect(m_onboarding, nullptr, this, nullptr);
    m_onboarding = &onboarding;
    connect(&onboarding, &OnboardingScope::profileInfoChanged, this, &ProfilePage::changed);
    // The scope signals later changes only, so the value already there is announced here.
    Q_EMIT changed();
}

bool ProfilePage::ready() const { return shown(m_onboarding).has_value(); }

QString ProfilePage::initials() const
{
    const std::optional<ProfileInfo> info = shown(m_onboarding);
    return info ? info->initials() : QString();
}

QString ProfilePage::fullName() const
{
    const std::optional<ProfileInfo> info = shown(m_onboarding);
    return info ? info->fullName : QString();
}

QString ProfilePage::email() const
{
    const std::optional<ProfileInfo> info = shown(m_onboarding);
    return info ? info->email : QString();
}

QString ProfilePage::phone() const
{
    const std::optional<ProfileInfo> info = shown(m_onboarding);
    // "" means no ready profile, "-" a profile without a phone number.
    return info ? orDash(info->phone) : QString();
}

QString ProfilePage::languageName() const
{
    const std::optional<ProfileInfo> info = shown(m_onboarding);
    return info ? profileLanguageName(info->languageCode) : QString();
}

QString ProfilePage::timeZone() const
{
    const std::optional<ProfileInfo> info = shown(m_onboarding);
    return info ? orDash(info->timeZone) : QString();
}

} // namespace tav
