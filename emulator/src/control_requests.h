#pragma once

#include "asset_store.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace tav::services {

// An answer a test asked for in place of a real one.
struct ForcedAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::map<std::string, std::string> headers;
    std::int64_t holdMs = 0; // how long the answer is held back before it is sent
    // No status of its own: the request, once held back, reaches the service
    // (a service that answers slowly).
    bool passThrough = false;
};

// Which requests a forced answer replaces: those of its method whose path is
// its path (or, for a prefix, starts with it). It lets the first `after` of
// them reach the service, answers the next `times` (0: every one until a
// reset), and is then gone.
struct ForcedRule {
    std::string method;
    std::string path;
    bool prefix = false;
    std::int64_t after = 0;
    std::int64_t times = 1;
    ForcedAnswer answer;

    bool matches(const std::string& requestMethod, const std::string& requestPath) const;
    // The same requests: a new rule of the same match replaces an earlier one.
    bool sameMatch(const ForcedRule& other) const
    {
        return method == other.method && path == other.path && prefix == other.prefix;
    }
};

// The readers of the control interface's request bodies: each gives what the
// request asks for, or the message of the 400 that refuses it.
template <class T>
using ControlRead = std::variant<T, std::string>;

ControlRead<ForcedRule> readForcedRule(const std::string& body);
// The seconds to move the services' clock forward (0 or more).
ControlRead<std::int64_t> readClockAdvance(const std::string& body);

struct TwoFactorMark {
    std::string userId;
    bool on = true;
};
ControlRead<TwoFactorMark> readTwoFactorMark(const std::string& body);

struct MinVersion {
    std::string version;
    std::optional<std::string> message;
};
ControlRead<MinVersion> readMinVersion(const std::string& body);

struct TokenRequest {
    std::string userId;
    std::int64_t ttlSeconds = 3600;
};
ControlRead<TokenRequest> readTokenRequest(const std::string& body);

struct UploadSettings {
    std::int64_t chunkSize = 0;
    std::int64_t partSize = 0;
};
ControlRead<UploadSettings> readUploadSettings(const std::string& body);

// The limits after the request: `current` with each member the body names
// (an integer of at least 0); max_bytes at most maxBytesCap.
ControlRead<UploadLimits> readUploadLimits(const std::string& body, UploadLimits current, std::int64_t maxBytesCap);

struct QuotaRequest {
    std::string owner;
    std::optional<std::int64_t> bytes; // none: back to the default quota
};
ControlRead<QuotaRequest> readQuota(const std::string& body);

} // namespace tav::services
