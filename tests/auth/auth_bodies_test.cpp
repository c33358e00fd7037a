// What the authentication clients send and how they read the answers.
#include "session/auth_transports.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {
// The keys differ in bytes, so a body that swaps two of them fails the text comparison.
const AuthIdentityKeys kKeys{QByteArray::fromHex("0a0b"), QByteArray::fromHex("0c"), QByteArray::fromHex("0d0e")};
}

// Bodies are compared as whole byte strings, so the order of the members, the absence of spaces
// and the 0x before hex values are all part of what is checked.
TEST(AuthBodies, MembersInTheirOrder)
{
    EXPECT_EQ(signupBody(QStringLiteral("a@b.c"), kKeys, QByteArray::fromHex("01ff")),
              QByteArrayLiteral(R"({"email":"a@b.c","user_id":"0x0a0b","x25519_pub":"0x0c","mlkem_pub":"0x0d0e",)"
                                R"("user_type":"OWNER","data":{"pii":"0x01ff"}})"));
    // The code the user typed as "012345" is the integer 12345.
    EXPECT_EQ(signupVerifyBody(QStringLiteral("012345").toLongLong(), QStringLiteral("a@b.c"), kKeys,
                               SignupSession{7, QByteArray::fromHex("abcd")}, QByteArray::fromHex("99")),
              QByteArrayLiteral(R"({"session_id":7,"code":12345,"email":"a@b.c","challenge":"0xabcd",)"
                                R"("signature":"0x99","user_id":"0x0a0b"})"));
    EXPECT_EQ(signinBody(kKeys.ed25519Pub), QByteArrayLiteral(R"({"user_id":"0x0a0b"})"));
    // The arguments begin with the challenge and then the session id, the reverse of their order
    // in the body; the mode is not passed in but added by the function.
    EXPECT_EQ(signinVerifyBody(QByteArray::fromHex("abcd"), 9, QByteArray::fromHex("99"), kKeys.ed25519Pub),
              QByteArrayLiteral(R"({"session_id":9,"challenge":"0xabcd","signature":"0x99","user_id":"0x0a0b",)"
                                R"("mode":"STANDARD"})"));
}

TEST(AuthAnswers, HexTwoFactorAndMalformedAnswers)
{
    EXPECT_EQ(authUnhex(u"0xABcd"), QByteArray::fromHex("abcd"));
    // An odd last digit is dropped, not refused: abc gives the single byte ab. A character outside
    // the hex digits, such as g, throws.
    EXPECT_EQ(authUnhex(u"abc"), QByteArray::fromHex("ab"));
    EXPECT_THROW(authUnhex(u"0xg1"), AuthFormatException);

    // Of these rows, the JSON value true alone turns two-factor on. A missing member, null and the
    // string "true" read as off and do not make the answer malformed.
    struct TwoFactor {
        const char* body;
        bool is2fa;
    };
    for (const TwoFactor& c : {TwoFactor{R"({"session_id":1,"challenge":"0x01"})", false},
                               TwoFactor{R"({"session_id":1,"challenge":"0x01","is_2fa":null})", false},
                               TwoFactor{R"({"session_id":1,"challenge":"0x01","is_2fa":"true"})", false},
                               TwoFactor{R"({"session_id":1,"challenge":"0x01","is_2fa":true})", true}})
        EXPECT_EQ(readSigninAnswer(c.body).is2fa, c.is2fa) << c.body;

    struct Malformed {
        const char* body;
        QString text;
        std::function<void(const QByteArray&)> read;
    };
    const auto signup = [](const QByteArray& b) { readSignupAnswer(b); };
    const auto signin = [](const QByteArray& b) { readSigninAnswer(b); };
    const auto token = [](const QByteArray& b) { readSigninVerifyAnswer(b); };
    // The session id has to be a whole JSON number, so "1" and 1.5 are both refused, and an empty
    // token fares like a numeric one. The expected text names the request whose answer was read.
    const Malformed cases[] = {
        {R"({"session_id":"1","challenge":"0x01"})", QStringLiteral("SignupException: signup: malformed response"), signup},
        {R"({"session_id":1})", QStringLiteral("SignupException: signup: malformed response"), signup},
        {R"({"session_id":1.5,"challenge":"0x01"})", QStringLiteral("SigninApiException: signin: malformed response"), signin},
        {R"({"challenge":"0x01"})", QStringLiteral("SigninApiException: signin: malformed response"), signin},
        {R"({"token":""})", QStringLiteral("SigninApiException: signin/verify: malformed response"), token},
        {R"({"token":7})", QStringLiteral("SigninApiException: signin/verify: malformed response"), token},
    };
    // The text is compared as well as the type, which EXPECT_THROW cannot do. ADD_FAILURE records
    // a missing exception and lets the remaining rows run.
    for (const Malformed& c : cases) {
        try {
            c.read(c.body);
            ADD_FAILURE() << c.body << ": no exception";
        } catch (const TavException& e) {
            EXPECT_EQ(e.text(), c.text) << c.body;
        }
    }
    EXPECT_EQ(readSigninVerifyAnswer(R"({"token":"a.b.c"})"), QStringLiteral("a.b.c"));
    EXPECT_THROW(readSigninVerifyAnswer("[]"), AuthFormatException);
}
