// libFuzzer target: the bodies of the local services' control requests. The
// first byte chooses the request; the rest is its body.
//   - What a reader accepts holds what the body says, within its bounds
//     (counts of at least 0, a status of three digits, exactly one of "path"
//     and "path_prefix", max_bytes within its cap); a refusal has a message.
//   - The authentication settings take a body whole or not at all.
#include "control_requests.h"
#include "services_auth_support.h"

#include <string>
#include <variant>

using namespace tav::services;

namespace {

using nlohmann::json;

using tav::fuzz::accepted;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const json body = json::parse(text, nullptr, false);
    switch (data[0] % 9) {
    case 0:
        if (const auto read = readForcedRule(text); const auto* rule = accepted(read)) {
            FUZZ_CHECK(body.contains("path") != body.contains("path_prefix") || body.contains("path") == rule->prefix);
            FUZZ_CHECK(body[rule->prefix ? "path_prefix" : "path"] == rule->path && body["method"] == rule->method);
            FUZZ_CHECK(rule->after >= 0 && rule->times >= 0 && rule->answer.status >= 100 && rule->answer.status <= 999);
            FUZZ_CHECK(rule->matches(rule->method, rule->path) && rule->sameMatch(*rule));
        }
        break;
    case 1:
        if (const auto read = readClockAdvance(text); const auto* seconds = accepted(read))
            FUZZ_CHECK(*seconds >= 0 && body["advance_seconds"] == *seconds);
        break;
    case 2:
        if (const auto read = readTwoFactorMark(text); const auto* mark = accepted(read))
            FUZZ_CHECK(body["user_id"] == mark->userId && (mark->on || body["on"] == false));
        break;
    case 3:
        if (const auto read = readMinVersion(text); const auto* version = accepted(read))
            FUZZ_CHECK(body["min_version"] == version->version && (!version->message || body["message"] == *version->message));
        break;
    case 4:
        if (const auto read = readTokenRequest(text); const auto* token = accepted(read))
            FUZZ_CHECK(body["user_id"] == token->userId);
        break;
    case 5:
        if (const auto read = readUploadSettings(text); const auto* settings = accepted(read))
            FUZZ_CHECK(body["chunk_size"] == settings->chunkSize && body["part_size"] == settings->partSize);
        break;
    case 6: {
        const UploadLimits before;
        if (const auto read = readUploadLimits(text, before, before.maxBytes); const auto* limits = accepted(read)) {
            FUZZ_CHECK(limits->maxParts >= 0 && limits->ttlSeconds >= 0 && limits->defaultQuotaBytes >= 0);
            FUZZ_CHECK(limits->maxBytes >= 0 && limits->maxBytes <= before.maxBytes);
            FUZZ_CHECK(body.contains("max_parts") || limits->maxParts == before.maxParts);
        }
        break;
    }
    case 7:
        if (const auto read = readQuota(text); const auto* quota = accepted(read))
            FUZZ_CHECK(body["owner"] == quota->owner && (quota->bytes ? *quota->bytes >= 0 && body["bytes"] == *quota->bytes
                                                                      : body["bytes"].is_null()));
        break;
    default: {
        // Settings taken whole or not at all: a refused body leaves the open
        // limits in force, which a burst of sign-ins would otherwise pass.
        auto& auth = tav::fuzz::FuzzAuth::get();
        if (auth.service.configure(body))
            auth.openLimits();
        for (int i = 0; i < 3; ++i)
            FUZZ_CHECK(auth.service.signin(json{{"user_id", "0x" + auth.ownerHex}}.dump(), tav::fuzz::FuzzAuth::kNow).status == 200);
        auth.pruneNowAndThen();
        break;
    }
    }
    return 0;
}
