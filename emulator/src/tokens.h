#pragma once

#include "pki.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tav::services {

// Bearer tokens of the local services: JWTs signed with an Ed25519 key made at
// start, so a restart invalidates every token handed out before.
class TokenIssuer {
public:
    TokenIssuer();

    std::string issue(const std::string& userId, std::int64_t nowSeconds, std::int64_t ttlSeconds) const;
    // The subject of a well-signed, unexpired token, or nothing.
    std::optional<std::string> verify(const std::string& token, std::int64_t nowSeconds) const;

private:
    Pkey m_key;
};

std::string base64Url(const std::string& bytes);
std::optional<std::string> fromBase64Url(const std::string& text);

} // namespace tav::services
