/*
 * Wires the onboarding services from the registry, building its own where none is registered, and
 * keeps the owner's display profile up to date. A session change makes a new sign-up store, sets
 * the sign-up profile to loading and starts a background read. The result of that read, like a
 * change of the account, the locale, the identity or the personal entry, leads to
 * recomputeProfileInfo(), which signals only when the value differs. The identity and the personal
 * entry join in on the first request for the display profile; until then it is computed without
 * them.
 */
#include "features/onboarding/onboarding_scope.h"

#include "bindings/core_lib.h"
#include "core/background.h"
#include "core/clock.h"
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

// The personal-profile entry: the first one listed (the newest) of its
// schema in its section; none when there is none.
QCoro::Task<std::optional<EntryData>> lookUpPersonalEntry(std::shared_ptr<VaultRepository> repository)
{
    // The shared pointer came by value, so the coroutine keeps the repository alive across this
    // await even if the vault moves to another one meanwhile.
    const SectionListing listing = co_await repository->entriesForSection(SectionIds::personalIdentification);
    for (const VaultEntry& entry : listing.entries)
        if (entry.schemaSlug == personalProfileSchema)
            co_return entry.data;
    co_return std::nullopt;
}

bool sameProfileInfo(const AsyncValue<std::optional<ProfileInfo>>& a, const AsyncValue<std::optional<ProfileInfo>>& b)
{
    return a.status() == b.status() && a.valueOrNull() == b.valueOrNull() && a.errorText() == b.errorText();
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
    // Built from the store, the API and the keystore, which must exist by now; declared after
    // their owners, it is also destroyed before them.
    m_atRest = std::make_unique<AtRestStore>(*m_store, *m_api, *m_keystore);
    if (scope.has<SignupProfileStoreSeam>()) {
        m_makeSignupStore = scope.get<SignupProfileStoreSeam>().make;
    } else {
        m_makeSignupStore = [this](const VaultSessionState& state) -> std::shared_ptr<SignupProfileStore> {
            return std::make_shared<EncryptedSignupProfileStore>(*m_store, state, m_openItem);
        };
    }
    connect(&m_session, &VaultSessionController::changed, this, &OnboardingScope::rebuildSignupProfile);
    // Covers the session state that is already there; the signal brings only later ones. It calls
    // m_makeSignupStore, so that must be set first.
    rebuildSignupProfile();
}

OnboardingScope::~OnboardingScope() = default;

bool OnboardingScope::isOnboarded()
{
    // An empty optional means not read yet, so a false answer is kept just as a true one is.
    if (!m_isOnboarded)
        m_isOnboarded = m_store->isOnboarded();
    return *m_isOnboarded;
}

OnboardingController& OnboardingScope::onboardingController()
{
    // The callback given to the controller empties the cached flag, so the next isOnboarded()
    // reads the store again.
    if (!m_controller)
        m_controller = std::make_unique<OnboardingController>(*m_api, m_scope.get<SessionScope>().authSignup(),
                                                              *m_store, *m_atRest, [this] { invalidateIsOnboarded(); });
    return *m_controller;
}

OnboardingController& OnboardingScope::replaceOnboardingController()
{
    // onboardingController() builds only when the pointer is empty, so the old one goes first. A
    // reference kept from an earlier call must not be used after this.
    m_controller.reset();
    OnboardingController& fresh = onboardingController();
    // Sent once the new controller is in place, so a listener that asks for the controller, as
    // OnboardingQml does, gets the fresh one.
    Q_EMIT onboardingControllerReplaced();
    return fresh;
}

void OnboardingScope::followProfileSources()
{
    // m_identity doubles as the mark that the sources are already followed, so the connections
    // below are made once.
    if (m_identity)
        return;
    m_identity = &m_scope.get<MyIdentityScope>().providers();
    m_vault = &m_scope.get<VaultScope>();
    m_personalEntry = new LiveQuery<std::optional<EntryData>>(this);
    m_personalEntry->retryFailures(m_scope.get<Clock>());
    // Asked from a reader: the value changes under it, without a signal back to it.
    followPersonalEntry();
    connect(m_identity, &MyIdentityProviders::changed, this, &OnboardingScope::recomputeProfileInfo);
    connect(m_personalEntry, &LiveQueryBase::changed, this, &OnboardingScope::recomputeProfileInfo);
    connect(m_vault, &VaultScope::repositoryChanged, this, &OnboardingScope::followPersonalEntry);
    computeProfileInfo();
}

void OnboardingScope::followPersonalEntry()
{
    // A new repository (a lock or an unlock) starts the lookups and their
    // retries again; the locked one would fail every lookup, so none is run.
    if (m_vault->locked()) {
        m_personalEntry->fail(exceptionText(VaultLockedException()));
        return;
    }
    // The lambda holds its own shared pointer: the repository stays alive for as long as the query
    // keeps the lambda, whatever the vault holds by then.
    const std::shared_ptr<VaultRepository> repository = m_vault->repository();
    m_personalEntry->follow([repository] { return lookUpPersonalEntry(repository); }, &repository->changes());
}

const AsyncValue<std::optional<ProfileInfo>>& OnboardingScope::profileInfo()
{
    followProfileSources();
    return m_profileInfo;
}

std::optional<QString> OnboardingScope::profileFirstName()
{
    followProfileSources();
    // The last test is for a locked vault, whose profile is data holding nothing. Even an unlocked
    // one may lack a display name, and then the result is nothing too.
    if (m_profileInfo.isLoading() || m_profileInfo.hasError() || !m_profileInfo.hasValue() || !m_profileInfo.value())
        return std::nullopt;
    return m_profileInfo.value()->displayName;
}

void OnboardingScope::rebuildSignupProfile()
{
    // The store and the lock flag are set before setSignupProfile(), which signals and recomputes
    // the display profile from m_locked.
    m_signupStore = m_makeSignupStore(m_session.state());
    m_locked = m_session.isLocked();
    // Nothing of the previous session's profile stays while the new one loads.
    setSignupProfile(AsyncValue<SignupProfile>::loading());
    // Each read carries its own number. If the session changes while read 1 is waiting, read 2
    // starts and m_generation is 2, so the late result of read 1 is dropped.
    runInBackground(readSignupProfile(m_signupStore, ++m_generation), this, {QStringLiteral("onboarding"), {}});
}

QCoro::Task<void> OnboardingScope::readSignupProfile(std::shared_ptr<SignupProfileStore> store, unsigned generation)
{
    // The scope may be destroyed while the read waits; the guard then turns null and the result is
    // discarded. The store is held by the coroutine's own shared pointer.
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
    // Goes out before the display profile is recomputed, so a listener may still read the previous
    // profileInfo() here.
    Q_EMIT signupProfileChanged();
    recomputeProfileInfo();
}

void OnboardingScope::recomputeProfileInfo()
{
    // A copy, not a reference: computeProfileInfo() overwrites m_profileInfo in place, and a
    // reference would compare the new value with itself.
    const AsyncValue<std::optional<ProfileInfo>> before = m_profileInfo;
    computeProfileInfo();
    if (!sameProfileInfo(before, m_profileInfo))
        Q_EMIT profileInfoChanged();
}

void OnboardingScope::computeProfileInfo()
{
    using Info = AsyncValue<std::optional<ProfileInfo>>;
    // Locked as soon as either the session or the vault says so: the vault
    // follows the session a moment later, and its repository of the previous
    // state is not read for the new one.
    if (m_locked || (m_vault && m_vault->locked())) {
        m_profileInfo = Info::data(std::nullopt);
        return;
    }
    std::optional<EntryData> entry;
    // Without a query, before the first request for the display profile, the entry counts as none
    // and the merge goes ahead without waiting for it.
    if (m_personalEntry) {
        const AsyncValue<std::optional<EntryData>>& found = m_personalEntry->value();
        if (found.isLoading() && !m_personalEntry->retrying()) {
            m_profileInfo = Info::loading();
            return;
        }
        // While retried: the last entry found, none at first; failed: none.
        if (found.hasValue())
            entry = found.value();
    }
    ProfileSources sources;
    sources.account = m_account.state();
    sources.identity = m_identity ? m_identity->profile() : EntryData{};
    sources.personalEntry = entry;
    // Loading or failed, the sign-up profile counts as the empty one.
    if (!m_signupProfile.isLoading() && !m_signupProfile.hasError())
        sources.signup = m_signupProfile.value();
    sources.interfaceLocale = resolveLocale(m_locale.value());
    m_profileInfo = Info::data(mergeProfileInfo(sources));
}

} // namespace tav
