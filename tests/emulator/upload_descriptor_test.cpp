// The local services' reading of an upload's descriptor (the body of an
// upload start), apart from the server.
#include "upload_descriptor.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using tav::services::readUploadDescriptor;
using tav::services::UploadDescriptor;

// Must be the owner that body() writes, or each descriptor built with it would be refused for its
// owner.
const std::string kUser = "owner-1";

// The extra text is put just before the closing brace, so it has to begin with a comma. The result
// is a complete descriptor without a parent unless the extra text adds one.
std::string body(const std::string& id, const std::string& extra = "")
{
    return R"({"id":")" + id + R"(","key":"0x01","key_pub":"0x02","owner":"owner-1")" + extra + "}";
}

TEST(UploadDescriptor, ReadsIdAndFolder)
{
    // Capital and small letters are mixed on purpose: the id must come back as written, not
    // converted to one case. With no parent given, the root folder is filled in.
    const auto read = readUploadDescriptor(body("3F2C8A4E-9b1d-4c6e-8f0a-1b2c3d4e5f60"), kUser);
    ASSERT_TRUE(std::holds_alternative<UploadDescriptor>(read));
    EXPECT_EQ(std::get<UploadDescriptor>(read).id, "3F2C8A4E-9b1d-4c6e-8f0a-1b2c3d4e5f60");
    EXPECT_EQ(std::get<UploadDescriptor>(read).parent, tav::services::kRootFolder);

    const auto inFolder = readUploadDescriptor(
        body("3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f60", R"(,"parent":"7a1d2c3b-4e5f-4a6b-8c7d-9e0f1a2b3c4d")"), kUser);
    ASSERT_TRUE(std::holds_alternative<UploadDescriptor>(inFolder));
    EXPECT_EQ(std::get<UploadDescriptor>(inFolder).parent, "7a1d2c3b-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_TRUE(std::holds_alternative<UploadDescriptor>(
        readUploadDescriptor(body("3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f60", R"(,"parent":null)"), kUser)));
}

TEST(UploadDescriptor, RefusesWithTheReason)
{
    // Almost every case spoils one thing in an otherwise good descriptor, so the reason can be
    // compared in full. The id with the moved dash still has 36 characters, which shows that
    // checking the length alone is not enough.
    const std::pair<std::string, std::string> cases[] = {
        {"[1]", "descriptor must be a JSON object"},
        {"{\"id\":", "descriptor must be a JSON object"},
        {R"({"id":"3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f60","key":"0x01","owner":"owner-1"})",
         "descriptor needs a string \"key_pub\""},
        {body("3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f6"), "descriptor id is not a UUID"},   // 35 characters
        {body("3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f600"), "descriptor id is not a UUID"}, // 37
        {body("3f2c8a4e9-b1d-4c6e-8f0a-1b2c3d4e5f60"), "descriptor id is not a UUID"},  // a dash moved
        {body("3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5g60"), "descriptor id is not a UUID"},  // not hexadecimal
        {body("3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f60", R"(,"parent":"root")"), "descriptor parent is not a UUID"},
        {body("3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f60", R"(,"parent":7)"), "descriptor parent is not a UUID"},
        {R"({"id":"3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f60","key":"0x01","key_pub":"0x02","owner":"owner-2"})",
         "descriptor owner is not the signed-in user"},
    };
    for (const auto& [text, reason] : cases) {
        const auto read = readUploadDescriptor(text, kUser);
        // Ends the test at the first descriptor wrongly accepted, since std::get would throw if
        // the variant held no reason.
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << text;
        EXPECT_EQ(std::get<std::string>(read), reason) << text;
    }
}

} // namespace
