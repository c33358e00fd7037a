/*
 * Runs the sign-in as one coroutine: read the wrapped secret, unwrap it, answer the service's
 * challenge, derive the secret keys and unlock the session. Progress and outcome are published by
 * replacing the whole state, so listeners see one consistent value per change.
 */
#include "features/auth/sign_in_controller.h"

#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_store.h"
#include "session/auth_transports.h"
#include "session/owner_key_material.h"
#include "session/vault_session.h"

#include <QtDebug>

namespace tav {

SignInController::SignInController(OnboardingApi& api, AuthSignin& auth, OnboardingStore& store,
                                   VaultSessionController& session, QObject* parent)
    : QObject(parent), m_api(api), m_auth(auth), m_store(store), m_session(session)
{
}

void SignInController::set(SignInState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void SignInController::reset() { set(SignInState{}); }

void SignInController::clearError()
{
    // Returning when there is no error also spares listeners a changed signal on each keystroke.
    if (m_state.busy || !m_state.error)
        return;
    // Works on a copy so that the other fields, such as totpRequired, survive.
    SignInState next = m_state;
    next.error.reset();
    set(next);
}

QCoro::Task<bool> SignInController::signIn(QString passphrase)
{
    std::optional<QByteArray> wrapped;
    try {
        wrapped = m_store.wrappedSecret();
    } catch (const std::exception&) {
        // A stored secret that does not read opens under no passphrase.
        set(SignInState{false, SignInError::wrongPassphrase, false, false});
        co_return false;
    }
    // No stored secret means this device holds no vault, which is reported apart from a secret
    // that cannot be read.
    if (!wrapped) {
        set(SignInState{false, SignInError::noLocalVault, false, false});
        co_return false;
    }
    set(SignInState{true, std::nullopt, false, false});

    std::optional<MasterSecretHandle> unwrapped;
    try {
        unwrapped = co_await m_api.unwrapAtRest(*wrapped, passphrase);
    } catch (const WrongPassphraseException&) {
        set(SignInState{false, SignInError::wrongPassphrase, false, false});
        co_return false;
    }
    // Owns the handle from here on, so the early return for a second factor and the exceptions
    // below release it too.
    const HandleRelease held(m_api, std::move(*unwrapped));

    std::optional<SignInError> failure;
    try {
        const DerivedIdentity identity = co_await m_api.deriveIdentity(held.handle());
        const SigninBegin begin = co_await m_auth.start(identity.ed25519Pub);
        // Stops before the challenge is signed. This is not an error: the state carries
        // totpRequired and no error value.
        if (begin.is2fa) {
            set(SignInState{false, std::nullopt, true, false});
            co_return false;
        }
        const QByteArray signature = co_await m_api.signChallenge(held.handle(), begin.challenge);
        const QString token = co_await m_auth.verify(begin.challenge, begin.sessionId, signature, identity.ed25519Pub);
        auto keys = std::make_shared<OwnerKeyMaterial>();
        keys->x25519Pk = identity.x25519Pub;
        keys->mlkemPk = identity.mlkemPub;
        // Awaited before unlock, so a failure here leaves the session locked and the session is
        // handed a complete set of keys.
        keys->secret = co_await m_api.deriveSecretKeys(held.handle());
        m_session.unlock(identity.userId(), token, std::move(keys), decodeJwtExpiry(token));
        set(SignInState{false, std::nullopt, false, true});
        co_return true;
    } catch (const SigninRateLimitedException&) {
        // The two specific handlers must stay ahead of the std::exception one, which would
        // otherwise take their cases and report them as a network error.
        failure = SignInError::rateLimited;
    } catch (const SigninUnknownUserException&) {
        failure = SignInError::notRegistered;
    } catch (const std::exception& e) {
        qWarning().noquote() << "[signin] failed:" << e.what();
        failure = SignInError::network;
    }
    set(SignInState{false, failure, false, false});
    co_return false;
}

} // namespace tav
