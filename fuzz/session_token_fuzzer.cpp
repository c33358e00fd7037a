// libFuzzer target: the session token readers. The input is a bearer token as
// the authentication service hands it out, read as UTF-8 and as Latin-1 text.
// The expiry the claims give is the one decodeJwtExpiry gives, and any expiry
// is a valid UTC time within the range a date holds.
#include "qt_fuzz_support.h"
#include "session/vault_session.h"

namespace {

using namespace tav;

constexpr std::int64_t kMaxEpochSeconds = 8'640'000'000'000LL;

void checkToken(const QString& token)
{
    const SessionClaims claims = decodeSessionClaims(token);
    const std::optional<QDateTime> expiry = decodeJwtExpiry(token);
    if (claims.exp)
        FUZZ_CHECK(expiry == claims.exp);
    if (expiry) {
        FUZZ_CHECK(expiry->isValid() && expiry->timeSpec() == Qt::UTC);
        const std::int64_t seconds = expiry->toSecsSinceEpoch();
        FUZZ_CHECK(seconds >= -kMaxEpochSeconds && seconds <= kMaxEpochSeconds);
    }
    // A token of other than three segments reads as nothing at all.
    if (token.count(u'.') != 2)
        FUZZ_CHECK(claims == SessionClaims{} && !expiry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tav::fuzz::bytesOf(data, size);
    checkToken(QString::fromUtf8(bytes));
    checkToken(QString::fromLatin1(bytes));
    return 0;
}
