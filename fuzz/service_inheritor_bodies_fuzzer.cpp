// libFuzzer target: the request bodies of the inheritor service, as it reads
// them: an addition, an invitation and a recipient's acceptance.
//   - An addition is accepted only as a JSON object of exactly its four string
//     members, with the sealed e-mail and profile as "0x" and whole bytes of
//     hexadecimal (the profile not empty) and a hash of at most 128 characters.
//   - An invitation only with an integer id and such a profile; an acceptance
//     only with a string token and an inheritor id of 1 to 256 characters.
//   - Anything else is refused with a reason.
#include "fuzz_support.h"
#include "inheritor_service.h"

#include <nlohmann/json.hpp>

#include <string>
#include <variant>

using namespace tav::services;

namespace {

bool wholeHexBytes(const std::string& text, bool allowEmpty)
{
    return text.rfind("0x", 0) == 0 && text.size() % 2 == 0 && (allowEmpty || text.size() > 2)
        && text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
}

using tav::fuzz::accepted;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto read = readAddInheritor(text); const AddInheritorRequest* add = accepted(read)) {
        const auto body = nlohmann::json::parse(text);
        FUZZ_CHECK(body.is_object() && body.size() == 4 && body["vault_owner_id"] == add->ownerId
                   && body["email"] == add->email && body["email_hash"] == add->emailHash && body["pii_data"] == add->piiData);
        FUZZ_CHECK(wholeHexBytes(add->email, true) && wholeHexBytes(add->piiData, false) && add->emailHash.size() <= 128);
    }
    if (const auto read = readInvite(text); const InviteRequest* invite = accepted(read)) {
        const auto body = nlohmann::json::parse(text);
        FUZZ_CHECK(body["vault_inheritor_id"] == invite->designationId && wholeHexBytes(invite->piiData, false));
    }
    if (const auto read = readAcceptInvitation(text); const AcceptRequest* accept = accepted(read)) {
        const auto body = nlohmann::json::parse(text);
        FUZZ_CHECK(body["token"] == accept->token && !accept->inheritorId.empty() && accept->inheritorId.size() <= 256);
    }
    return 0;
}
