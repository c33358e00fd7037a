// The host's portable rules: UTF-16 to UTF-8 as the command line arrives, the
// launch arguments of a split command line, UTF-8 prompts back to UTF-16, the
// title bar's light or dark look; and on Linux the heap warmer.
#include "host/heap_warmer.h"
#include "host/system_theme.h"
#include "host/wide_text.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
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

#if defined(__linux__) && defined(__GLIBC__)
// A growing range stands for the heap: the warmer maps each page up to its
// end as the end moves, keeps what the pages hold, maps nothing past the end,
// and nothing at all once stopped.
TEST(HeapWarmer, MapsTheRangeAsItsEndMovesUntilStopped)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = 64;
    void* memory = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* bytes = static_cast<char*>(memory);
    const auto base = reinterpret_cast<std::uintptr_t>(memory);
    // Mapping without writing needs Linux 5.14; before it the warmer does nothing.
    if (madvise(bytes + (pages - 1) * page, page, MADV_POPULATE_WRITE) != 0) {
        munmap(memory, pages * page);
        GTEST_SKIP() << "the kernel cannot map pages without writing to them";
    }
    madvise(bytes + (pages - 1) * page, page, MADV_DONTNEED);
    const auto resident = [&](std::size_t first, std::size_t count) {
        std::vector<unsigned char> state(count);
        if (mincore(bytes + first * page, count * page, state.data()) != 0)
            return std::vector<bool>(count, false);
        std::vector<bool> in(count);
        for (std::size_t i = 0; i < count; ++i)
            in[i] = (state[i] & 1) != 0;
        return in;
    };
    const auto allResident = [&](std::size_t first, std::size_t count) {
        const std::vector<bool> in = resident(first, count);
        return std::all_of(in.begin(), in.end(), [](bool b) { return b; });
    };
    const auto noneResident = [&](std::size_t first, std::size_t count) {
        const std::vector<bool> in = resident(first, count);
        return std::none_of(in.begin(), in.end(), [](bool b) { return b; });
    };

    bytes[0] = 'k'; // written before the warmer: kept
    std::atomic<std::uintptr_t> end{base + page};
    {
        testavia::HeapWarmer warmer([&] { return testavia::HeapWarmer::Range{base, end.load()}; },
                                    std::chrono::minutes(1));
        end = base + 16 * page;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!allResident(0, 16) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_TRUE(allResident(0, 16));
        EXPECT_TRUE(noneResident(16, pages - 16));
        EXPECT_EQ(bytes[0], 'k');
        EXPECT_EQ(bytes[15 * page], 0);

        warmer.stop();
        end = base + pages * page;
        EXPECT_TRUE(noneResident(16, pages - 16)) << "mapped after stop()";
    }
    munmap(memory, pages * page);
}

// Which of `count` pages from `first` are mapped, by mincore.
std::vector<bool> residentPages(const char* first, std::size_t count)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> state(count);
    if (mincore(const_cast<char*>(first), count * page, state.data()) != 0)
        return std::vector<bool>(count, false);
    std::vector<bool> in(count);
    for (std::size_t i = 0; i < count; ++i)
        in[i] = (state[i] & 1) != 0;
    return in;
}

// A thread other than the first allocates from a heap of its own: once the
// thread asks, the room at that heap's end is mapped before the thread writes
// to it, and once the warmer stops, what is still free there is given back.
TEST(HeapWarmer, MapsAThreadsOwnHeapAheadOfItAndGivesItBackWhenStopped)
{
    if (!testavia::HeapWarmer::warmsThreadHeaps())
        GTEST_SKIP() << "a sanitizer's allocator: no heaps of the C library's to warm";
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool canMap = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    munmap(probe, page);
    if (!canMap)
        GTEST_SKIP() << "the kernel cannot map pages without writing to them";

    // Blocks the heap serves (under the size from which the allocator maps a
    // block of its own), 1 MiB in all, well inside the room the warmer maps;
    // a block's first and last pages may share the allocator's own
    // bookkeeping, the rest is the room's.
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    constexpr std::size_t kBlocks = 16;
    static_assert(kBlock * kBlocks < testavia::HeapWarmer::kThreadStep);
    const std::size_t inner = kBlock / page - 2;
    std::vector<std::uintptr_t> blockStarts;
    blockStarts.reserve(kBlocks); // here: none of the test's own blocks stays in the room
    const auto residentInBlocks = [&] {
        std::size_t in = 0;
        for (const std::uintptr_t start : blockStarts) {
            const std::vector<bool> pages = residentPages(reinterpret_cast<char*>(start), inner);
            in += std::size_t(std::count(pages.begin(), pages.end(), true));
        }
        return in;
    };
    testavia::HeapWarmer warmer(std::chrono::minutes(1), nullptr);
    ASSERT_TRUE(warmer.active());
    std::thread([&] {
        std::free(std::malloc(64)); // the thread has its heap
        warmer.warmThisThread();
        std::vector<char*> blocks;
        blocks.reserve(kBlocks);
        for (std::size_t i = 0; i < kBlocks; ++i) {
            auto* block = static_cast<char*>(std::malloc(kBlock));
            ASSERT_NE(block, nullptr);
            blocks.push_back(block);
            blockStarts.push_back((reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1));
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (residentInBlocks() < kBlocks * inner && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(residentInBlocks(), kBlocks * inner) << "the room was not mapped ahead of the thread";
        for (char* block : blocks)
            std::free(block);
    }).join();

    warmer.stop();
    // The allocator keeps a little free room at a heap's end, a quarter of
    // the blocks at most; the rest goes back.
    EXPECT_LE(residentInBlocks(), kBlocks * inner / 4) << "the thread's heap kept its free room after stop()";
}
#endif

} // namespace
