/*
 * Issues, checks and revokes JWTs signed with one Ed25519 key, and holds the base64url codec they
 * are written in. Issuing joins the encoded header and claims with a dot, signs that text and
 * appends the signature. Verifying and revoking both go through claimsOf, which checks the
 * signature before it parses any JSON and leaves the header, subject and expiry to
 * signedTokenSubject. Only then is the map of revoked ids consulted, under the mutex; the key is
 * set once in the constructor and is read without the lock.
 */
#include "tokens.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>

namespace tav::services {

namespace {

// A character's index is its six-bit value, so the order matters to both directions of the codec.
// The dot is not among the characters, which lets it separate token segments.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string sign(EVP_PKEY* key, const std::string& message)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t length = 64;
    std::string signature(length, '\0');
    // Ed25519 hashes internally, so no digest is named and the message goes through in a single
    // call. An Ed25519 signature is 64 bytes, the size reserved above.
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        throw PkiError("tokens: signing failed");
    signature.resize(length);
    return signature;
}

bool verifySignature(EVP_PKEY* key, const std::string& message, const std::string& signature)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

} // namespace

std::string base64Url(const std::string& bytes)
{
    std::string out;
    unsigned int buffer = 0;
    int bits = 0;
    // Bits above the pending ones are never cleared; they shift out of the unsigned buffer or are
    // masked off. For the single byte 77, the loop emits 77 >> 2 = 19 ("T") and leaves two bits.
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 0x3F];
        }
    }
    // Left-over bits are padded with zeros on the right, without "=": for 77, (77 << 4) & 0x3F =
    // 16, giving "TQ".
    if (bits > 0)
        out += kAlphabet[(buffer << (6 - bits)) & 0x3F];
    return out;
}

std::optional<std::string> fromBase64Url(const std::string& text)
{
    std::string out;
    unsigned int buffer = 0;
    int bits = 0;
    for (char c : text) {
        // The search covers 64 characters, which keeps the array's terminating NUL from matching.
        // Padding "=" is refused here too.
        const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
        if (!at)
            return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned int>(at - kAlphabet);
        bits += 6;
        // "TQ" gives 1232 in twelve bits: 1232 >> 4 = 77 is emitted and the four bits left are
        // zero. "TR" gives 1233, whose left-over 1 makes the check after the loop refuse it.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Only the one canonical spelling of the bytes is accepted: a lone trailing
    // character (six bits, no whole byte) or set bits below the last byte would
    // let several texts stand for the same bytes.
    if (bits >= 6 || (buffer & ((1U << bits) - 1)) != 0)
        return std::nullopt;
    return out;
}

TokenIssuer::TokenIssuer() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
{
    if (!m_key)
        throw PkiError("tokens: key generation failed");
}

std::string TokenIssuer::issue(const std::string& userId, std::int64_t nowSeconds, std::int64_t ttlSeconds) const
{
    const std::string header = base64Url(R"({"alg":"EdDSA","typ":"JWT"})");
    // A time to live past the last second there is gives a token that never expires.
    std::int64_t expiry = 0;
    // A sum overflows only when both operands have the same sign, so the sign of ttlSeconds tells
    // which limit was passed.
    if (__builtin_add_overflow(nowSeconds, ttlSeconds, &expiry))
        expiry = ttlSeconds > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    // Sixteen random bytes become a 22-character id, so issuing needs no counter or lock.
    std::string id(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(id.data()), static_cast<int>(id.size())) != 1)
        throw PkiError("tokens: no random bytes");
    const nlohmann::ordered_json claims = {{"sub", userId}, {"iat", nowSeconds}, {"exp", expiry}, {"jti", base64Url(id)}};
    // The signature covers the encoded text rather than the JSON, so checking never depends on
    // serializing the claims again in the same way.
    const std::string signingInput = header + "." + base64Url(claims.dump());
    return signingInput + "." + base64Url(sign(m_key.get(), signingInput));
}

std::optional<TokenIssuer::Claims> TokenIssuer::claimsOf(const std::string& token, std::int64_t nowSeconds) const
{
    const auto firstDot = token.find('.');
    const auto secondDot = firstDot == std::string::npos ? std::string::npos : token.find('.', firstDot + 1);
    // Exactly two dots are required; fewer or more end the check before anything is decoded.
    if (secondDot == std::string::npos || token.find('.', secondDot + 1) != std::string::npos)
        return std::nullopt;
    const auto signature = fromBase64Url(token.substr(secondDot + 1));
    if (!signature || !verifySignature(m_key.get(), token.substr(0, secondDot), *signature))
        return std::nullopt;
    // With dots at 4 and 9, this takes 9 - 4 - 1 = 4 characters from position 5.
    const std::string claimsSegment = token.substr(firstDot + 1, secondDot - firstDot - 1);
    auto subject = signedTokenSubject(token.substr(0, firstDot), claimsSegment, nowSeconds);
    if (!subject)
        return std::nullopt;
    // Signed here, so the claims are this issuer's own.
    const auto claims = nlohmann::json::parse(*fromBase64Url(claimsSegment), nullptr, false);
    // signedTokenSubject has already decoded this segment and checked "exp", but not "jti", so
    // that is tested here before it is read.
    if (!claims.contains("jti") || !claims["jti"].is_string())
        return std::nullopt;
    return Claims{std::move(*subject), claims["jti"].get<std::string>(), claims["exp"].get<std::int64_t>()};
}

std::optional<std::string> TokenIssuer::verify(const std::string& token, std::int64_t nowSeconds) const
{
    auto claims = claimsOf(token, nowSeconds);
    if (!claims)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (m_revoked.count(claims->id) != 0)
        return std::nullopt;
    return std::move(claims->subject);
}

bool TokenIssuer::revoke(const std::string& token, std::int64_t nowSeconds)
{
    const auto claims = claimsOf(token, nowSeconds);
    if (!claims)
        return false;
    std::lock_guard lock(m_mutex);
    // Tokens past their expiry are refused anyway: their ids need not be kept.
    for (auto it = m_revoked.begin(); it != m_revoked.end();)
        it = it->second <= nowSeconds ? m_revoked.erase(it) : std::next(it);
    // An id already present is not replaced, so a second revocation of the same token returns
    // false.
    return m_revoked.emplace(claims->id, claims->expiry).second;
}

std::optional<std::string> signedTokenSubject(const std::string& headerSegment, const std::string& claimsSegment,
                                              std::int64_t nowSeconds)
{
    const auto header = fromBase64Url(headerSegment);
    if (!header)
        return std::nullopt;
    const auto fields = nlohmann::json::parse(*header, nullptr, false);
    // The order matters: a const lookup of a missing key is undefined in nlohmann::json, so
    // contains comes first. Malformed JSON parses to a discarded value, which is not an object.
    if (!fields.is_object() || !fields.contains("alg") || fields["alg"] != "EdDSA")
        return std::nullopt;
    const auto payload = fromBase64Url(claimsSegment);
    if (!payload)
        return std::nullopt;
    const auto claims = nlohmann::json::parse(*payload, nullptr, false);
    if (!claims.is_object() || !claims.contains("sub") || !claims["sub"].is_string()
        || !claims.contains("exp") || !claims["exp"].is_number_integer())
        return std::nullopt;
    // The expiry second itself is already too late: with "exp" 100, a token passes at 99 and fails
    // at 100. The pruning in revoke uses the same boundary.
    if (claims["exp"].get<std::int64_t>() <= nowSeconds)
        return std::nullopt;
    return claims["sub"].get<std::string>();
}

} // namespace tav::services
