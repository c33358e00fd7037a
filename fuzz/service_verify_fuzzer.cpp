// libFuzzer target: the local services' two verification request bodies
// (sign-up with an e-mail code, sign-in with a signed challenge). The first
// byte chooses which; the rest is the body, in which "$SID", "$CH" and "$UID"
// stand for a live session's id, its challenge and its key, so that inputs
// reach the checks behind the session lookup.
//   - No input verifies: without the key, no signature holds, so nothing is
//     registered and no token is given (never a 200).
//   - The answer is a JSON object with a status of 400, 403, 409 or 429.
#include "services_auth_support.h"

#include <string>

using tav::fuzz::FuzzAuth;

namespace {

void substitute(std::string& text, const std::string& mark, const std::string& value)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzAuth& auth = FuzzAuth::get();
    const bool signup = data[0] % 2 == 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // A live session of the kind verified: a pending sign-up (which supersedes
    // the one before) or a sign-in of the registered owner.
    const std::string pendingKey = std::string(62, 'a') + "01";
    const auto live = signup ? auth.service.signup(FuzzAuth::signupBody("pending@example.test", pendingKey), FuzzAuth::kNow)
                             : auth.service.signin(nlohmann::json{{"user_id", "0x" + auth.ownerHex}}.dump(), FuzzAuth::kNow);
    FUZZ_CHECK(live.status == 200);
    substitute(text, "$SID", std::to_string(live.body["session_id"].get<std::int64_t>()));
    substitute(text, "$CH", live.body["challenge"].get<std::string>());
    substitute(text, "$UID", "0x" + (signup ? pendingKey : auth.ownerHex));
    const auto answer = signup ? auth.service.signupVerify(text, FuzzAuth::kNow) : auth.service.signinVerify(text, FuzzAuth::kNow);
    FUZZ_CHECK(answer.body.is_object());
    FUZZ_CHECK(answer.status == 400 || answer.status == 403 || answer.status == 409 || answer.status == 429);
    auth.pruneNowAndThen();
    return 0;
}
