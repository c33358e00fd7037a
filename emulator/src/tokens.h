#pragma once

#include "pki.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tav::services {

// Bearer tokens of the local services: JWTs signed with an Ed25519 key made at
// start, so a restart invalidates every token handed out before. Each token
// carries an id of its own ("jti"), by which it can be revoked: revoking one
// token leaves the owner's other tokens valid until their expiry.
class TokenIssuer {
public:
    TokenIssuer();

    std::string issue(const std::string& userId, std::int64_t nowSeconds, std::int64_t ttlSeconds) const;
    // The subject of a well-signed, unexpired, unrevoked token, or nothing.
    std::optional<std::string> verify(const std::string& token, std::int64_t nowSeconds) const;
    // Ends a token that verifies; false (and nothing changes) for any other.
    bool revoke(const std::string& token, std::int64_t nowSeconds);

private:
    struct Claims {
        std::string subject;
        std::string id;
        std::int64_t expiry = 0;
    };
    std::optional<Claims> claimsOf(const std::string& token, std::int64_t nowSeconds) const;

    Pkey m_key;
    mutable std::mutex m_mutex;
    std::map<std::string, std::int64_t> m_revoked; // token id -> its expiry, kept until then
};

std::string base64Url(const std::string& bytes);
// The bytes of canonical unpadded base64url text; nothing for any other text.
std::optional<std::string> fromBase64Url(const std::string& text);

// The subject of a token whose signature has been checked, from its first two
// segments (base64url JSON): the header names "EdDSA" and the claims hold a
// text "sub" and an integer "exp" after nowSeconds. Nothing otherwise.
std::optional<std::string> signedTokenSubject(const std::string& headerSegment, const std::string& claimsSegment,
                                              std::int64_t nowSeconds);

} // namespace tav::services
