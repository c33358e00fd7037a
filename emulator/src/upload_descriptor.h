#pragma once

#include <string>
#include <variant>

namespace tav::services {

// The folder of an asset that names none.
inline constexpr const char* kRootFolder = "00000000-0000-0000-0000-000000000000";

// True for a UUID in its 36-character text form, in either case.
bool isUuid(const std::string& text);

// What the assets service keeps of an upload's descriptor besides its text.
struct UploadDescriptor {
    std::string id;
    std::string parent; // kRootFolder when the descriptor names none
};

// Reads the body of an upload start: a JSON object with the strings "id" (a
// UUID), "key", "key_pub" and "owner" (the signed-in user), and an optional
// "parent" that is null or a UUID. Anything else gives the reason it is
// refused, as the answer's message.
std::variant<UploadDescriptor, std::string> readUploadDescriptor(const std::string& body, const std::string& user);

} // namespace tav::services
