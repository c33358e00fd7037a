#include "features/onboarding/onboarding_scope.h"

#include "bindings/core_lib.h"
#include "core/background.h"
#include "core/scope_registry.h"
#include "features/account/account_scope.h"
#include "features/onboarding/at_rest_store.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_store.h"
#include "l10n/locales.h"
#include "platform/keystore/keystore.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_scope.h"

#include <QPointer>

namespace tav {

namespace {

const QString personalProfileSchema = QStringLiteral("edit-personal-profile");

// The personal-profile entry of a listing of its section: the first one
// listed (the newest) of its schema; none when the lookup failed.
AsyncValue<std::optional<EntryData>> personalEntryOf(const AsyncValue<SectionListing>& listing)
{
    using Result = AsyncValue<std::optional<EntryData>>;
    if (listing.isLoading())
        return Result::loading();
    if (listing.hasError())
        return Result::data(std::nullopt);
    for (const VaultEntry& entry : listing.value().entries)
        if (entry.schemaSlug == personalProfileSchema)
            return Result::data(entry.data);
    return Result::data(std::nullopt);
}

} // namespace

OnboardingScope::OnboardingScope(ScopeRegistry& scope)
    : m_scope(scope), m_session(scope.get<SessionScope>().session()),
      m_account(scope.get<AccountScope>().accountProfile()), m_locale(scope.get<LocaleController>()),
      m_openItem(bindings::vault::openItemFn(scope.get<CoreLib>()))
{
    connect(&m_account, &AccountProfileController::changed, this, &OnboardingScope::recomputeProfileInfo);
    connect(&m_locale, &LocaleController::changed, this, &OnboardingScope::recomputeProfileInfo);

    if (scope.has<OnboardingApi>()) {
        m_api = &scope.get<OnboardingApi>();
    } else {
        m_ownApi = std::make_unique<FfiOnboardingApi>(scope.get<CoreLib>());
        m_api = m_ownApi.get();
    }
    m_store = std::make_unique<OnboardingStore>(scope.get<PreferenceStore>());
    if (scope.has<HardwareKeystore>()) {
        m_keystore = &scope.get<HardwareKeystore>();
    } else {
        m_ownKeystore = resolveKeystore();
        m_keystore = m_ownKeystore.get();
    }
    m_atRest = std::make_unique<AtRestStore>(*m_store, *m_api, *m_keystore);
    connect(&m_session, &VaultSessionController::changed, this, &OnboardingScope::rebuildSignupProfile);
    rebuildSignupProfile();
}

OnboardingScope::~OnboardingScope() = default;

bool OnboardingScope::isOnboarded()
{
    if (!m_isOnboarded)
        m_isOnboarded = m_store->isOnboarded();
    return *m_isOnboarded;
}

OnboardingController& OnboardingScope::onboardingController()
{
    if (!m_controller)
        m_controller = std::make_unique<OnboardingController>(*m_api, m_scope.get<SessionScope>().authSignup(),
                                                              *m_store, *m_atRest, [this] { invalidateIsOnboarded(); });
    return *m_controller;
}

OnboardingController& OnboardingScope::replaceOnboardingController()
{
    m_controller.reset();
    OnboardingController& fresh = onboardingController();
    Q_EMIT onboardingControllerReplaced();
    return fresh;
}

void OnboardingScope::followProfileSources()
{
    if (m_identity)
        return;
    m_identity = &m_scope.get<MyIdentityScope>().providers();
    m_personalSection = &m_scope.get<VaultScope>().sectionEntries(SectionIds::personalIdentification);
    connect(m_identity, &MyIdentityProviders::changed, this, &OnboardingScope::recomputeProfileInfo);
    connect(m_personalSection, &LiveQueryBase::changed, this, &OnboardingScope::recomputeProfileInfo);
    // Asked from a reader: the value changes under it, without a signal back to it.
    computeProfileInfo();
}

const AsyncValue<std::optional<ProfileInfo>>& OnboardingScope::profileInfo()
{
    followProfileSources();
    return m_profileInfo;
}

std::optional<QString> OnboardingScope::profileFirstName()
{
    followProfileSources();
    if (m_profileInfo.isLoading() || m_profileInfo.hasError() || !m_profileInfo.hasValue() || !m_profileInfo.value())
        return std::nullopt;
    return m_profileInfo.value()->displayName;
}

void OnboardingScope::rebuildSignupProfile()
{
    m_signupStore = std::make_shared<EncryptedSignupProfileStore>(*m_store, m_session.state(), m_openItem);
    m_locked = m_session.isLocked();
    // Nothing of the previous session's profile stays while the new one loads.
    setSignupProfile(AsyncValue<SignupProfile>::loading());
    runInBackground(readSignupProfile(m_signupStore, ++m_generation), this, {QStringLiteral("onboarding"), {}});
}

QCoro::Task<void> OnboardingScope::readSignupProfile(std::shared_ptr<SignupProfileStore> store, unsigned generation)
{
    QPointer<OnboardingScope> guard(this);
    AsyncValue<SignupProfile> result = AsyncValue<SignupProfile>::loading();
    try {
        result = AsyncValue<SignupProfile>::data(co_await store->read());
    } catch (const std::exception& e) {
        result = AsyncValue<SignupProfile>::error(exceptionText(e));
    }
    if (guard && guard->m_generation == generation)
        guard->setSignupProfile(std::move(result));
}

void OnboardingScope::setSignupProfile(AsyncValue<SignupProfile> value)
{
    m_signupProfile = std::move(value);
    Q_EMIT signupProfileChanged();
    recomputeProfileInfo();
}

void OnboardingScope::recomputeProfileInfo()
{
    computeProfileInfo();
    Q_EMIT profileInfoChanged();
}

void OnboardingScope::computeProfileInfo()
{
    using Info = AsyncValue<std::optional<ProfileInfo>>;
    const AsyncValue<std::optional<EntryData>> personal =
        m_personalSection ? personalEntryOf(m_personalSection->value()) : AsyncValue<std::optional<EntryData>>::data(std::nullopt);
    if (m_locked) {
        m_profileInfo = Info::data(std::nullopt);
    } else if (m_signupProfile.isLoading() || personal.isLoading()) {
        m_profileInfo = Info::loading();
    } else if (m_signupProfile.hasError()) {
        m_profileInfo = Info::error(m_signupProfile.errorText());
    } else {
        ProfileSources sources;
        sources.account = m_account.state();
        sources.identity = m_identity ? m_identity->profile() : EntryData{};
        sources.personalEntry = personal.value();
        sources.signup = m_signupProfile.value();
        sources.interfaceLocale = resolveLocale(m_locale.value());
        m_profileInfo = Info::data(mergeProfileInfo(sources));
    }
}

} // namespace tav
