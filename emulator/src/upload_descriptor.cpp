/*
 * Checks the JSON body of an upload start and reduces it to an id and a parent folder, stopping at
 * the first failed check, whose message is returned in place of the descriptor.
 */
#include "upload_descriptor.h"

#include <nlohmann/json.hpp>

namespace tav::services {

bool isUuid(const std::string& text)
{
    // Groups of 8, 4, 4, 4 and 12 hexadecimal digits joined by dashes.
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // The position picks the test: a dash at the four separators, a hexadecimal digit
        // elsewhere.
        if (i == 8 || i == 13 || i == 18 || i == 23 ? c != '-' : !hex)
            return false;
    }
    return true;
}

std::variant<UploadDescriptor, std::string> readUploadDescriptor(const std::string& body, const std::string& user)
{
    const auto d = nlohmann::json::parse(body, nullptr, false);
    if (!d.is_object())
        return std::string("descriptor must be a JSON object");
    // Checking presence and type here keeps the later reads of "id" and "owner" from throwing.
    for (const char* key : {"id", "key", "key_pub", "owner"})
        if (!d.contains(key) || !d[key].is_string())
            return std::string("descriptor needs a string \"") + key + "\"";
    // The parent starts as the root folder, so a missing or null "parent" needs no branch.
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
