// The host's portable rules: UTF-16 to UTF-8 as the command line arrives, the
// launch arguments of a split command line, UTF-8 prompts back to UTF-16, and
// the title bar's light or dark look.
#include "host/system_theme.h"
#include "host/wide_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testavia::kMaxWideUnits;

struct WideCase {
    const char* name;
    std::optional<std::u16string> text; // nothing: an absent text
    std::string utf8;
};

std::u16string Repeat(char16_t unit, std::size_t count)
{
    return std::u16string(count, unit);
}

void PrintTo(const WideCase& c, std::ostream* out)
{
    *out << c.name;
}

class WideToUtf8Test : public testing::TestWithParam<WideCase> {};

TEST_P(WideToUtf8Test, Converts)
{
    const WideCase& c = GetParam();
    EXPECT_EQ(testavia::WideToUtf8(c.text ? c.text->c_str() : nullptr), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WideToUtf8Test,
    testing::Values(
        WideCase{"absent", std::nullopt, ""}, WideCase{"empty", u"", ""},
        WideCase{"ascii", u"--route /en/gallery", "--route /en/gallery"},
        WideCase{"arabic", u"\u0645\u0631\u062d\u0628\u0627", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"},
        // U+1F512 (a lock) as a surrogate pair, between two letters.
        WideCase{"beyond_the_basic_plane", u"a\U0001F512b", "a\xf0\x9f\x94\x92" "b"},
        WideCase{"unpaired_high_surrogate", std::u16string(u"ab") + char16_t(0xD83D) + u"c", ""},
        WideCase{"unpaired_low_surrogate", std::u16string(u"ab") + char16_t(0xDD12) + u"c", ""},
        WideCase{"high_surrogate_at_the_end", std::u16string(u"ab") + char16_t(0xD83D), ""},
        WideCase{"at_the_limit", Repeat(u'x', kMaxWideUnits), std::string(kMaxWideUnits, 'x')},
        WideCase{"one_unit_over_the_limit", Repeat(u'x', kMaxWideUnits) + u'y', std::string(kMaxWideUnits, 'x')},
        // The limit splits the pair: what is left ends on an unpaired half.
        WideCase{"limit_inside_a_pair", Repeat(u'x', kMaxWideUnits - 1) + u"\U0001F512", ""}),
    [](const testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

struct ArgumentsCase {
    const char* name;
    std::optional<std::vector<std::u16string>> split; // nothing: the line could not be split
    std::vector<std::string> arguments;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out)
{
    *out << c.name;
}

class LaunchArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(LaunchArgumentsTest, DropsTheProgramAndConvertsEachInOrder)
{
    const ArgumentsCase& c = GetParam();
    std::vector<const char16_t*> pointers;
    if (c.split)
        for (const std::u16string& argument : *c.split)
            pointers.push_back(argument.c_str());
    const char16_t* const* split = c.split ? pointers.data() : nullptr;
    EXPECT_EQ(testavia::LaunchArgumentsFrom(split, static_cast<int>(pointers.size())), c.arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchArgumentsTest,
    testing::Values(
        ArgumentsCase{"not_split", std::nullopt, {}},
        ArgumentsCase{"program_alone", std::vector<std::u16string>{u"testavia_app.exe"}, {}},
        ArgumentsCase{"several_in_order",
                      std::vector<std::u16string>{u"testavia_app.exe", u"--route", u"/ar/gallery", u"\u00e9t\u00e9"},
                      {"--route", "/ar/gallery", "\xc3\xa9t\xc3\xa9"}},
        ArgumentsCase{"an_invalid_one_keeps_its_place",
                      std::vector<std::u16string>{u"testavia_app.exe", u"first", std::u16string(1, char16_t(0xDC00)),
                                                  u"last"},
                      {"first", "", "last"}}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

struct PromptCase {
    const char* name;
    std::string utf8;
    std::u16string wide;
};

void PrintTo(const PromptCase& c, std::ostream* out)
{
    *out << c.name;
}

class Utf8ToWideTest : public testing::TestWithParam<PromptCase> {};

TEST_P(Utf8ToWideTest, ReplacesEachIllFormedSequenceOnce)
{
    EXPECT_EQ(testavia::Utf8ToWide(GetParam().utf8), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToWideTest,
    testing::Values(PromptCase{"empty", "", u""},
                    PromptCase{"arabic_and_a_lock", "\xd8\xb3\xd8\xb1 \xf0\x9f\x94\x92", u"\u0633\u0631 \U0001F512"},
                    PromptCase{"stray_continuation_byte", "a\x80z", u"a\uFFFDz"},
                    // A three-byte sequence cut after two bytes is one replacement.
                    PromptCase{"truncated_sequence", "a\xe2\x82z", u"a\uFFFDz"},
                    PromptCase{"truncated_at_the_end", "a\xf0\x9f\x94", u"a\uFFFD"},
                    PromptCase{"overlong_slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
                    PromptCase{"encoded_surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    PromptCase{"beyond_unicode", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

TEST(DarkTitleBar, FollowsAppsUseLightTheme)
{
    struct Row {
        std::optional<std::uint32_t> value;
        std::optional<bool> dark;
    };
    const Row rows[] = {
        {0u, true},
        {1u, false},
        {2u, false},
        {std::nullopt, std::nullopt}, // missing: the title bar is left as it is
    };
    for (const Row& row : rows)
        EXPECT_EQ(testavia::DarkTitleBarFor(row.value), row.dark)
            << "AppsUseLightTheme " << (row.value ? std::to_string(*row.value) : std::string("missing"));
}

} // namespace
