/*
 * Runs a table of texts through isUuid and requireUuid, which must agree: a text the first accepts
 * comes back from the second as it was, and one it rejects makes the second throw. A separate test
 * looks at the exception, whose message names the caller's label and leaves the rejected text out.
 */
#include "core/identifiers.h"

#include <gtest/gtest.h>

using namespace tav;

struct UuidCase {
    const char* name;
    QString value;
    bool valid;
};

class UuidTable : public ::testing::TestWithParam<UuidCase> {};

TEST_P(UuidTable, MatchesTheWholeText)
{
    const UuidCase& c = GetParam();
    EXPECT_EQ(isUuid(c.value), c.valid) << c.name;
    if (c.valid) {
        // Given back unchanged, not normalised.
        EXPECT_EQ(requireUuid(c.value, QStringLiteral("asset id")), c.value);
    } else {
        EXPECT_THROW(requireUuid(c.value, QStringLiteral("asset id")), InvalidIdentifierException);
    }
}

// The mixed row is written with a Z that replace turns into 9, so the id tried is
// 3f2504E0-4f89-F1d3-9a0c-0305e82c3301.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, UuidTable,
    ::testing::Values(
        UuidCase{"lower", QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"), true},
        UuidCase{"upper passes unchanged", QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"), true},
        UuidCase{"mixed, any version digit", QStringLiteral("3f2504E0-4f89-F1d3-Za0c-0305e82c3301").replace(u'Z', u'9'), true},
        UuidCase{"letter g", QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c330g"), false},
        UuidCase{"trailing blank", QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301 "), false},
        UuidCase{"leading blank", QStringLiteral(" 3f2504e0-4f89-11d3-9a0c-0305e82c3301"), false},
        UuidCase{"trailing newline", QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301\n"), false},
        UuidCase{"braces", QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"), false},
        UuidCase{"32 digits without hyphens", QStringLiteral("3f2504e04f8911d39a0c0305e82c3301"), false},
        UuidCase{"hyphen moved", QStringLiteral("3f2504e04-f89-11d3-9a0c-0305e82c3301"), false},
        UuidCase{"path traversal", QStringLiteral("../../../../etc/passwd-aaaaaaaaaaaaaa"), false},
        UuidCase{"full-width digit", QStringLiteral("３f2504e0-4f89-11d3-9a0c-0305e82c3301"), false},
        UuidCase{"empty", QString(), false}),
    [](const auto& info) {
        // gtest takes only letters, digits and underscores here, so "trailing blank" becomes
        // trailing_blank. Labels must still differ after this, as test names have to be unique.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(InvalidIdentifier, TextNamesTheLabelNotTheValue)
{
    try {
        requireUuid(QStringLiteral("secret-looking-value"), QStringLiteral("parent id"));
        // Reached only when nothing was thrown; an exception of another type passes the catch
        // below and fails the test too.
        FAIL() << "expected a failure";
    } catch (const InvalidIdentifierException& e) {
        EXPECT_STREQ(e.what(), "InvalidIdentifierException: malformed parent id");
        EXPECT_EQ(e.label(), QStringLiteral("parent id"));
    }
}
