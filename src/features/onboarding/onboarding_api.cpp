/*
 * Turns each master-secret operation into a call of the core's bindings and repacks the result in
 * the application's own types. Calls on an existing secret go through coreHandle(), which refuses
 * a handle without an implementation before the core is reached; calls that yield a secret wrap
 * the returned pointer in a new MasterSecretHandle. Restoring and unwrapping replace whatever the
 * bindings throw with one exception type each, while the other operations let failures pass.
 */
#include "features/onboarding/onboarding_api.h"

#include "bindings/core_errors.h"
#include "bindings/core_handles.h"
#include "bindings/core_onboarding.h"
#include "bindings/core_vault.h"

namespace tav {

namespace {

// The bindings' handle, or the bindings' own refusal for a handle made
// without one (as for a disposed one).
const MasterSecretHandleImpl& coreHandle(const MasterSecretHandle& handle)
{
    if (!handle.impl())
        throw DisposedHandleError(QStringLiteral("MasterSecretHandle"));
    // Borrowed from the handle's shared pointer. The operations take their handle by value, so the
    // coroutine keeps the object alive across its co_await.
    return *handle.impl();
}

} // namespace

void MasterSecretHandle::dispose() const noexcept
{
    // Acts on the implementation that all copies share, so disposing one copy disposes them all.
    // m_impl itself stays set, and coreHandle() therefore does not notice the disposal.
    if (m_impl)
        m_impl->dispose();
}

QString DerivedIdentity::userId() const { return QString::fromLatin1(ed25519Pub.toHex()); }

QCoro::Task<MasterSecretHandle> FfiOnboardingApi::generateMasterSecret()
{
    co_return MasterSecretHandle(co_await bindings::onboarding::generateMasterSecret(m_core));
}

QCoro::Task<QString> FfiOnboardingApi::masterRecoveryPhrase(MasterSecretHandle handle)
{
    co_return co_await bindings::onboarding::masterRecoveryPhrase(m_core, coreHandle(handle), QString());
}

QCoro::Task<bool> FfiOnboardingApi::verifyPhrase(MasterSecretHandle handle, QString phrase)
{
    co_return coreHandle(handle).verifyPhrase(phrase);
}

QCoro::Task<MasterSecretHandle> FfiOnboardingApi::restoreFromPhrase(QString phrase, QString slip39Passphrase)
{
    Q_UNUSED(slip39Passphrase);
    std::shared_ptr<MasterSecretHandleImpl> restored;
    try {
        restored = co_await bindings::onboarding::restoreFromPhrase(m_core, std::move(phrase), QString());
    } catch (...) {
        // The original cause is dropped here: a caller cannot tell a mistyped phrase from another
        // failure of the call.
        throw InvalidPhraseException();
    }
    co_return MasterSecretHandle(std::move(restored));
}

QCoro::Task<DerivedIdentity> FfiOnboardingApi::deriveIdentity(MasterSecretHandle handle)
{
    const Identity identity = co_await coreHandle(handle).deriveIdentity();
    // Three byte arrays of one type, matched by position: a swapped pair would still compile.
    co_return DerivedIdentity{identity.ed25519Pk, identity.x25519Pk, identity.mlkemPk};
}

QCoro::Task<SecretKeys> FfiOnboardingApi::deriveSecretKeys(MasterSecretHandle handle)
{
    co_return co_await coreHandle(handle).deriveSecretKeys();
}

QCoro::Task<QByteArray> FfiOnboardingApi::signChallenge(MasterSecretHandle handle, QByteArray challenge)
{
    co_return co_await coreHandle(handle).signChallenge(std::move(challenge));
}

QCoro::Task<QByteArray> FfiOnboardingApi::wrapAtRest(MasterSecretHandle handle, QString passphrase)
{
    co_return co_await coreHandle(handle).wrapAtRest(std::move(passphrase));
}

QCoro::Task<MasterSecretHandle> FfiOnboardingApi::unwrapAtRest(QByteArray wrappedSecret, QString passphrase)
{
    std::shared_ptr<MasterSecretHandleImpl> unwrapped;
    try {
        unwrapped =
            co_await bindings::onboarding::unwrapAtRest(m_core, std::move(wrappedSecret), std::move(passphrase));
    } catch (...) {
        throw WrongPassphraseException();
    }
    co_return MasterSecretHandle(std::move(unwrapped));
}

QCoro::Task<SealedPii> FfiOnboardingApi::sealToIdentity(QByteArray aad, DerivedIdentity identity, QByteArray plaintext)
{
    SealedItem sealed = co_await bindings::vault::sealItem(m_core, identity.x25519Pub, identity.mlkemPub,
                                                           std::move(aad), std::move(plaintext));
    co_return SealedPii{std::move(sealed.wrappedKey), std::move(sealed.ciphertext)};
}

QCoro::Task<QStringList> FfiOnboardingApi::slip39Wordlist() { co_return bindings::onboarding::slip39Wordlist(m_core); }

void FfiOnboardingApi::disposeHandle(const MasterSecretHandle& handle) { handle.dispose(); }

// Runs on an early co_return and on an exception alike. The reference means that the api must
// outlive this object.
HandleRelease::~HandleRelease() { m_api.disposeHandle(m_handle); }

} // namespace tav
