#pragma once

#include "core/clock.h"
#include "core/tav_exception.h"
#include "session/owner_key_material.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace tav {

// Raised by every operation that needs an unlocked session.
class VaultLockedException : public TavException {
public:
    VaultLockedException()
        : TavException(QStringLiteral("VaultLockedException"), QStringLiteral("the vault is locked (no unlocked session)"))
    {
    }
};

// What the client reads from a session token. The default claims have both absent.
struct SessionClaims {
    std::optional<QString> sub;
    std::optional<QDateTime> exp; // UTC

    friend bool operator==(const SessionClaims&, const SessionClaims&) = default;
};

// No session. `expired` is true only when the session was closed because its
// token had expired; false at start and after signing out.
struct VaultSessionLocked {
    bool expired = false;
};

// An open session: the owner's user id (the Ed25519 public key in lower-case
// hexadecimal), the bearer token, the key set, the token's claims and expiry.
struct VaultSessionUnlocked {
    QString userId;
    QString token;
    OwnerKeys keys;
    SessionClaims claims;
    std::optional<QDateTime> expiresAt; // UTC; none: never expires

    // True as soon as the clock's time is not before expiresAt.
    bool isExpired(const Clock& clock) const;
};

using VaultSessionState = std::variant<VaultSessionLocked, VaultSessionUnlocked>;

// The claims of a JWT: the default claims unless it has three segments, a header
// whose "alg" is "EdDSA" and a payload that is a JSON object; "sub" when it is
// text, "exp" when its JSON text is an integer (1.5, 1.0 and 1e9 are not) that
// a date can hold, read as seconds since the Unix epoch.
SessionClaims decodeSessionClaims(const QString& token);
// The expiry of a JWT from its payload's integer "exp", whatever its header;
// none when the token does not read.
std::optional<QDateTime> decodeJwtExpiry(const QString& token);

// The application's one record of who is signed in. Nothing of it is stored:
// every start begins locked. Every change replaces the state and emits changed().
class VaultSessionController : public QObject {
    Q_OBJECT
public:
    explicit VaultSessionController(Clock& clock, QObject* parent = nullptr);

    const VaultSessionState& state() const { return m_state; }
    // The open session, or nullptr while locked.
    const VaultSessionUnlocked* unlocked() const { return std::get_if<VaultSessionUnlocked>(&m_state); }
    bool isLocked() const { return !unlocked(); }
    // True while locked because a token had expired.
    bool isExpiredLock() const;

    // Opens a session over any earlier one. The claims are read from the token,
    // and so is the expiry when none is given.
    void unlock(QString userId, QString token, OwnerKeys keys, std::optional<QDateTime> expiresAt = std::nullopt);
    // Closes the session because its token expired.
    VaultSessionLocked lock();
    // Closes the session as at start (not expired), as the shell's Sign Out does.
    void signOut();
    // The bearer token of the open session; nothing while locked. An expired
    // session is locked first. Completes at once.
    QCoro::Task<std::optional<QString>> token();
    std::optional<QString> currentToken();

Q_SIGNALS:
    void changed();

private:
    void replace(VaultSessionState state);

    Clock& m_clock;
    VaultSessionState m_state = VaultSessionLocked{};
};

// The token getter of a transport: it asks the session at every call, so a
// transport made before sign-in works after it, and it gives nothing once the
// session is gone (a transport may outlive the scope that made it, while an
// operation still runs).
std::function<QCoro::Task<std::optional<QString>>()> sessionTokenGetter(VaultSessionController& session);

} // namespace tav
