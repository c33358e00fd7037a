// libFuzzer target: the local services' sign-in request body.
//   - The answer is 200, 400 or 401 (the limits are open), with a JSON object.
//   - A 200 is given only for the registered owner's key, with a session id,
//     a 32-byte challenge and a boolean "is_2fa".
#include "services_auth_support.h"

#include <string>

using tav::fuzz::FuzzAuth;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzAuth& auth = FuzzAuth::get();
    std::string text(reinterpret_cast<const char*>(data), size);
    // "$UID" stands for the owner's key, so that inputs reach past the lookup.
    for (std::size_t at = text.find("$UID"); at != std::string::npos; at = text.find("$UID", at))
        text.replace(at, 4, "0x" + auth.ownerHex);
    const auto answer = auth.service.signin(text, FuzzAuth::kNow);
    FUZZ_CHECK(answer.body.is_object());
    FUZZ_CHECK(answer.status == 200 || answer.status == 400 || answer.status == 401);
    if (answer.status == 200) {
        const auto body = nlohmann::json::parse(text);
        FUZZ_CHECK(tav::fuzz::keyHexOf(body["user_id"].get<std::string>()) == auth.ownerHex);
        FUZZ_CHECK(answer.body["session_id"].is_number_integer() && answer.body["is_2fa"].is_boolean());
        FUZZ_CHECK(answer.body["challenge"].get<std::string>().size() == 2 + 64);
    }
    auth.pruneNowAndThen();
    return 0;
}
