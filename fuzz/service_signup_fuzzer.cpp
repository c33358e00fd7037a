// libFuzzer target: the local services' sign-up request body.
//   - The answer is 200, 400, 409 or 429, with a JSON object body.
//   - A 200 names a session (a positive integer below 2^53) and a 32-byte
//     challenge, and sends exactly one code, to the e-mail the body gave.
//   - The registered owner's e-mail or key is never signed up again.
#include "services_auth_support.h"

#include <string>

using tav::fuzz::FuzzAuth;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzAuth& auth = FuzzAuth::get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t sentBefore = auth.service.outbox().size();
    const auto answer = auth.service.signup(text, FuzzAuth::kNow);
    FUZZ_CHECK(answer.body.is_object());
    FUZZ_CHECK(answer.status == 200 || answer.status == 400 || answer.status == 409 || answer.status == 429);
    const auto outbox = auth.service.outbox();
    if (answer.status != 200) {
        FUZZ_CHECK(outbox.size() == sentBefore);
        auth.pruneNowAndThen();
        return 0;
    }
    const auto body = nlohmann::json::parse(text);
    FUZZ_CHECK(body["email"] != auth.ownerEmail);
    FUZZ_CHECK(tav::fuzz::keyHexOf(body["user_id"].get<std::string>()) != auth.ownerHex);
    const auto id = answer.body["session_id"];
    FUZZ_CHECK(id.is_number_integer() && id.get<std::int64_t>() > 0 && id.get<std::int64_t>() < (std::int64_t{1} << 53));
    FUZZ_CHECK(answer.body["challenge"].get<std::string>().size() == 2 + 64);
    FUZZ_CHECK(outbox.size() == sentBefore + 1 && outbox.back()["email"].get<std::string>() == body["email"].get<std::string>()
               && outbox.back()["session_id"].get<std::int64_t>() == id.get<std::int64_t>());
    auth.pruneNowAndThen();
    return 0;
}
