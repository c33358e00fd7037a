/*
 * Checks parseMinSupported on literal bodies: what it accepts, and the exact exception text for
 * each kind of body it rejects.
 */
#include "services/updater/min_supported.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(MinSupported, ReadsTheVersionAndAnOptionalTextMessage)
{
    // Spaces around the version are dropped before it is parsed.
    const MinSupported plain = parseMinSupported(R"({"min_version": " 2.0.0 "})");
    EXPECT_EQ(plain.minVersion, parseVersionLenient(QStringLiteral("2.0.0")));
    EXPECT_FALSE(plain.message);

    // Markup in the message is kept as written, and an unknown member is ignored.
    const MinSupported withMessage = parseMinSupported(R"({"min_version": "1.1.0", "message": "Please <b>update</b>.", "extra": 1})");
    EXPECT_EQ(withMessage.message, QStringLiteral("Please <b>update</b>."));

    // A message that is not a string counts as absent and does not fail the document, so the
    // minimum version still applies.
    for (const char* body : {R"({"min_version": "1.1.0", "message": 42})", R"({"min_version": "1.1.0", "message": null})",
                             R"({"min_version": "1.1.0", "message": ["x"]})"})
        EXPECT_FALSE(parseMinSupported(body).message) << body;
}

TEST(MinSupported, FailsWithTheFourTexts)
{
    // The rows go inwards: JSON syntax, a top-level object, a non-empty text version, then the
    // form of that version. Text after a complete object is a syntax error, while null is valid
    // JSON but no object. The last row keeps its spaces in the exception text, which quotes the
    // value as received.
    const std::pair<const char*, const char*> cases[] = {
        {"<html><body>Portal</body></html>", "min-supported: body is not valid JSON"},
        {"", "min-supported: body is not valid JSON"},
        {R"({"min_version": "1.0.0"} trailing)", "min-supported: body is not valid JSON"},
        {R"(["1.0.0"])", "min-supported: expected a JSON object"},
        {R"("1.0.0")", "min-supported: expected a JSON object"},
        {"null", "min-supported: expected a JSON object"},
        {"{}", "min-supported: missing \"min_version\""},
        {R"({"min_version": 2})", "min-supported: missing \"min_version\""},
        {R"({"min_version": ""})", "min-supported: missing \"min_version\""},
        {R"({"min_version": null})", "min-supported: missing \"min_version\""},
        {R"({"min_version": "2.0"})", "min-supported: \"2.0\" is not a valid semver"},
        {R"({"min_version": " latest "})", "min-supported: \" latest \" is not a valid semver"},
    };
    for (const auto& [body, message] : cases) {
        try {
            parseMinSupported(body);
            ADD_FAILURE() << "accepted " << body;
        } catch (const UpdaterException& e) {
            EXPECT_EQ(e.text(), QStringLiteral("UpdaterException: ") + QString::fromUtf8(message)) << body;
        }
    }
}
