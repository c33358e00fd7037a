#pragma once

#include "features/onboarding/onboarding_api.h"
#include "session/auth_transports.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tav {

class AtRestStore;
class OnboardingStore;

// Why the last sign-up request failed, in this order.
enum class SignupFailure { rateLimited, wrongCode, alreadyRegistered, pendingSession, network };

struct OnboardingStateChange;

// Where a new owner or a restore stands; replaced whole on every change.
struct OnboardingState {
    bool busy = false;
    std::optional<QStringList> phrase; // one word an element
    std::optional<QString> email;
    std::optional<QString> displayName;
    bool codeSent = false;
    bool emailVerified = false;
    std::optional<SignupFailure> signupFailure;
    std::optional<QString> networkDetail; // with SignupFailure::network
    std::optional<QString> userId;        // of the vault secured or restored
    bool done = false;
    std::optional<QString> error; // the last failure outside the sign-up requests

    // The state with the given fields replaced: an absent field keeps its
    // value, except that signupFailure, networkDetail and error are cleared
    // by an explicitly given absent value.
    OnboardingState copyWith(const OnboardingStateChange& change) const;

    friend bool operator==(const OnboardingState&, const OnboardingState&) = default;
};

template <typename T>
using Clearable = std::optional<std::optional<T>>;

// An explicitly given absent value for a clearable field.
template <typename T>
Clearable<T> cleared()
{
    return Clearable<T>(std::in_place, std::nullopt);
}

struct OnboardingStateChange {
    std::optional<bool> busy = {};
    std::optional<QStringList> phrase = {};
    std::optional<QString> email = {};
    std::optional<QString> displayName = {};
    std::optional<bool> codeSent = {};
    std::optional<bool> emailVerified = {};
    Clearable<SignupFailure> signupFailure = {};
    Clearable<QString> networkDetail = {};
    std::optional<QString> userId = {};
    std::optional<bool> done = {};
    Clearable<QString> error = {};
};

// The one-line detail of a transport failure: its type name, then its text
// without the type name, cut to 240 characters and "…". Written to the log.
QString signupNetDetail(const std::exception& failure);

// Carries a new owner from a fresh master secret to a vault stored on this
// device (sign-up by e-mail, the sealed local profile, the wrap under the
// device passphrase), and restores a vault from a recovery phrase. It opens
// no session. Calls are not guarded against each other: the pages watch busy.
class OnboardingController : public QObject {
    Q_OBJECT
public:
    OnboardingController(OnboardingApi& api, AuthSignup& auth, OnboardingStore& store, AtRestStore& atRest,
                         std::function<void()> vaultStored, QObject* parent = nullptr);
    ~OnboardingController() override;

    const OnboardingState& state() const { return m_state; }

    QCoro::Task<void> generateVault();
    // Positions (0-based) to the typed words; the other words are the phrase's own.
    QCoro::Task<bool> verifyEnteredWords(QMap<int, QString> entered);
    QCoro::Task<bool> beginSignup(QString displayName, QString email);
    QCoro::Task<bool> resendCode();
    QCoro::Task<bool> verifyEmailCode(qint64 code);
    QCoro::Task<bool> secureAndRegister(QString passphrase);
    QCoro::Task<bool> isValidRestorePhrase(QString phrase);
    QCoro::Task<bool> restoreFromPhrase(QString passphrase, QString phrase);

Q_SIGNALS:
    void changed();

private:
    friend class BusyRelease;
    void set(OnboardingState state);
    void update(const OnboardingStateChange& change) { set(m_state.copyWith(change)); }
    void signupFailed(const std::exception& failure);
    void vaultStored(const DerivedIdentity& identity);

    OnboardingApi& m_api;
    AuthSignup& m_auth;
    OnboardingStore& m_store;
    AtRestStore& m_atRest;
    std::function<void()> m_vaultStored;
    OnboardingState m_state;
    std::optional<MasterSecretHandle> m_handle;
    std::optional<SignupSession> m_signupSession;
    // The service accepted a code for m_signupSession: it is not asked again.
    bool m_codeAccepted = false;
};

} // namespace tav
