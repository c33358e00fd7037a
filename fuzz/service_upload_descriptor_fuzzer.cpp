// libFuzzer target: the body of an upload's start, as the assets service reads it.
//   - Accepted only as a JSON object from the signed-in user, with a UUID id
//     and a UUID folder: the body's own "parent", or the root folder when it
//     names none (absent or null).
//   - Refused with a reason.
#include "fuzz_support.h"
#include "upload_descriptor.h"

#include <nlohmann/json.hpp>

#include <string>
#include <variant>

using namespace tav::services;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string kUser = "9c3b1f0e8d7a6b5c4d3e2f1a0b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c";
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto read = readUploadDescriptor(text, kUser);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        FUZZ_CHECK(!problem->empty());
        return 0;
    }
    const UploadDescriptor& d = std::get<UploadDescriptor>(read);
    const auto body = nlohmann::json::parse(text);
    FUZZ_CHECK(body.is_object() && body["owner"] == kUser && body["id"] == d.id && isUuid(d.id) && isUuid(d.parent));
    const bool namesFolder = body.contains("parent") && !body["parent"].is_null();
    FUZZ_CHECK(namesFolder ? body["parent"] == d.parent : d.parent == kRootFolder);
    return 0;
}
