#pragma once

#include "core/async_value.h"
#include "core/live_query.h"
#include "features/onboarding/profile_info.h"
#include "features/onboarding/signup_profile_store.h"
#include "vaultdata/vault_repository.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tav {

class AccountProfileController;
class AtRestStore;
class HardwareKeystore;
class LocaleController;
class MyIdentityProviders;
class OnboardingApi;
class OnboardingController;
class OnboardingStore;
class ScopeRegistry;
class VaultScope;
class VaultSessionController;

// Makes the sign-up profile store of a session state in place of the sealed
// one. Tests provide it in the registry, before the onboarding scope is
// built, to hold or fail the read; the application never does.
struct SignupProfileStoreSeam {
    std::function<std::shared_ptr<SignupProfileStore>(const VaultSessionState&)> make;
};

// The onboarding subsystem's objects: the API over the native core, the
// device's onboarding record and whether a vault exists, the keystore and the
// at-rest store, and the sign-up profile with the display profile drawn from
// it, the account profile, the identity entry and the personal-profile entry. A test may provide its own OnboardingApi or HardwareKeystore in the
// registry before this scope is first built.
class OnboardingScope : public QObject {
    Q_OBJECT
public:
    explicit OnboardingScope(ScopeRegistry& scope);
    ~OnboardingScope() override;

    OnboardingApi& onboardingApi() { return *m_api; }
    OnboardingStore& onboardingStore() { return *m_store; }
    // Whether a vault exists on this device: read from the store once, then
    // kept until invalidateIsOnboarded() (after a vault is secured or restored).
    bool isOnboarded();
    void invalidateIsOnboarded() { m_isOnboarded.reset(); }
    HardwareKeystore& keystore() { return *m_keystore; }
    AtRestStore& atRestStore() { return *m_atRest; }
    // The controller of a new vault or a restore: made on first use and kept,
    // with its state and master secret, until replaced.
    OnboardingController& onboardingController();
    // Drops the controller for a fresh one in the initial state (a new pass
    // after a vault was secured). Results of the old one's calls change nothing.
    OnboardingController& replaceOnboardingController();

    // The sign-up profile store of the current session state; a new one on
    // every change of the session.
    SignupProfileStore& signupProfileStore() { return *m_signupStore; }
    // read() of that store: loading again on every change of the session.
    const AsyncValue<SignupProfile>& signupProfile() const { return m_signupProfile; }
    // The owner's display profile: nothing while the vault is locked;
    // loading until the first lookup of the personal-profile entry has
    // answered; then merged from the account profile, the identity entry,
    // the personal-profile entry and the sign-up profile. The sign-up profile
    // counts as empty while it loads or when it failed (it is merged in once
    // it arrives). A failed lookup merges as the last entry found (none at
    // first) while it is retried under the retry rule, and as none once the
    // retries are spent. profileInfoChanged() fires only when the value
    // changes.
    // The identity and the personal-profile entry are followed from the first
    // time the display profile is asked for.
    const AsyncValue<std::optional<ProfileInfo>>& profileInfo();
    // The personal-profile entry's data: the newest entry of its schema in
    // its section, or none; looked up again after every write of the vault,
    // one lookup at a time, and retried after a failure. Followed from the
    // first time the display profile is asked for (null before).
    const LiveQuery<std::optional<EntryData>>* personalProfileEntry() const { return m_personalEntry; }
    // profileInfo()'s display name; nothing while locked, loading or failed.
    std::optional<QString> profileFirstName();

Q_SIGNALS:
    void signupProfileChanged();
    void profileInfoChanged();
    void onboardingControllerReplaced();

private:
    void rebuildSignupProfile();
    QCoro::Task<void> readSignupProfile(std::shared_ptr<SignupProfileStore> store, unsigned generation);
    void setSignupProfile(AsyncValue<SignupProfile> value);
    void computeProfileInfo();
    void recomputeProfileInfo();
    void followProfileSources();
    void followPersonalEntry();

    ScopeRegistry& m_scope;
    VaultSessionController& m_session;
    AccountProfileController& m_account;
    // Both none until the display profile is first asked for.
    MyIdentityProviders* m_identity = nullptr;
    LocaleController& m_locale;
    VaultScope* m_vault = nullptr;
    LiveQuery<std::optional<EntryData>>* m_personalEntry = nullptr;
    std::function<std::shared_ptr<SignupProfileStore>(const VaultSessionState&)> m_makeSignupStore;
    bindings::vault::OpenItemFn m_openItem;
    std::unique_ptr<OnboardingApi> m_ownApi;
    OnboardingApi* m_api = nullptr;
    std::unique_ptr<OnboardingStore> m_store;
    std::shared_ptr<HardwareKeystore> m_ownKeystore;
    HardwareKeystore* m_keystore = nullptr;
    std::unique_ptr<AtRestStore> m_atRest;
    std::optional<bool> m_isOnboarded;
    std::unique_ptr<OnboardingController> m_controller;
    std::shared_ptr<SignupProfileStore> m_signupStore;
    unsigned m_generation = 0;
    bool m_locked = true;
    AsyncValue<SignupProfile> m_signupProfile = AsyncValue<SignupProfile>::loading();
    AsyncValue<std::optional<ProfileInfo>> m_profileInfo = AsyncValue<std::optional<ProfileInfo>>::loading();
};

} // namespace tav
