/*
 * Runs the steps from a fresh or restored master secret to a vault stored on the device.
 * generateVault() supplies the handle and phrase, beginSignup() obtains a session,
 * verifyEmailCode() has the code accepted and stores the sealed profile, and secureAndRegister()
 * wraps the secret; restoreFromPhrase() reaches the same end without the e-mail steps. State
 * changes go through set(), which emits changed(). The controller may be destroyed during a
 * co_await, so the longer operations hold a BusyRelease, work on local copies and references, and
 * ask alive() before touching members again.
 */
#include "features/onboarding/onboarding_controller.h"

#include "features/onboarding/at_rest_store.h"
#include "features/onboarding/onboarding_store.h"
#include "session/pii_envelope.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QtDebug>

namespace tav {

namespace {

template <typename T>
void apply(T& field, const std::optional<T>& given)
{
    if (given)
        field = *given;
}

// Needed beside the first overload, which would deduce two different T for an optional field with
// a plain optional change.
template <typename T>
void apply(std::optional<T>& field, const std::optional<T>& given)
{
    if (given)
        field = *given;
}

// The outer optional tells whether the field was given, the inner one is its new value:
// cleared<QString>() has a filled outer and an empty inner, so the field is emptied, while a
// default Clearable leaves it alone.
template <typename T>
void apply(std::optional<T>& field, const Clearable<T>& given)
{
    if (given)
        field = *given;
}

AuthIdentityKeys authKeys(const DerivedIdentity& identity)
{
    return AuthIdentityKeys{identity.ed25519Pub, identity.x25519Pub, identity.mlkemPub};
}

} // namespace

// Leaves busy false however the operation ends, unless the controller is gone.
class BusyRelease {
public:
    explicit BusyRelease(OnboardingController* controller) : m_controller(controller) {}
    ~BusyRelease()
    {
        // Skipped when the operation has already cleared busy, which spares listeners a second
        // changed().
        if (m_controller && m_controller->m_state.busy)
            m_controller->update({.busy = false});
    }
    BusyRelease(const BusyRelease&) = delete;
    BusyRelease& operator=(const BusyRelease&) = delete;
    // To be asked after a co_await and before any member is used: the QPointer turns null when the
    // controller is destroyed.
    bool alive() const { return !m_controller.isNull(); }

private:
    QPointer<OnboardingController> m_controller;
};

OnboardingState OnboardingState::copyWith(const OnboardingStateChange& change) const
{
    OnboardingState next = *this;
    apply(next.busy, change.busy);
    apply(next.phrase, change.phrase);
    apply(next.email, change.email);
    apply(next.displayName, change.displayName);
    apply(next.codeSent, change.codeSent);
    apply(next.emailVerified, change.emailVerified);
    apply(next.signupFailure, change.signupFailure);
    apply(next.networkDetail, change.networkDetail);
    apply(next.userId, change.userId);
    apply(next.done, change.done);
    apply(next.error, change.error);
    return next;
}

QString signupNetDetail(const std::exception& failure)
{
    const auto* named = dynamic_cast<const TavException*>(&failure);
    const QString typeName = named ? named->typeName() : QStringLiteral("Exception");
    QString rest = exceptionText(failure);
    // Removes a leading type name, which is put back below, so that it does not show twice: type
    // "Foo" with text "Foo: no route" leaves "no route" and ends as "Foo: no route".
    if (rest.startsWith(typeName + u':'))
        rest = rest.mid(typeName.size() + 1).trimmed();
    // Only the text is measured: 240 characters stay whole, 241 become 240 and the ellipsis. The
    // type name comes on top.
    if (rest.size() > 240)
        rest = rest.left(240) + QStringLiteral("…");
    const QString detail = rest.isEmpty() ? typeName : typeName + QStringLiteral(": ") + rest;
    qWarning().noquote() << QStringLiteral("[signup] transport failure: ") + detail;
    return detail;
}

OnboardingController::OnboardingController(OnboardingApi& api, AuthSignup& auth, OnboardingStore& store,
                                           AtRestStore& atRest, std::function<void()> vaultStored, QObject* parent)
    : QObject(parent), m_api(api), m_auth(auth), m_store(store), m_atRest(atRest), m_vaultStored(std::move(vaultStored))
{
}

OnboardingController::~OnboardingController() = default;

void OnboardingController::set(OnboardingState state)
{
    // Stored before the signal, so that listeners reading state() see the new one.
    m_state = std::move(state);
    Q_EMIT changed();
}

QCoro::Task<void> OnboardingController::generateVault()
{
    update({.busy = true, .error = cleared<QString>()});
    BusyRelease busy(this);
    // Taken while the controller is known to exist; after a co_await, m_api could no longer be
    // read through this.
    OnboardingApi& api = m_api;
    try {
        MasterSecretHandle handle = co_await api.generateMasterSecret();
        const QString phrase = co_await api.masterRecoveryPhrase(handle);
        if (!busy.alive())
            co_return;
        // Kept only once the phrase has been read too: a failure in either call leaves the
        // previous handle and phrase as a matching pair.
        m_handle = std::move(handle);
        // A code accepted for another secret's sign-up does not stand for this one.
        m_codeAccepted = false;
        // One blank separates two words, so a word's place in the list is the position that
        // verifyEnteredWords() expects.
        update({.busy = false, .phrase = phrase.split(u' ')});
    } catch (const std::exception& e) {
        if (busy.alive())
            update({.busy = false, .error = exceptionText(e)});
    }
}

QCoro::Task<bool> OnboardingController::verifyEnteredWords(QMap<int, QString> entered)
{
    if (!m_handle || !m_state.phrase)
        co_return false;
    QStringList words = *m_state.phrase;
    // Only positions within the phrase are looked up; others in the map are ignored. With {2: "
    // Apple "}, the third word becomes "apple" and the rest stay the phrase's own.
    for (int i = 0; i < words.size(); ++i)
        if (const auto typed = entered.constFind(i); typed != entered.cend())
            words[i] = typed->toLower().trimmed();
    const QString candidate = words.join(u' ');
    // A copy of its own keeps the implementation alive if m_handle is replaced during the wait.
    const MasterSecretHandle handle = *m_handle;
    co_return co_await m_api.verifyPhrase(handle, candidate);
}

void OnboardingController::signupFailed(const std::exception& failure)
{
    // The general SignupException is tested last, so that a more specific type derived from it
    // keeps its own kind. What matches none of them, such as a core failure while sealing, is
    // reported as network with its type and text as detail.
    std::optional<SignupFailure> kind;
    if (dynamic_cast<const SignupRateLimitedException*>(&failure))
        kind = SignupFailure::rateLimited;
    else if (dynamic_cast<const SignupInvalidCodeException*>(&failure))
        kind = SignupFailure::wrongCode;
    else if (dynamic_cast<const SignupAlreadyRegisteredException*>(&failure))
        kind = SignupFailure::alreadyRegistered;
    else if (dynamic_cast<const SignupPendingSessionException*>(&failure))
        kind = SignupFailure::pendingSession;
    else if (dynamic_cast<const SignupException*>(&failure))
        kind = SignupFailure::network;
    if (kind)
        update({.busy = false, .signupFailure = kind, .networkDetail = cleared<QString>()});
    else
        update({.busy = false,
                .signupFailure = std::optional(SignupFailure::network),
                .networkDetail = std::optional(signupNetDetail(failure))});
}

QCoro::Task<bool> OnboardingController::beginSignup(QString displayName, QString email)
{
    if (!m_handle) {
        update({.error = std::optional(QStringLiteral("No vault in progress."))});
        co_return false;
    }
    update({.busy = true, .signupFailure = cleared<SignupFailure>(), .error = cleared<QString>()});
    BusyRelease busy(this);
    OnboardingApi& api = m_api;
    AuthSignup& auth = m_auth;
    const MasterSecretHandle handle = *m_handle;
    try {
        const DerivedIdentity identity = co_await api.deriveIdentity(handle);
        const QByteArray json =
            QJsonDocument(QJsonObject{{QStringLiteral("name"), displayName}}).toJson(QJsonDocument::Compact);
        const QByteArray aad = signupPiiAad(identity.ed25519Pub);
        const SealedPii sealed = co_await api.sealToIdentity(aad, identity, json);
        const QByteArray envelope = encodePiiEnvelope(sealed);
        const AuthIdentityKeys keys = authKeys(identity);
        SignupSession session = co_await auth.signup(email, keys, envelope);
        if (!busy.alive())
            co_return false;
        // Session, e-mail and name are taken over only after the request succeeded; a failed one
        // leaves the earlier session in place.
        m_signupSession = std::move(session);
        // The new session needs a code of its own, whatever was accepted before.
        m_codeAccepted = false;
        update({.busy = false, .email = email, .displayName = displayName, .codeSent = true});
        co_return true;
    } catch (const std::exception& e) {
        if (busy.alive())
            signupFailed(e);
    }
    co_return false;
}

QCoro::Task<bool> OnboardingController::resendCode()
{
    if (!m_state.email || !m_state.displayName) {
        update({.error = std::optional(QStringLiteral("No signup in progress."))});
        co_return false;
    }
    const QString name = *m_state.displayName;
    const QString email = *m_state.email;
    // A resend is a complete new sign-up request: it replaces m_signupSession, and
    // verifyEmailCode() then signs the new session's challenge.
    co_return co_await beginSignup(name, email);
}

QCoro::Task<bool> OnboardingController::verifyEmailCode(qint64 code)
{
    if (!m_handle || !m_signupSession || !m_state.email) {
        update({.error = std::optional(QStringLiteral("No signup in progress."))});
        co_return false;
    }
    update({.busy = true, .signupFailure = cleared<SignupFailure>(), .error = cleared<QString>()});
    BusyRelease busy(this);
    OnboardingApi& api = m_api;
    AuthSignup& auth = m_auth;
    OnboardingStore& store = m_store;
    // Handle, session and e-mail are copied before the first wait, so that one attempt works on
    // the same values throughout even if a member changes meanwhile.
    const MasterSecretHandle handle = *m_handle;
    const SignupSession session = *m_signupSession;
    const QString email = *m_state.email;
    // A missing name is written as JSON null, so the profile has its "name" key either way.
    const QJsonValue name = m_state.displayName ? QJsonValue(*m_state.displayName) : QJsonValue(QJsonValue::Null);
    try {
        const DerivedIdentity identity = co_await api.deriveIdentity(handle);
        if (!busy.alive())
            co_return false;
        // A code the service accepted is spent: only what followed is redone.
        if (!m_codeAccepted) {
            const QByteArray challenge = session.challenge;
            const QByteArray signature = co_await api.signChallenge(handle, challenge);
            const AuthIdentityKeys keys = authKeys(identity);
            co_await auth.verify(code, email, keys, session, signature);
            if (!busy.alive())
                co_return false;
            // A resend may have replaced the session while the service was answering. If the code
            // was accepted for session A and B is now stored, the flag stays false and B's code is
            // still asked for.
            if (m_signupSession && m_signupSession->sessionId == session.sessionId)
                m_codeAccepted = true;
        }
        const QByteArray json =
            QJsonDocument(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("email"), email}})
                .toJson(QJsonDocument::Compact);
        const QByteArray aad = localProfileAad(identity.ed25519Pub);
        const SealedPii sealed = co_await api.sealToIdentity(aad, identity, json);
        const QByteArray envelope = encodePiiEnvelope(sealed);
        co_await store.persistSealedProfile(envelope);
        if (!busy.alive())
            co_return false;
        // Set only after the profile is stored. If storing fails, m_codeAccepted is true and
        // emailVerified false: the next call skips signature and service, and seals and stores
        // again.
        update({.busy = false, .emailVerified = true});
        co_return true;
    } catch (const std::exception& e) {
        if (busy.alive())
            signupFailed(e);
    }
    co_return false;
}

void OnboardingController::vaultStored(const DerivedIdentity& identity)
{
    // A stored vault's phrase is never shown again, and its secret is needed
    // no more: neither outlives this point.
    if (m_handle) {
        // Disposal reaches the callers' local copies as well, so they must have finished with the
        // secret before calling this.
        m_api.disposeHandle(*m_handle);
        m_handle.reset();
    }
    OnboardingState next = m_state.copyWith({.busy = false, .userId = identity.userId(), .done = true});
    // Reset by hand, because a change cannot express it: an absent phrase in OnboardingStateChange
    // means that the field keeps its value.
    next.phrase.reset();
    set(std::move(next));
    // Called after changed(), when the state already reads done; an empty function is allowed.
    if (m_vaultStored)
        m_vaultStored();
}

QCoro::Task<bool> OnboardingController::secureAndRegister(QString passphrase)
{
    if (!m_handle) {
        update({.error = std::optional(QStringLiteral("No vault in progress."))});
        co_return false;
    }
    if (!m_state.emailVerified) {
        update({.error = std::optional(QStringLiteral("Email not verified."))});
        co_return false;
    }
    update({.busy = true, .error = cleared<QString>()});
    BusyRelease busy(this);
    OnboardingApi& api = m_api;
    AtRestStore& atRest = m_atRest;
    const MasterSecretHandle handle = *m_handle;
    try {
        const DerivedIdentity identity = co_await api.deriveIdentity(handle);
        co_await atRest.secureAndPersist(handle, identity, passphrase);
        if (!busy.alive())
            co_return false;
        // Reached only when the wrapped secret has been persisted. After a failure m_handle is
        // still held, so another call can try again.
        vaultStored(identity);
        co_return true;
    } catch (const std::exception& e) {
        if (busy.alive())
            update({.busy = false, .error = exceptionText(e)});
    }
    co_return false;
}

QCoro::Task<bool> OnboardingController::isValidRestorePhrase(QString phrase)
{
    OnboardingApi& api = m_api;
    const QString none;
    try {
        MasterSecretHandle handle = co_await api.restoreFromPhrase(phrase, none);
        // The secret was restored only to test the phrase and goes back to the core on return.
        // Neither m_handle nor the state is touched, busy included.
        const HandleRelease release(api, std::move(handle));
        co_return true;
    } catch (const InvalidPhraseException&) {
        // Only a refused phrase answers false; other exceptions reach whoever awaits the task.
        co_return false;
    }
}

QCoro::Task<bool> OnboardingController::restoreFromPhrase(QString passphrase, QString phrase)
{
    update({.busy = true, .error = cleared<QString>()});
    BusyRelease busy(this);
    OnboardingApi& api = m_api;
    AtRestStore& atRest = m_atRest;
    const QString none;
    try {
        MasterSecretHandle handle = co_await api.restoreFromPhrase(phrase, none);
        if (!busy.alive()) {
            // No member will hold this secret any more, so it is released here at once.
            api.disposeHandle(handle);
            co_return false;
        }
        // Stored before the wrap because vaultStored() disposes of the secret through m_handle. If
        // a later step fails, the restored handle stays there in place of the former one.
        m_handle = handle;
        m_codeAccepted = false;
        const DerivedIdentity identity = co_await api.deriveIdentity(handle);
        co_await atRest.secureAndPersist(handle, identity, passphrase);
        // The vault is already persisted at this point; only the state update and the callback are
        // left out.
        if (!busy.alive())
            co_return false;
        vaultStored(identity);
        co_return true;
    } catch (const InvalidPhraseException&) {
        if (busy.alive())
            update({.busy = false, .error = std::optional(QStringLiteral("Invalid recovery phrase"))});
    } catch (const std::exception& e) {
        if (busy.alive())
            update({.busy = false, .error = exceptionText(e)});
    }
    co_return false;
}

} // namespace tav
