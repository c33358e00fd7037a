#include "services/updater/semantic_version.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {
SemanticVersion v(const char* text) { return parseVersionLenient(QString::fromLatin1(text)); }
} // namespace

TEST(SemanticVersion, OrdersAsTheUpdaterCompares)
{
    // Each row: a is older than b.
    const std::pair<const char*, const char*> older[] = {
        {"1.0.9", "1.0.10"},               // numbers, not text
        {"1.9.9", "1.10.0"},
        {"1.0.9", "2.0.0"},
        {"1.0.9-rc.1", "1.0.9"},           // a pre-release is older than the release
        {"1.0.9-alpha", "1.0.9-alpha.1"},  // a shorter list is older
        {"1.0.9-alpha.1", "1.0.9-alpha.beta"}, // a number is older than a text
        {"1.0.9-2", "1.0.9-10"},           // numbers compare numerically
        {"1.0.9-Beta", "1.0.9-alpha"},     // texts compare by code units
        {"1.0.9", "1.0.9+1"},              // build identifiers make it newer
        {"1.0.9+1", "1.0.9+2"},
        {"1.0.9+9", "1.0.9+build"},
        {"1.0.9-rc.1+5", "1.0.9"},
    };
    for (const auto& [a, b] : older) {
        EXPECT_LT(v(a), v(b)) << a << " < " << b;
        EXPECT_GT(v(b), v(a)) << b << " > " << a;
    }
    EXPECT_EQ(v("01.002.0003"), v("1.2.3")) << "leading zeros are read as decimal numbers";
    EXPECT_EQ(v("1.0.9-rc.01"), v("1.0.9-rc.1"));
    EXPECT_EQ(v("1.0.9"), v("1.0.9"));
}

TEST(SemanticVersion, ParsesLenientlyAndKeepsItsText)
{
    const SemanticVersion parsed = v("  2.10.3-rc.1.x-y+build.007 \n");
    EXPECT_EQ(parsed.major, 2u);
    EXPECT_EQ(parsed.minor, 10u);
    EXPECT_EQ(parsed.patch, 3u);
    EXPECT_EQ(parsed.preRelease, (QList<SemanticVersion::Identifier>{QStringLiteral("rc"), std::uint64_t{1}, QStringLiteral("x-y")}));
    EXPECT_EQ(parsed.build, (QList<SemanticVersion::Identifier>{QStringLiteral("build"), std::uint64_t{7}}));
    EXPECT_EQ(parsed.toString(), QStringLiteral("2.10.3-rc.1.x-y+build.007"));

    for (const char* bad : {"", "2.0", "2", "v1.0.0", "1.0.0-", "1.0.0+", "1.0.0-a..b", "1.0.0 beta", "1.0.0-é", "-1.0.0"}) {
        try {
            v(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const VersionFormatException& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("FormatException: "))) << e.what();
        }
    }
}
