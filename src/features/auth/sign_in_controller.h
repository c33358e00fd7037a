#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace tav {

class AuthSignin;
class OnboardingApi;
class OnboardingStore;
class VaultSessionController;

// Why the last sign-in failed, in this order.
enum class SignInError { wrongPassphrase, rateLimited, notRegistered, noLocalVault, network };

struct SignInState {
    bool busy = false;
    std::optional<SignInError> error;
    bool totpRequired = false; // the service asked for a second factor that is no longer offered
    bool signedIn = false;

    friend bool operator==(const SignInState&, const SignInState&) = default;
};

// Opens the vault session on a device that holds a vault: the passphrase
// unwraps the stored master secret in the core, which signs the service's
// challenge; the token that answers unlocks the session, with the owner's
// public keys and the matching secret keys the core derives. The handle is
// released on every path once the unwrap succeeded.
class SignInController : public QObject {
    Q_OBJECT
public:
    SignInController(OnboardingApi& api, AuthSignin& auth, OnboardingStore& store, VaultSessionController& session,
                     QObject* parent = nullptr);

    const SignInState& state() const { return m_state; }
    // True when the session was unlocked.
    QCoro::Task<bool> signIn(QString passphrase);
    // Back to the initial state.
    void reset();
    // Forgets the last sign-in's error, as an edit of the passphrase makes it
    // stale; nothing while a sign-in runs.
    void clearError();

Q_SIGNALS:
    void changed();

private:
    void set(SignInState state);

    OnboardingApi& m_api;
    AuthSignin& m_auth;
    OnboardingStore& m_store;
    VaultSessionController& m_session;
    SignInState m_state;
};

} // namespace tav
