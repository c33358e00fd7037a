#include "features/onboarding/onboarding_scope.h"

#include "bindings/core_lib.h"
#include "core/background.h"
#include "core/scope_registry.h"
#include "features/auth/auth_scope.h"
#include "features/onboarding/at_rest_store.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_store.h"
#include "platform/keystore/keystore.h"
#include "platform/preference_store.h"

#include <QPointer>

namespace tav {

OnboardingScope::OnboardingScope(ScopeRegistry& scope)
    : m_scope(scope), m_session(scope.get<AuthScope>().session()),
      m_openItem(bindings::vault::openItemFn(scope.get<CoreLib>()))
{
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
        m_controller = std::make_unique<OnboardingController>(*m_api, m_scope.get<AuthScope>().authSignup(), *m_store,
                                                              *m_atRest, [this] { invalidateIsOnboarded(); });
    return *m_controller;
}

OnboardingController& OnboardingScope::replaceOnboardingController()
{
    m_controller.reset();
    OnboardingController& fresh = onboardingController();
    Q_EMIT onboardingControllerReplaced();
    return fresh;
}

std::optional<QString> OnboardingScope::profileFirstName() const
{
    if (m_profileInfo.isLoading() || m_profileInfo.hasError() || !m_profileInfo.hasValue() || !m_profileInfo.value())
        return std::nullopt;
    return m_profileInfo.value()->firstName;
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
    using Info = AsyncValue<std::optional<ProfileInfo>>;
    if (m_locked)
        m_profileInfo = Info::data(std::nullopt);
    else if (m_signupProfile.isLoading())
        m_profileInfo = Info::loading();
    else if (m_signupProfile.hasError())
        m_profileInfo = Info::error(m_signupProfile.errorText());
    else
        m_profileInfo = Info::data(profileInfoFromSignup(m_signupProfile.value()));
    Q_EMIT signupProfileChanged();
    Q_EMIT profileInfoChanged();
}

} // namespace tav
