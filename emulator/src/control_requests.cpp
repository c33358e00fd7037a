/*
 * Turns the JSON bodies of control requests into typed values, and tells whether a request falls
 * under a forced rule. Each reader parses its text without exceptions, checks the members it
 * needs, and returns either the filled value or a std::string that spells out the expected shape.
 * Text that is not JSON parses to a discarded value that contains no member, so it is refused by
 * the same checks as a missing one. The readers share no state and apply nothing themselves.
 */
#include "control_requests.h"

#include <nlohmann/json.hpp>

namespace tav::services {

namespace {

using nlohmann::json;

// The contains check must come first: operator[] on a const json object requires the key to exist.
bool isString(const json& object, const char* key) { return object.contains(key) && object[key].is_string(); }

// An integer member of at least 0.
bool isCount(const json& object, const char* key)
{
    // An unsigned number past the signed 64-bit range turns negative in the conversion, so
    // 9223372036854775808 is refused here too.
    return object.contains(key) && object[key].is_number_integer() && object[key].get<std::int64_t>() >= 0;
}

} // namespace

bool ForcedRule::matches(const std::string& requestMethod, const std::string& requestPath) const
{
    // The prefix is compared as plain text, not by path segment: "/a/b" matches "/a/bc" as well as
    // "/a/b/c", while a request path shorter than the prefix does not match.
    return requestMethod == method && (prefix ? requestPath.compare(0, path.size(), path) == 0 : requestPath == path);
}

ControlRead<ForcedRule> readForcedRule(const std::string& text)
{
    const json body = json::parse(text, nullptr, false);
    const bool exact = isString(body, "path");
    const bool prefix = isString(body, "path_prefix");
    // Optional members pass when absent; one that is present with the wrong kind or range refuses
    // the whole rule.
    const auto countValid = [&](const char* key) { return !body.contains(key) || isCount(body, key); };
    const bool statusValid = body.contains("status") && body["status"].is_number_integer()
        && body["status"].get<std::int64_t>() >= 100 && body["status"].get<std::int64_t>() <= 999;
    const auto msValid = [&](const char* key) {
        return !body.contains(key) || (isCount(body, key) && body[key].get<std::int64_t>() <= 60'000);
    };
    // A delay alone lets the request through, late.
    const bool passThrough = !body.contains("status") && body.contains("delay_ms");
    // exact == prefix refuses both a rule with two paths and one with none. A status out of range
    // is not rescued by a delay, since passThrough needs the status to be absent.
    if (!isString(body, "method") || exact == prefix || !(statusValid || passThrough) || !countValid("after")
        || !countValid("times") || !msValid("hold_ms") || !msValid("delay_ms"))
        return std::string("expected {\"method\", \"path\" or \"path_prefix\", \"status\" (100 to 999), \"after\" (0 or more), "
                           "\"times\" (0 or more), \"body\", \"content_type\", \"headers\", \"hold_ms\" (0 to 60000), "
                           "\"delay_ms\" (0 to 60000)}");
    ForcedRule rule;
    rule.method = body["method"].get<std::string>();
    rule.path = body[exact ? "path" : "path_prefix"].get<std::string>();
    rule.prefix = prefix;
    rule.after = body.contains("after") ? body["after"].get<std::int64_t>() : 0;
    rule.times = body.contains("times") ? body["times"].get<std::int64_t>() : 1;
    ForcedAnswer& answer = rule.answer;
    // The two waits add up: hold_ms 500 with delay_ms 1500 gives 2000, and the limits above keep
    // the sum within 120000.
    answer.holdMs = (body.contains("hold_ms") ? body["hold_ms"].get<std::int64_t>() : 0)
        + (body.contains("delay_ms") ? body["delay_ms"].get<std::int64_t>() : 0);
    answer.passThrough = passThrough;
    if (!passThrough)
        answer.status = static_cast<int>(body["status"].get<std::int64_t>());
    answer.body = isString(body, "body") ? body["body"].get<std::string>() : std::string();
    if (isString(body, "content_type"))
        answer.contentType = body["content_type"].get<std::string>();
    // Headers are taken leniently: a value that is not text is skipped, and the rule still stands.
    if (body.contains("headers") && body["headers"].is_object())
        for (const auto& [name, value] : body["headers"].items())
            if (value.is_string())
                answer.headers[name] = value.get<std::string>();
    return rule;
}

ControlRead<std::int64_t> readClockAdvance(const std::string& text)
{
    const json body = json::parse(text, nullptr, false);
    if (!isCount(body, "advance_seconds"))
        return std::string("expected {\"advance_seconds\": non-negative integer}");
    return body["advance_seconds"].get<std::int64_t>();
}

ControlRead<TwoFactorMark> readTwoFactorMark(const std::string& text)
{
    const json body = json::parse(text, nullptr, false);
    if (!isString(body, "user_id"))
        return std::string("expected {\"user_id\": text, \"on\": boolean}");
    // The mark is set unless "on" is the boolean false; an absent member or one of another kind,
    // such as 0, counts as true.
    return TwoFactorMark{body["user_id"].get<std::string>(),
                         !body.contains("on") || !body["on"].is_boolean() || body["on"].get<bool>()};
}

ControlRead<MinVersion> readMinVersion(const std::string& text)
{
    const json body = json::parse(text, nullptr, false);
    if (!isString(body, "min_version"))
        return std::string("expected {\"min_version\": text, \"message\": text or null}");
    // A message that is null, absent or not text becomes nullopt.
    return MinVersion{body["min_version"].get<std::string>(),
                      isString(body, "message") ? std::optional(body["message"].get<std::string>()) : std::nullopt};
}

ControlRead<TokenRequest> readTokenRequest(const std::string& text)
{
    const json body = json::parse(text, nullptr, false);
    if (!isString(body, "user_id"))
        return std::string("expected {\"user_id\": text, \"ttl_seconds\": number}");
    TokenRequest request{body["user_id"].get<std::string>(), 3600};
    // A lifetime that is not an integer, such as 1.5, leaves the default of 3600 in place; zero
    // and negative integers are taken as given.
    if (body.contains("ttl_seconds") && body["ttl_seconds"].is_number_integer())
        request.ttlSeconds = body["ttl_seconds"].get<std::int64_t>();
    return request;
}

ControlRead<UploadSettings> readUploadSettings(const std::string& text)
{
    const json body = json::parse(text, nullptr, false);
    const auto integer = [&body](const char* key) { return body.contains(key) && body[key].is_number_integer(); };
    if (!integer("chunk_size") || !integer("part_size"))
        return std::string("expected {\"chunk_size\": integer, \"part_size\": integer}");
    // Only the kind was checked, so zero and negative sizes are returned unchanged.
    return UploadSettings{body["chunk_size"].get<std::int64_t>(), body["part_size"].get<std::int64_t>()};
}

// Merges the members given into a copy of the current limits, so a refused request leaves the
// caller's own untouched, even if some members were already read.
ControlRead<UploadLimits> readUploadLimits(const std::string& text, UploadLimits current, std::int64_t maxBytesCap)
{
    const json body = json::parse(text, nullptr, false);
    const std::pair<const char*, std::int64_t*> fields[] = {{"max_parts", &current.maxParts},
                                                            {"max_bytes", &current.maxBytes},
                                                            {"ttl_seconds", &current.ttlSeconds},
                                                            {"default_quota_bytes", &current.defaultQuotaBytes}};
    // Every member is optional, so without this check unreadable text would pass as a request that
    // changes nothing.
    bool valid = body.is_object();
    for (const auto& [key, field] : fields) {
        if (!valid || !body.contains(key))
            continue;
        valid = isCount(body, key);
        if (valid)
            *field = body[key].get<std::int64_t>();
    }
    // The cap is checked on the merged result, so it also applies to a max_bytes carried over from
    // the current limits.
    if (!valid || current.maxBytes > maxBytesCap)
        return std::string("expected {\"max_parts\", \"max_bytes\" (at most " + std::to_string(maxBytesCap)
                           + "), \"ttl_seconds\", \"default_quota_bytes\"}, each an integer of at least 0");
    return current;
}

ControlRead<QuotaRequest> readQuota(const std::string& text)
{
    const json body = json::parse(text, nullptr, false);
    // "bytes" must be present even when null: null yields an empty optional, while leaving the
    // member out is refused.
    if (!isString(body, "owner") || !body.contains("bytes") || !(body["bytes"].is_null() || isCount(body, "bytes")))
        return std::string("expected {\"owner\": text, \"bytes\": integer of at least 0, or null}");
    QuotaRequest request{body["owner"].get<std::string>(), std::nullopt};
    if (!body["bytes"].is_null())
        request.bytes = body["bytes"].get<std::int64_t>();
    return request;
}

} // namespace tav::services
