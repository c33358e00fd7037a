/*
 * Checks how a session controller turns a token and a key set into an unlocked session, when it
 * locks again and how long the keys live. The helpers build three-part tokens from JSON and key
 * sets from filler bytes, so a test spells out just the claims or the secret it is about. A token
 * goes through unlock, which records claims and expiry, and then through token(), the call that
 * finds an expiry passed and locks. Expiries are reckoned from the scope's clock, the one the
 * controller is given.
 */
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

// The segments of a JWT use the URL-safe base64 alphabet and carry no = padding.
QString b64url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The third segment is the same fixed text in every token, so tokens differ only in header and
// payload.
QString jwt(const QByteArray& header, const QByteArray& payload)
{
    return b64url(header) + u'.' + b64url(payload) + QStringLiteral(".c2ln");
}

// The header under which claims are read; the HS256 row in the table below shows that another
// algorithm leaves them at their defaults.
const QByteArray kEdDsa = R"({"alg":"EdDSA","typ":"JWT"})";

// Only the secret is the caller's choice. The other parts are filler of fixed length, so a test
// can recognise a key set by its secret alone.
OwnerKeys keysWithSecret(const QByteArray& secret)
{
    auto keys = std::make_shared<OwnerKeyMaterial>();
    keys->x25519Pk = QByteArray(32, 'p');
    keys->mlkemPk = QByteArray(1568, 'k');
    keys->secret = SecretKeys(secret, QByteArray(64, 's'));
    return keys;
}

} // namespace

TEST(VaultSession, TokensGiveClaimsExpiryAndWhatTokenThenAnswers)
{
    TestScope t;
    // Whole seconds, the unit of a token's exp. The expiries in the table are offsets from this
    // value.
    const qint64 nowS = t.clock->nowMs() / 1000;
    const QDateTime explicitExpiry = QDateTime::fromSecsSinceEpoch(nowS + 7200, Qt::UTC);
    struct Case {
        const char* what;
        QString token;
        std::optional<QDateTime> given;      // explicit expiresAt
        std::optional<QString> sub;          // expected claims
        std::optional<qint64> claimExp;      // seconds
        std::optional<qint64> expiresAt;     // seconds; none: never expires
        bool tokenGiven;                     // what token() answers first
    };
    const QByteArray past = QByteArray::number(nowS - 1);
    const QByteArray future = QByteArray::number(nowS + 3600);
    // Claims and expiry are judged apart. An exp written as 1.5, 1.0, 1e9 or text, or beyond any
    // date, is ignored: with 1.5 the sub is still read, but the session has no expiry. With the
    // HS256 header it is the other way round: the claims stay empty while exp still sets
    // expiresAt. In the last row the claim keeps nowS - 1, yet the given nowS + 7200 decides, so
    // the token is handed out.
    const Case cases[] = {
        {"exp one second past", jwt(kEdDsa, R"({"sub":"u1","exp":)" + past + "}"), {}, QStringLiteral("u1"), nowS - 1,
         nowS - 1, false},
        {"exp in the future", jwt(kEdDsa, R"({"sub":"u1","exp":)" + future + "}"), {}, QStringLiteral("u1"),
         nowS + 3600, nowS + 3600, true},
        {"exp with a fraction", jwt(kEdDsa, R"({"sub":"u1","exp":1.5})"), {}, QStringLiteral("u1"), {}, {}, true},
        {"exp written 1.0", jwt(kEdDsa, R"({"exp":1.0})"), {}, {}, {}, {}, true},
        {"exp with an exponent", jwt(kEdDsa, R"({"exp":1e9})"), {}, {}, {}, {}, true},
        {"exp as text", jwt(kEdDsa, R"({"exp":"1700000000"})"), {}, {}, {}, {}, true},
        {"two segments", b64url(kEdDsa) + u'.' + b64url(R"({"exp":1})"), {}, {}, {}, {}, true},
        {"alg not EdDSA: default claims, expiry still read", jwt(R"({"alg":"HS256"})", R"({"sub":"u1","exp":)" + future + "}"),
         {}, {}, {}, nowS + 3600, true},
        {"payload not JSON", jwt(kEdDsa, "not json"), {}, {}, {}, {}, true},
        {"payload an array", jwt(kEdDsa, "[1]"), {}, {}, {}, {}, true},
        {"segment not base64url", QStringLiteral("@@@.@@@.sig"), {}, {}, {}, {}, true},
        {"exp beyond any date", jwt(kEdDsa, R"({"exp":99999999999999999999})"), {}, {}, {}, {}, true},
        {"exp beyond any date, signed", jwt(kEdDsa, R"({"exp":9000000000000000000})"), {}, {}, {}, {}, true},
        {"explicit expiresAt wins over the token's", jwt(kEdDsa, R"({"sub":"u1","exp":)" + past + "}"), explicitExpiry,
         QStringLiteral("u1"), nowS - 1, nowS + 7200, true},
    };
    for (const Case& c : cases) {
        // A controller for each case, since an expired token leaves its controller locked.
        VaultSessionController session(*t.clock);
        const SessionClaims claims = decodeSessionClaims(c.token);
        EXPECT_EQ(claims.sub, c.sub) << c.what;
        EXPECT_EQ(claims.exp ? std::optional<qint64>(claims.exp->toSecsSinceEpoch()) : std::nullopt, c.claimExp) << c.what;

        session.unlock(QStringLiteral("ab12"), c.token, keysWithSecret(QByteArray(32, 'x')), c.given);
        // Unlocking works even with a token that has already expired; the session stays open until
        // token() is asked.
        ASSERT_NE(session.unlocked(), nullptr) << c.what;
        const auto& expiresAt = session.unlocked()->expiresAt;
        EXPECT_EQ(expiresAt ? std::optional<qint64>(expiresAt->toSecsSinceEpoch()) : std::nullopt, c.expiresAt) << c.what;
        // unlock decodes the token itself and must arrive at the same claims as the direct call
        // above.
        EXPECT_EQ(session.unlocked()->claims, claims) << c.what;

        // The expiry takes effect here: for nowS - 1 the answer is empty and the session is locked
        // and marked as expired.
        const std::optional<QString> token = await(session.token());
        EXPECT_EQ(token.has_value(), c.tokenGiven) << c.what;
        if (c.tokenGiven) {
            EXPECT_EQ(*token, c.token) << c.what;
            EXPECT_FALSE(session.isLocked()) << c.what;
        } else {
            EXPECT_TRUE(session.isLocked()) << c.what;
            EXPECT_TRUE(session.isExpiredLock()) << c.what;
            // Asking again once locked gives no token either.
            EXPECT_FALSE(await(session.token()).has_value()) << c.what;
        }
    }
}

// A session never unlocked and one signed out are both locked without the expired mark, which sets
// them apart from the lock by expiry tested above.
TEST(VaultSession, StartsLockedAndSignOutLocksWithoutExpiry)
{
    TestScope t;
    VaultSessionController& session = t.scope->feature<SessionScope>().session();
    EXPECT_TRUE(session.isLocked());
    EXPECT_FALSE(session.isExpiredLock());
    EXPECT_FALSE(await(session.token()).has_value());

    QSignalSpy changed(&session, &VaultSessionController::changed);
    session.unlock(QStringLiteral("ab12"), jwt(kEdDsa, R"({"sub":"ab12"})"), keysWithSecret(QByteArray(32, 'x')));
    session.signOut();
    // One signal for the unlock and one for the sign-out.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(session.isLocked());
    EXPECT_FALSE(session.isExpiredLock());
}

// The secret keys live in SecretKeys, which wipes them when destroyed; what
// matters here is that the old key set is destroyed once its last holder goes.
TEST(VaultSession, ANewUnlockReplacesTheSessionAndReleasesTheOldKeySetWithItsLastHolder)
{
    TestScope t;
    VaultSessionController session(*t.clock);
    OwnerKeys first = keysWithSecret(QByteArray(32, 'x'));
    // A weak pointer sees the release without delaying it. The strong one is then moved into
    // unlock, so the test keeps no reference of its own.
    std::weak_ptr<const OwnerKeyMaterial> watched = first;
    session.unlock(QStringLiteral("ab12"), jwt(kEdDsa, "{}"), std::move(first));
    {
        // A holder beyond the session (a repository) keeps the keys alive.
        OwnerKeys holder = session.unlocked()->keys;
        // The session drops its reference to the first key set here, but holder still has one, so
        // the secret stays readable until the block ends.
        session.unlock(QStringLiteral("cd34"), jwt(kEdDsa, "{}"), keysWithSecret(QByteArray(32, 'y')));
        EXPECT_EQ(session.unlocked()->userId, QStringLiteral("cd34"));
        EXPECT_FALSE(watched.expired());
        EXPECT_EQ(holder->x25519Sk(), QByteArray(32, 'x'));
    }
    // The end of the block let go of holder, the last reference.
    EXPECT_TRUE(watched.expired());
}
