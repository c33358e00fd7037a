#pragma once

// The one way onboarding, sign-in and restore reach the native core's master
// secret, recovery phrase and identity operations. The master secret never
// leaves the core: the application holds an opaque handle to it and asks the
// core to derive keys, sign, wrap it under a passphrase or seal to its keys.

#include "bindings/core_types.h"
#include "core/tav_exception.h"
#include "session/pii_envelope.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace tav {

class CoreLib;
class MasterSecretHandleImpl;
class OnboardingApi;

// A phrase that the core does not accept, for whatever reason.
class InvalidPhraseException : public TavException {
public:
    explicit InvalidPhraseException(const QString& message = QStringLiteral("Invalid recovery phrase"))
        : TavException(QStringLiteral("InvalidPhraseException"), message)
    {
    }
};

// A wrapped master secret that does not open under the passphrase: a wrong
// passphrase and a damaged wrapped secret read alike.
class WrongPassphraseException : public TavException {
public:
    explicit WrongPassphraseException(const QString& message = QStringLiteral("Wrong passphrase"))
        : TavException(QStringLiteral("WrongPassphraseException"), message)
    {
    }
};

// One master secret held by the core. Whoever receives a handle owns it: it
// gives the secret back with dispose() (OnboardingApi::disposeHandle), or when
// the last copy of the handle goes. Copies share the one core reference.
class MasterSecretHandle {
public:
    explicit MasterSecretHandle(std::shared_ptr<MasterSecretHandleImpl> impl) : m_impl(std::move(impl)) {}

    // The bindings' handle; null only for a handle made without one.
    const std::shared_ptr<MasterSecretHandleImpl>& impl() const { return m_impl; }
    // Releases the core's secret now; the handle must not be used afterwards.
    void dispose() const noexcept;

private:
    std::shared_ptr<MasterSecretHandleImpl> m_impl;
};

// Gives a handle back to the core when its holder goes, whichever way the
// code that obtained it ends.
class HandleRelease {
public:
    HandleRelease(OnboardingApi& api, MasterSecretHandle handle) : m_api(api), m_handle(std::move(handle)) {}
    ~HandleRelease();
    HandleRelease(const HandleRelease&) = delete;
    HandleRelease& operator=(const HandleRelease&) = delete;
    const MasterSecretHandle& handle() const { return m_handle; }

private:
    OnboardingApi& m_api;
    MasterSecretHandle m_handle;
};

// The public identity of a master secret: the core's three public keys, in
// this order, with the lengths the core gives.
struct DerivedIdentity {
    QByteArray ed25519Pub;
    QByteArray x25519Pub;
    QByteArray mlkemPub;

    // The owner's user id: ed25519Pub in lower-case hexadecimal, two digits a
    // byte, without prefix or separators.
    QString userId() const;

    friend bool operator==(const DerivedIdentity&, const DerivedIdentity&) = default;
};

// Every operation completes on the UI event loop. Failures of the core that
// are not named here reach the caller unchanged (CryptoError and the
// bindings' own errors).
class OnboardingApi {
public:
    virtual ~OnboardingApi() = default;

    virtual QCoro::Task<MasterSecretHandle> generateMasterSecret() = 0;
    // The phrase as one text, words separated by single blanks.
    virtual QCoro::Task<QString> masterRecoveryPhrase(MasterSecretHandle handle) = 0;
    // True when the phrase is the handle's. Completes at once.
    virtual QCoro::Task<bool> verifyPhrase(MasterSecretHandle handle, QString phrase) = 0;
    // The secret of a phrase. The SLIP-39 passphrase is never forwarded: the
    // core always receives the empty one. Every failure becomes
    // InvalidPhraseException "Invalid recovery phrase".
    virtual QCoro::Task<MasterSecretHandle> restoreFromPhrase(QString phrase, QString slip39Passphrase) = 0;
    virtual QCoro::Task<DerivedIdentity> deriveIdentity(MasterSecretHandle handle) = 0;
    // The secret keys matching deriveIdentity()'s X25519 and ML-KEM keys, which
    // open what sealToIdentity() sealed; for sign-in.
    virtual QCoro::Task<SecretKeys> deriveSecretKeys(MasterSecretHandle handle) = 0;
    virtual QCoro::Task<QByteArray> signChallenge(MasterSecretHandle handle, QByteArray challenge) = 0;
    // The master secret wrapped under the passphrase (Argon2id in the core).
    virtual QCoro::Task<QByteArray> wrapAtRest(MasterSecretHandle handle, QString passphrase) = 0;
    // Every failure becomes WrongPassphraseException "Wrong passphrase".
    virtual QCoro::Task<MasterSecretHandle> unwrapAtRest(QByteArray wrappedSecret, QString passphrase) = 0;
    // Seals to the identity's X25519 and ML-KEM keys under the associated data;
    // the Ed25519 key takes part only through the associated data.
    virtual QCoro::Task<SealedPii> sealToIdentity(QByteArray aad, DerivedIdentity identity, QByteArray plaintext) = 0;
    // The phrase's word list, in the core's order. Completes at once.
    virtual QCoro::Task<QStringList> slip39Wordlist() = 0;
    // Releases the handle's secret now; only for an owner with no call in flight.
    virtual void disposeHandle(const MasterSecretHandle& handle) = 0;
};

// The OnboardingApi of the native core: every operation is one call of its
// bindings, and it keeps nothing but the core it calls.
class FfiOnboardingApi final : public OnboardingApi {
public:
    explicit FfiOnboardingApi(CoreLib& core) : m_core(core) {}

    QCoro::Task<MasterSecretHandle> generateMasterSecret() override;
    QCoro::Task<QString> masterRecoveryPhrase(MasterSecretHandle handle) override;
    QCoro::Task<bool> verifyPhrase(MasterSecretHandle handle, QString phrase) override;
    QCoro::Task<MasterSecretHandle> restoreFromPhrase(QString phrase, QString slip39Passphrase) override;
    QCoro::Task<DerivedIdentity> deriveIdentity(MasterSecretHandle handle) override;
    QCoro::Task<SecretKeys> deriveSecretKeys(MasterSecretHandle handle) override;
    QCoro::Task<QByteArray> signChallenge(MasterSecretHandle handle, QByteArray challenge) override;
    QCoro::Task<QByteArray> wrapAtRest(MasterSecretHandle handle, QString passphrase) override;
    QCoro::Task<MasterSecretHandle> unwrapAtRest(QByteArray wrappedSecret, QString passphrase) override;
    QCoro::Task<SealedPii> sealToIdentity(QByteArray aad, DerivedIdentity identity, QByteArray plaintext) override;
    QCoro::Task<QStringList> slip39Wordlist() override;
    void disposeHandle(const MasterSecretHandle& handle) override;

private:
    CoreLib& m_core;
};

} // namespace tav
