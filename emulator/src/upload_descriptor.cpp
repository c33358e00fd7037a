#include "upload_descriptor.h"

#include <nlohmann/json.hpp>

#include <regex>

namespace tav::services {

bool isUuid(const std::string& text)
{
    static const std::regex uuid("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$");
    return std::regex_match(text, uuid);
}

std::variant<UploadDescriptor, std::string> readUploadDescriptor(const std::string& body, const std::string& user)
{
    const auto d = nlohmann::json::parse(body, nullptr, false);
    if (!d.is_object())
        return std::string("descriptor must be a JSON object");
    for (const char* key : {"id", "key", "key_pub", "owner"})
        if (!d.contains(key) || !d[key].is_string())
            return std::string("descriptor needs a string \"") + key + "\"";
    UploadDescriptor read{d["id"].get<std::string>(), kRootFolder};
    if (!isUuid(read.id))
        return std::string("descriptor id is not a UUID");
    if (d.contains("parent") && !d["parent"].is_null()) {
        if (!d["parent"].is_string() || !isUuid(d["parent"].get<std::string>()))
            return std::string("descriptor parent is not a UUID");
        read.parent = d["parent"].get<std::string>();
    }
    if (d["owner"].get<std::string>() != user)
        return std::string("descriptor owner is not the signed-in user");
    return read;
}

} // namespace tav::services
