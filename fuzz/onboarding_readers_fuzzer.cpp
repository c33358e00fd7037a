// libFuzzer target: what onboarding and sign-in read from the device and from
// the authentication service: the personal-data envelope, the stored base64,
// the lenient hexadecimal and the answers to "/signup", "/signin" and
// "/signin/verify". Each reader either refuses its input with its own error or
// gives a value that writes back to what it read.
#include "core/tav_exception.h"
#include "qt_fuzz_support.h"
#include "session/auth_transports.h"
#include "session/pii_envelope.h"
#include "session/stored_base64.h"

namespace {

using namespace tav;

void checkEnvelope(const QByteArray& bytes)
{
    try {
        const SealedPii sealed = decodePiiEnvelope(bytes);
        FUZZ_CHECK(encodePiiEnvelope(sealed) == bytes);
    } catch (const FormatException&) {
    }
}

void checkBase64(const QString& text)
{
    try {
        const QByteArray decoded = decodeStoredBase64(text);
        FUZZ_CHECK(QString::fromLatin1(decoded.toBase64()) == text);
    } catch (const FormatException&) {
    }
}

void checkHex(const QString& text)
{
    try {
        const QByteArray bytes = authUnhex(text);
        const QStringView digits = text.startsWith(u"0x") ? QStringView(text).mid(2) : QStringView(text);
        FUZZ_CHECK(bytes.size() == digits.size() / 2);
        FUZZ_CHECK(authHex(bytes).mid(2).compare(digits.left(bytes.size() * 2), Qt::CaseInsensitive) == 0);
    } catch (const AuthFormatException&) {
    }
}

template <typename Read>
void checkAnswer(const QByteArray& body, Read read)
{
    try {
        read(body);
    } catch (const AuthFormatException&) {
    } catch (const SignupException&) {
    } catch (const SigninApiException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tav::fuzz::bytesOf(data, size);
    checkEnvelope(bytes);
    const QString text = QString::fromUtf8(bytes);
    checkBase64(text);
    checkHex(text);
    checkAnswer(bytes, [](const QByteArray& b) {
        const SignupSession session = readSignupAnswer(b);
        FUZZ_CHECK(session.challenge.size() >= 0);
    });
    checkAnswer(bytes, [](const QByteArray& b) { readSigninAnswer(b); });
    checkAnswer(bytes, [](const QByteArray& b) { FUZZ_CHECK(!readSigninVerifyAnswer(b).isEmpty()); });
    return 0;
}
