// The authentication clients against the local services: forced answers map
// to the exceptions and texts the callers rely on, and the services' own
// checks of sign-up and sign-in.
#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "bindings/core_onboarding.h"
#include "features/profile/profile_code.h"
#include "emulator/services_fixture.h"
#include "platform/secure_http/secure_http_client.h"
#include "session/auth_transports.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;

namespace {

// A fresh owner: its master secret (to sign challenges) and public keys.
struct TestOwner {
    std::shared_ptr<MasterSecretHandleImpl> master;
    AuthIdentityKeys keys;
    // Plain hex without the 0x that the request bodies carry; the two-factor switch and the search
    // in the token's payload take the id in this form.
    QString userIdHex() const { return QString::fromLatin1(keys.ed25519Pub.toHex()); }
};

// Tests get their clients, owners and signatures from here. The usual path is newOwner, then a
// sign-up whose code is read back through control, then a challenge signed with the owner's master
// secret.
class AuthServicesTest : public test::LocalServicesTest {
protected:
    void SetUp() override
    {
        LocalServicesTest::SetUp();
        // A function-local static, so the core is opened and initialised once per process and the
        // tests share it. The inner lambda finishes init before the pointer is stored, so no test
        // sees a half-initialised core.
        static std::shared_ptr<CoreLib> shared = [] {
            auto made = std::make_shared<CoreLib>();
            await(made->init(CoreLibrary::open(QStringLiteral(TAV_REAL_CORE))));
            return made;
        }();
        core = shared;
    }

    // Each call builds a client with an HTTP client of its own, so a test that wants to reuse a
    // connection has to keep the returned object.
    HttpAuthSignup signupClient() const
    {
        return HttpAuthSignup(env.authBaseUrl, std::make_unique<SecureHttpClient>(env.securityContext(), Pinset()));
    }
    HttpAuthSignin signinClient() const
    {
        return HttpAuthSignin(env.authBaseUrl, std::make_unique<SecureHttpClient>(env.securityContext(), Pinset()));
    }
    TestOwner newOwner() const
    {
        TestOwner owner;
        owner.master = await(bindings::onboarding::generateMasterSecret(*core));
        const Identity identity = await(owner.master->deriveIdentity());
        // The initialiser is positional: Ed25519, then X25519, then ML-KEM. Swapping two entries
        // would still compile, since they are filled the same way, but would register the owner
        // under the wrong key.
        owner.keys = {identity.ed25519Pk, identity.x25519Pk, identity.mlkemPk};
        return owner;
    }
    QByteArray sign(const TestOwner& owner, const QByteArray& challenge) const
    {
        return await(owner.master->signChallenge(challenge));
    }
    // Registers an owner through both sign-up requests.
    void registerOwner(const TestOwner& owner, const QString& email) const
    {
        // The order matters: the code can be read from control once the first request has been
        // answered, and the signature needs the challenge which that answer carries. A refusal of
        // either request leaves as an exception and fails the calling test.
        HttpAuthSignup signup = signupClient();
        const SignupSession session = await(signup.signup(email, owner.keys, QByteArray("sealed name")));
        await(signup.verify(control->codeSentTo(email), email, owner.keys, session, sign(owner, session.challenge)));
    }
    static QString email(const char* name) { return QString::fromLatin1(name) + QStringLiteral("@example.test"); }

    std::shared_ptr<CoreLib> core;
};

// Turns the outcome of a call into text, so that success and failure can be compared with the same
// EXPECT_EQ. A call that goes through gives the marker "<no exception>", which the tests also use
// as the expected value for success.
QString textOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no exception>");
}

// These are the paths forceNext matches, and the first two also select the client call in the loop
// of the forced cases.
const QString kSignup = QStringLiteral("/auth/api/v1/signup");
const QString kSignupVerify = QStringLiteral("/auth/api/v1/signup/verify");
const QString kSignin = QStringLiteral("/auth/api/v1/signin");

} // namespace

TEST_F(AuthServicesTest, ForcedStatusesGiveTheirExceptionsAndTexts)
{
    const TestOwner owner = newOwner();
    struct Case {
        QString path;
        int status;
        QString body;
        QString text;
    };
    // The status alone does not settle the text. A 409 whose message says "already registered"
    // differs from a bare 409, which stands for a pending session, and a 400 on verify is a wrong
    // code only with the message "Invalid code". The last two rows answer 200, so there it is the
    // reading of the body that fails.
    const Case cases[] = {
        {kSignup, 429, {}, QStringLiteral("SignupException: Rate limited (HTTP 429)")},
        {kSignup, 409, QStringLiteral(R"({"message":"e-mail already registered here"})"), QStringLiteral("SignupException: Already registered")},
        {kSignup, 409, {}, QStringLiteral("SignupException: A signup session is pending")},
        {kSignup, 500, {}, QStringLiteral("SignupException: signup failed: HTTP 500")},
        {kSignupVerify, 400, QStringLiteral(R"({"message":"Invalid code"})"), QStringLiteral("SignupException: Invalid verification code")},
        {kSignupVerify, 400, QStringLiteral(R"({"message":"something else"})"), QStringLiteral("SignupException: verify failed: HTTP 400")},
        {kSignin, 401, {}, QStringLiteral("SigninUnknownUserException: HTTP 401")},
        {kSignin, 429, {}, QStringLiteral("SigninRateLimitedException: HTTP 429")},
        {kSignin, 500, {}, QStringLiteral("SigninApiException: /signin failed: HTTP 500")},
        {kSignin, 200, QStringLiteral(R"({"session_id":"7","challenge":"0x01"})"), QStringLiteral("SigninApiException: signin: malformed response")},
        {kSignin, 200, QStringLiteral(R"({"session_id":7})"), QStringLiteral("SigninApiException: signin: malformed response")},
    };
    // One client for every case, as the application keeps one: a forced
    // answer must not spoil the connection for the next request.
    HttpAuthSignup signup = signupClient();
    HttpAuthSignin signin = signinClient();
    for (const Case& c : cases) {
        // The answer is forced for the next POST to this path, so it has to be set just before the
        // request, and the case must then make that request. The owner was never registered; the
        // arguments merely have to be good enough to be sent.
        control->forceNext(QStringLiteral("POST"), c.path, c.status, c.body);
        QString text;
        if (c.path == kSignup)
            text = textOf([&] { await(signup.signup(email("forced"), owner.keys, QByteArray("x"))); });
        else if (c.path == kSignupVerify)
            text = textOf([&] { await(signup.verify(1, email("forced"), owner.keys, SignupSession{1, "c"}, "s")); });
        else
            text = textOf([&] { await(signin.start(owner.keys.ed25519Pub)); });
        EXPECT_EQ(text, c.text) << c.path.toStdString() << " " << c.status;
    }
}

// Follows one owner from sign-up to a token that another service accepts, then repeats the sign-in
// with two-factor switched on.
TEST_F(AuthServicesTest, RegistrationAndSignInEndToEnd)
{
    const TestOwner owner = newOwner();
    registerOwner(owner, email("alice"));

    HttpAuthSignin signin = signinClient();
    const SigninBegin begin = await(signin.start(owner.keys.ed25519Pub));
    EXPECT_FALSE(begin.is2fa);
    // The size is counted after the hex has been decoded, so it stands for 64 hex digits in the
    // answer.
    EXPECT_EQ(begin.challenge.size(), 32);
    // The challenge, the session id and the signature must come from the same start call, because
    // the service ties a signature to the session's own challenge.
    const QString token = await(signin.verify(begin.challenge, begin.sessionId, sign(owner, begin.challenge),
                                              owner.keys.ed25519Pub));
    // The token's subject is the owner's hex user id: the assets service takes it.
    const QByteArray payload =
        QByteArray::fromBase64(token.section(u'.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
    // The payload is the middle one of the token's parts separated by dots, in URL-safe base64.
    // The check looks for the id anywhere in the decoded JSON and does not parse it.
    EXPECT_TRUE(payload.contains(owner.userIdHex().toLatin1())) << payload.constData();
    SecureHttpClient client(env.securityContext(), Pinset());
    const HttpResponse listed = await(client.get(QUrl(env.assetsBaseUrl + QStringLiteral("/assets")),
                                                 {{"Authorization", "Bearer " + token.toUtf8()}}));
    EXPECT_EQ(listed.status, 200);

    // Two-factor: the services themselves give no token, however well signed.
    control->setTwoFactor(owner.userIdHex());
    // A second start is needed: the first session was used for the token above, and the flag is
    // reported in the answer to start.
    const SigninBegin twoFactor = await(signin.start(owner.keys.ed25519Pub));
    EXPECT_TRUE(twoFactor.is2fa);
    // The signature is over the right challenge with the right key, so the 403 can be put down to
    // two-factor.
    EXPECT_EQ(textOf([&] { await(signin.verify(twoFactor.challenge, twoFactor.sessionId, sign(owner, twoFactor.challenge),
                                               owner.keys.ed25519Pub)); }),
              QStringLiteral("SigninApiException: /signin/verify failed: HTTP 403"));
}

TEST_F(AuthServicesTest, WrongCodesAndCodesSentAreCountedPerAddressAcrossSessions)
{
    HttpAuthSignup signup = signupClient();
    const TestOwner carol = newOwner();
    const QString address = email("carol");
    // The limits are lowered so that a few requests reach them: two wrong codes in a session,
    // three wrong codes for the address and three codes sent to it. The later step of 3601 seconds
    // stays below the 7200 set here.
    control->setAuthSettings({{QStringLiteral("max_wrong_codes"), 2}, {QStringLiteral("wrong_codes_per_address"), 3},
                              {QStringLiteral("codes_per_address"), 3}, {QStringLiteral("signup_window_seconds"), 7200}});
    // Signs the challenge of the session it is given with the matching key, so a refusal comes
    // from the code or from a limit and not from the signature.
    const auto verify = [&](const SignupSession& session, qint64 code) {
        return textOf([&] { await(signup.verify(code, address, carol.keys, session, sign(carol, session.challenge))); });
    };
    const QString invalid = QStringLiteral("SignupException: Invalid verification code");
    const QString limited = QStringLiteral("SignupException: Rate limited (HTTP 429)");

    // Two wrong codes end the first session; one more in a new session reaches
    // the address's limit, after which even the right code is not compared.
    const SignupSession first = await(signup.signup(address, carol.keys, "x"));
    // One more than the real code, wrapped to stay within six digits: 123456 gives 123457 and
    // 999999 gives 0. The result can never equal the code itself.
    const qint64 wrong = (control->codeSentTo(address) + 1) % 1'000'000;
    EXPECT_EQ(verify(first, wrong), invalid);
    EXPECT_EQ(verify(first, wrong), invalid);
    const SignupSession second = await(signup.signup(address, carol.keys, "x"));
    // Read again after the second sign-up, since codeSentTo gives the latest code for the address
    // and the earlier one belongs to the first session.
    const qint64 code = control->codeSentTo(address);
    // This is the third wrong code for the address: two in the first session and one here. It is
    // still answered as an invalid code; the limit shows from the next attempt on.
    EXPECT_EQ(verify(second, (code + 1) % 1'000'000), invalid);
    // The code is right and this session has seen just one wrong code, below its own limit of two,
    // so the refusal can come only from the count kept for the address.
    EXPECT_EQ(verify(second, code), limited);

    // A third code is the last one the address gets in the window.
    const SignupSession third = await(signup.signup(address, carol.keys, "x"));
    // This would be the fourth code, after those of the first, second and third sessions, and is
    // refused with the same text as too many wrong codes.
    EXPECT_EQ(textOf([&] { await(signup.signup(address, carol.keys, "x")); }), limited);

    // Once the window has moved on, the latest code completes the sign-up.
    control->advanceClock(3601);
    // This works because the refused fourth sign-up left the third session's code as the latest
    // one, and because the session itself outlives the 3601 seconds.
    EXPECT_EQ(verify(third, control->codeSentTo(address)), QStringLiteral("<no exception>"));
}

TEST_F(AuthServicesTest, TheServicesOwnChecks)
{
    HttpAuthSignup signup = signupClient();
    HttpAuthSignin signin = signinClient();
    const TestOwner alice = newOwner();
    registerOwner(alice, email("alice2"));

    // A registered e-mail (with another key) and a registered key.
    const TestOwner bob = newOwner();
    // One match is enough for a refusal: here the e-mail is taken and the key is new, in the next
    // call the key is taken and the e-mail is new.
    EXPECT_EQ(textOf([&] { await(signup.signup(email("alice2"), bob.keys, "x")); }),
              QStringLiteral("SignupException: Already registered"));
    EXPECT_EQ(textOf([&] { await(signup.signup(email("other"), alice.keys, "x")); }),
              QStringLiteral("SignupException: Already registered"));

    // A new sign-up supersedes a pending one of the same e-mail, whoever started
    // it, with a new session (ids say nothing of each other) and a new code;
    // the first code completes nothing.
    const TestOwner mallory = newOwner();
    // Both sign-ups use Bob's address but different keys, so the second must win although it comes
    // from another owner.
    const SignupSession first = await(signup.signup(email("bob"), mallory.keys, "x"));
    const qint64 firstCode = control->codeSentTo(email("bob"));
    const SignupSession second = await(signup.signup(email("bob"), bob.keys, "x"));
    EXPECT_NE(second.sessionId, first.sessionId);
    EXPECT_NE(second.sessionId, first.sessionId + 1);
    // Code, session, key and signature all belong together here, yet the attempt fails. The
    // general HTTP 400 text, and not the one for a wrong code, shows that the session is gone.
    EXPECT_EQ(textOf([&] { await(signup.verify(firstCode, email("bob"), mallory.keys, first, sign(mallory, first.challenge))); }),
              QStringLiteral("SignupException: verify failed: HTTP 400"));

    // Wrong codes: "Invalid code", and the session ends after the limit.
    control->setAuthSettings({{QStringLiteral("max_wrong_codes"), 2}});
    const qint64 code = control->codeSentTo(email("bob"));
    const qint64 wrong = (code + 1) % 1'000'000;
    // Two attempts use up the limit just set, which applies to the session already open. Both
    // still get the wrong-code text; the next attempt carries the right code and gets the general
    // 400, because the session has ended.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(textOf([&] { await(signup.verify(wrong, email("bob"), bob.keys, second, sign(bob, second.challenge))); }),
                  QStringLiteral("SignupException: Invalid verification code"));
    EXPECT_EQ(textOf([&] { await(signup.verify(code, email("bob"), bob.keys, second, sign(bob, second.challenge))); }),
              QStringLiteral("SignupException: verify failed: HTTP 400"));

    // Sign-in: unknown key, a signature over another challenge, a reused and an expired session.
    EXPECT_EQ(textOf([&] { await(signin.start(bob.keys.ed25519Pub)); }), QStringLiteral("SigninUnknownUserException: HTTP 401"));
    SigninBegin begin = await(signin.start(alice.keys.ed25519Pub));
    // The signature is genuine but made over other bytes. The failed attempt also uses up the
    // session, which is why the correct signature in the next call is refused too.
    EXPECT_EQ(textOf([&] { await(signin.verify(begin.challenge, begin.sessionId, sign(alice, "another"), alice.keys.ed25519Pub)); }),
              QStringLiteral("SigninApiException: /signin/verify failed: HTTP 403"));
    EXPECT_EQ(textOf([&] { await(signin.verify(begin.challenge, begin.sessionId, sign(alice, begin.challenge), alice.keys.ed25519Pub)); }),
              QStringLiteral("SigninApiException: /signin/verify failed: HTTP 403")); // used up
    // A fresh session is needed to test expiry, since the last one is spent. After 121 seconds
    // even the right signature over its challenge gets the same 403.
    begin = await(signin.start(alice.keys.ed25519Pub));
    control->advanceClock(121);
    EXPECT_EQ(textOf([&] { await(signin.verify(begin.challenge, begin.sessionId, sign(alice, begin.challenge), alice.keys.ed25519Pub)); }),
              QStringLiteral("SigninApiException: /signin/verify failed: HTTP 403"));

    // A key of the wrong length, and a burst past the limit.
    AuthIdentityKeys shortKey = alice.keys;
    // Shortens a copy by one byte and leaves Alice's own key whole for the sign-ins that follow.
    shortKey.ed25519Pub.chop(1);
    EXPECT_EQ(textOf([&] { await(signup.signup(email("short"), shortKey, "x")); }), QStringLiteral("SignupException: signup failed: HTTP 400"));
    // Two starts pass and the third gets 429. The starts Alice made before the clock moved on do
    // not count against this limit, or the first of these would already fail.
    control->setAuthSettings({{QStringLiteral("signin_limit"), 2}});
    await(signin.start(alice.keys.ed25519Pub));
    await(signin.start(alice.keys.ed25519Pub));
    EXPECT_EQ(textOf([&] { await(signin.start(alice.keys.ed25519Pub)); }), QStringLiteral("SigninRateLimitedException: HTTP 429"));
}

TEST_F(AuthServicesTest, ThePhoneCodeEndpoint)
{
    // 64 hex digits, the length of a user id made from a 32-byte key. No owner is registered for
    // it: control issues the tokens directly.
    const QString user = QStringLiteral("ab").repeated(32);
    const QString token = control->token(user);
    // A second token for the same user. Signing out with it must leave the first one working, as
    // the later requests rely on that.
    const QString revoked = control->token(user);
    SecureHttpClient client(env.securityContext(), Pinset());
    const QUrl url(env.authBaseUrl + QStringLiteral("/profile/phone-code"));
    // Builds the request by hand, so that it can carry bodies and tokens the real sender would not
    // produce. With no bearer the Authorization header is left out altogether, not sent empty.
    const auto post = [&](const std::optional<QString>& bearer, const QByteArray& body) {
        HttpRequest request;
        request.method = "POST";
        request.url = url;
        request.headers = {{"Content-Type", "application/json"}};
        if (bearer)
            request.headers.append({"Authorization", "Bearer " + bearer->toUtf8()});
        request.body = body;
        return await(client.send(request)).status;
    };
    HttpRequest signout;
    signout.method = "POST";
    signout.url = QUrl(env.authBaseUrl + QStringLiteral("/signout"));
    signout.headers = {{"Authorization", "Bearer " + revoked.toUtf8()}};
    // ASSERT, because the row with the revoked token means nothing unless this sign-out went
    // through.
    ASSERT_EQ(await(client.send(signout)).status, 204);

    // The spaces around the number are deliberate: the service accepts them and keeps the phone as
    // "+34 600", which the outbox check below confirms.
    const QByteArray good = R"({"phone":" +34 600 ","code":"123456"})";
    struct Case {
        const char* what;
        std::optional<QString> bearer;
        QByteArray body;
        int status;
    };
    // Each row has one thing wrong. The 401 rows carry the good body, so the token is at fault;
    // the 400 rows carry a valid token, so the body is. A code has to be a string of six digits
    // that does not start with zero, which rules out "012345" as well as the number 123456.
    const Case cases[] = {
        {"no token", std::nullopt, good, 401},
        {"a revoked token", revoked, good, 401},
        {"a token spelled otherwise", token + QStringLiteral("="), good, 401},
        {"not an object", token, R"(["+34 600","123456"])", 400},
        {"an empty phone", token, R"({"phone":"   ","code":"123456"})", 400},
        {"a phone without a digit", token, R"({"phone":"call me","code":"123456"})", 400},
        {"a phone of 33 characters", token, R"({"phone":"+123456789012345678901234567890123","code":"123456"})", 400},
        {"a code of five digits", token, R"({"phone":"+34 600","code":"12345"})", 400},
        {"a code with a leading zero", token, R"({"phone":"+34 600","code":"0123456"})", 400},
        {"a code of six digits from zero", token, R"({"phone":"+34 600","code":"012345"})", 400},
        {"a code as a number", token, R"({"phone":"+34 600","code":123456})", 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(post(c.bearer, c.body), c.status) << c.what;
    EXPECT_EQ(control->phoneOutbox().size(), 0) << "nothing refused is kept";

    // Two codes per window here: the third is refused until the window moves on.
    control->setAuthSettings({{QStringLiteral("phone_codes_per_user"), 2}});
    // The first of the two codes allowed. The refused requests above, some of them with this same
    // token, have used up none of the allowance.
    EXPECT_EQ(post(token, good), 202);
    // The sender asks a callback for its token. As it is the same user's token, its codes are
    // counted together with the one posted by hand: its first send is the second code and its next
    // one is refused.
    HttpPhoneCodeSender sender(env.authBaseUrl, [&] { return std::optional<QString>(token); },
                               std::make_shared<SecureHttpClient>(env.securityContext(), Pinset()));
    EXPECT_EQ(textOf([&] { await(sender.send(QStringLiteral("+34 700"), QStringLiteral("999999"))); }),
              QStringLiteral("<no exception>"));
    EXPECT_EQ(textOf([&] { await(sender.send(QStringLiteral("+34 700"), QStringLiteral("999999"))); }),
              QStringLiteral("PhoneCodeException: delivery refused: HTTP 429"));
    const QJsonArray sent = control->phoneOutbox();
    // ASSERT keeps the indexing below within the array.
    ASSERT_EQ(sent.size(), 2);
    // The whole object is compared, so an additional member in the outbox entry would fail the
    // test as well.
    EXPECT_EQ(sent[0].toObject(), (QJsonObject{{QStringLiteral("user_id"), user}, {QStringLiteral("phone"), QStringLiteral("+34 600")},
                                               {QStringLiteral("code"), QStringLiteral("123456")}}));
    EXPECT_EQ(sent[1].toObject().value(QStringLiteral("phone")).toString(), QStringLiteral("+34 700"));
    // An hour on, the token has expired, and a fresh one is within the new window.
    control->advanceClock(3601);
    EXPECT_EQ(post(token, good), 401) << "an expired token";
    // Succeeds with a new token for the same user, so the count of codes belongs to the window and
    // the earlier 401 was due to the token's age.
    EXPECT_EQ(post(control->token(user), good), 202);

    // Without a session the sender sends nothing.
    HttpPhoneCodeSender signedOut(env.authBaseUrl, [] { return std::optional<QString>(); },
                                  std::make_shared<SecureHttpClient>(env.securityContext(), Pinset()));
    // The text has no HTTP status, unlike that of a refused delivery, because the failure arises
    // before a request is made.
    EXPECT_EQ(textOf([&] { await(signedOut.send(QStringLiteral("+34 700"), QStringLiteral("999999"))); }),
              QStringLiteral("PhoneCodeException: no session"));
}
