// libFuzzer target: the local services' token check and upload descriptor
// check. The input is read as a bearer token, as its segments, as base64url
// text and as an upload's descriptor.
//   - No input carries a valid signature of this run's key (a fresh one), and
//     a real token whose claims segment is replaced by the input fails.
//   - base64url: only the canonical text of some bytes is read, and it reads
//     back to the same text; any bytes read back from their text.
//   - The claims check of a signed token, over the input's first two segments.
//   - A descriptor is accepted only with a UUID id and folder, from the user.
//   - A token made for the input's first eight bytes as time to live is
//     accepted exactly until it expires.
#include "fuzz_support.h"
#include "tokens.h"
#include "upload_descriptor.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <variant>

namespace {

using namespace tav::services;

constexpr std::int64_t kNow = 1'750'000'000; // mid-2025, before the seeds' tokens expire
const std::string kUser = "9c3b1f0e8d7a6b5c4d3e2f1a0b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c";

const TokenIssuer& issuer()
{
    static const TokenIssuer tokens;
    return tokens;
}

// A token of this run's key for kUser, valid at kNow.
const std::string& realToken()
{
    static const std::string token = issuer().issue(kUser, kNow, 3600);
    return token;
}

void checkBase64Url(const std::string& text)
{
    if (const auto bytes = fromBase64Url(text))
        FUZZ_CHECK(base64Url(*bytes) == text);
    FUZZ_CHECK(fromBase64Url(base64Url(text)) == text);
}

void checkToken(const std::string& text)
{
    FUZZ_CHECK(!issuer().verify(text, kNow));
    const auto firstDot = text.find('.');
    if (firstDot == std::string::npos)
        return;
    const auto secondDot = text.find('.', firstDot + 1);
    const std::string header = text.substr(0, firstDot);
    const std::string claims = text.substr(firstDot + 1, secondDot == std::string::npos ? std::string::npos
                                                                                        : secondDot - firstDot - 1);
    const auto subject = signedTokenSubject(header, claims, kNow);
    if (subject) {
        const auto read = nlohmann::json::parse(*fromBase64Url(claims));
        FUZZ_CHECK(read["sub"] == *subject && read["exp"].get<std::int64_t>() > kNow);
    }
    // The input's claims under a real token's header and signature.
    const std::string& real = realToken();
    const auto realFirstDot = real.find('.');
    const auto realSecondDot = real.find('.', realFirstDot + 1);
    const std::string spliced = real.substr(0, realFirstDot + 1) + claims + real.substr(realSecondDot);
    FUZZ_CHECK(spliced == real || !issuer().verify(spliced, kNow));
}

void checkDescriptor(const std::string& body)
{
    const auto read = readUploadDescriptor(body, kUser);
    if (const auto* d = std::get_if<UploadDescriptor>(&read)) {
        FUZZ_CHECK(isUuid(d->id) && isUuid(d->parent));
        FUZZ_CHECK(nlohmann::json::parse(body)["owner"] == kUser);
    } else {
        FUZZ_CHECK(!std::get<std::string>(read).empty());
    }
}

void checkLifetime(const std::uint8_t* data, std::size_t size)
{
    std::int64_t ttl = 0;
    std::memcpy(&ttl, data, std::min(size, sizeof ttl));
    const std::string token = issuer().issue(kUser, kNow, ttl);
    FUZZ_CHECK(issuer().verify(token, kNow) == (ttl > 0 ? std::optional(kUser) : std::nullopt));
    if (ttl > 0 && ttl < std::numeric_limits<std::int64_t>::max() - kNow)
        FUZZ_CHECK(!issuer().verify(token, kNow + ttl));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkBase64Url(text);
    checkToken(text);
    checkDescriptor(text);
    checkLifetime(data, size);
    return 0;
}
