// The decoder of the notification stream: bytes in reads of any size to
// events and failures. Its own program, with an allocation counter of its own.
#include "features/notifications/data/live_notification.h"
#include "features/notifications/data/sse_decoder.h"
#include "support/sse_transcript.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Bytes now held through the replaced operators below, with g_peak as the highest value since a
// test last set it. Both are constant-initialized, so allocations made while the string constants
// of this program are built already find them ready.
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

// Every replaced form of new ends here. The bytes are added as malloc_usable_size reports them,
// not as requested, so that uncounted can subtract the same figure from the pointer alone.
void* counted(std::size_t size)
{
    // malloc(0) may return null without having failed. Asking for one byte instead makes null mean
    // failure only, and gives a zero-size new the distinct pointer it must return.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const std::size_t live = g_live += malloc_usable_size(p);
    // Raises the peak without a lock. A failed exchange reloads peak with the current value, so
    // the loop either tries again or stops because another thread has stored a higher one. With
    // live 500 and peak 300, a rival storing 600 ends the loop and 600 stays.
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void uncounted(void* p) noexcept
{
    // Deleting null is legal and must leave the count alone.
    if (p) {
        // The size has to be read before the block is freed; afterwards the pointer may not be
        // passed to malloc_usable_size.
        g_live -= malloc_usable_size(p);
        std::free(p);
    }
}

} // namespace

// Replacing the global operators counts C++ allocations across the whole program, the test
// framework's included, so a test must compare against a baseline and not read the totals as they
// are. Memory taken by calling malloc directly does not pass through here.
void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
// The size given is ignored: the block may be larger than what was asked for, and it was counted
// at its usable size.
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

using namespace tav;
using support::sseTranscript;
using Lines = std::vector<std::string>;

namespace {

// A "failed" line is the last of a transcript, with no "end" after it. An "error" line concerns
// one event only, and the stream goes on. The byte figure is literal text, while the inputs are
// sized from kSseDataCap.
const std::string kCapFailure =
    "failed\tNotificationsTransportException: stream aborted: SSE event exceeded the 4194304-byte buffer cap";
const std::string kUtf8Failure = "failed\tFormatException: the notification stream is not valid UTF-8";
// Only a prefix: the text that follows it varies with the input, so the table test compares just
// this many characters.
const std::string kJsonFailure = "failed\tFormatException: an event's data is not JSON: ";
const std::string kNotObject = "failed\tTypeError: an event's data is not a JSON object";

// The line of a notification that has only its id.
std::string defaults(const std::string& id)
{
    // The id is pasted in as text, not as a number, so the 64-bit edges can be written exactly as
    // they must be printed.
    return R"({"id":)" + id
           + R"(,"user_id":"","read_at":null,"important":false,"archived":false,"type":"UNKNOWN","data":{},"category":"System","time":0})";
}

// The second line feed makes the empty line that ends the event. No blank follows the colon; cases
// about that blank spell out their input themselves.
std::string event(const std::string& json) { return "data:" + json + "\n\n"; }

// Unsigned, to go into string lengths and compare with sizes without sign conversions.
constexpr std::size_t kCap = static_cast<std::size_t>(kSseDataCap);

// A JSON text of exactly `units` characters: {"id":1} and blanks.
std::string paddedObject(std::size_t units) { return R"({"id":1})" + std::string(units - 8, ' '); }

// One row of the table: a label for failure messages, the stream's bytes, and the whole transcript
// expected, closing line included.
struct Case {
    const char* what;
    std::string input;
    Lines expected;
};

} // namespace

TEST(EventStream, DecodesTheTableOfStreams)
{
    // Differs from the expected line in three ways: the members come in another order, read_at
    // carries a fraction, and "extra" is a member the decoder does not know.
    const std::string full =
        R"({"id":10,"type":"INHERITANCE_RECEIVED","category":"Account","user_id":"ab","time":1700000000123,)"
        R"("read_at":1700000000999.8,"important":true,"archived":true,"data":{"msg":"héllo","n":[1,{"b":2,"a":1}]},"extra":1})";
    // The output has its own fixed member order, 1700000000999.8 has lost its fraction, and
    // "extra" is gone. Inside "data" the order is kept: "b" still precedes "a".
    const std::string fullOut =
        R"({"id":10,"user_id":"ab","read_at":1700000000999,"important":true,"archived":true,"type":"INHERITANCE_RECEIVED",)"
        R"("data":{"msg":"héllo","n":[1,{"b":2,"a":1}]},"category":"Account","time":1700000000123})";
    // The cap rows rest on exact sums. Over two lines: 7 characters of {"id":1, kCap - 9 blanks,
    // the joining line break and the brace make kCap. With the emoji: 19 units before it, 2 for
    // it, kCap - 23 blanks and 2 to close make kCap, though the bytes come to kCap + 2. The line
    // bound is kCap + 6, the cap plus "data: ": a colon with kCap + 5 characters passes, one more
    // fails.
    const Case cases[] = {
        {"no blank after the colon", event(R"({"id":1})"), {defaults("1"), "end"}},
        {"one blank", "data: {\"id\":1}\n\n", {defaults("1"), "end"}},
        {"every member, in the service's order", event(full), {fullOut, "end"}},
        {"two halves of one object", "data:{\"id\":\ndata:5}\n\n", {defaults("5"), "end"}},
        {"comments and other fields between data lines",
         "data:{\"id\":\n: a comment\nevent: x\nid: 3\nretry: 10\nno colon here\ndata:6}\n\n",
         {defaults("6"), "end"}},
        {"several empty lines, a comment alone", "\n\n\n: only a comment\n\n\n", {"end"}},
        {"an empty stream", "", {"end"}},
        {"an end without an empty line", "data:{\"id\":7}", {defaults("7"), "end"}},
        {"an end after a comment", "data:{\"id\":7}\n: bye", {defaults("7"), "end"}},
        {"\"data:\" alone", "data:\n\n" + event(R"({"id":1})"), {kJsonFailure}},
        {"an object without id, then a valid event", event(R"({"user_id":"u"})") + event(R"({"id":8})"),
         {"error\tTypeError: \"id\" is missing", defaults("8"), "end"}},
        {"kinds and categories in small letters",
         event(R"({"id":9,"type":"inheritance_received","category":"account"})"), {defaults("9"), "end"}},
        {"unknown kind and members", event(R"({"id":9,"type":"NEW_KIND","category":"Other","x":{}})"),
         {defaults("9"), "end"}},
        {"nulls take the defaults",
         event(R"({"id":9,"user_id":null,"type":null,"category":null,"time":null,"read_at":null,"important":null,"archived":null,"data":null})"),
         {defaults("9"), "end"}},
        {"a fraction of id dropped", event(R"({"id":7.9})") + event(R"({"id":-7.9})"),
         {defaults("7"), defaults("-7"), "end"}},
        {"an integer id read exactly", event(R"({"id":9007199254740993})"), {defaults("9007199254740993"), "end"}},
        {"the 64-bit edges", event(R"({"id":-9223372036854775808})") + event(R"({"id":9223372036854775807})"),
         {defaults("-9223372036854775808"), defaults("9223372036854775807"), "end"}},
        {"ids outside 64 bits",
         event(R"({"id":1e300})") + event(R"({"id":-1e300})") + event(R"({"id":9223372036854775808})"),
         {"error\tRangeError: \"id\" 1e+300 is out of range", "error\tRangeError: \"id\" -1e+300 is out of range",
          "error\tRangeError: \"id\" 9223372036854775808 is out of range", "end"}},
        {"times at and beyond the date range",
         event(R"({"id":1,"time":-8640000000000000})") + event(R"({"id":2,"time":8640000000000001})")
             + event(R"({"id":3,"read_at":-1e20})"),
         {R"({"id":1,"user_id":"","read_at":null,"important":false,"archived":false,"type":"UNKNOWN","data":{},"category":"System","time":-8640000000000000})",
          "error\tRangeError: \"time\" 8640000000000001 is out of range",
          "error\tRangeError: \"read_at\" -1e+20 is out of range", "end"}},
        {"members of other types",
         event(R"({"id":"1"})") + event(R"({"id":true})") + event(R"({"id":1,"important":"yes"})")
             + event(R"({"id":1,"data":[]})") + event(R"({"id":1,"time":"0"})") + event(R"({"id":1,"type":1})"),
         {"error\tTypeError: \"id\" is not a number", "error\tTypeError: \"id\" is not a number",
          "error\tTypeError: \"important\" is not a boolean", "error\tTypeError: \"data\" is not an object",
          "error\tTypeError: \"time\" is not a number", "error\tTypeError: \"type\" is not a string", "end"}},
        {"data that is JSON but no object", event("[1]") + event(R"({"id":1})"), {kNotObject}},
        {"a number past a double's range fails the stream as text that is not JSON",
         event(R"({"id":1,"data":{"x":1e400}})") + event(R"({"id":2})"), {kJsonFailure}},
        {"CRLF line ends", "data:{\"id\":1}\r\n\r\ndata:{\"id\":2}\r\n\r\n", {defaults("1"), defaults("2"), "end"}},
        {"lone CR line ends", "data:{\"id\":1}\r\rdata:{\"id\":\rdata:2}\r\r", {defaults("1"), defaults("2"), "end"}},
        {"LF CR is two line ends", "data:{\"id\":1}\n\rdata:{\"id\":2}\n\n", {defaults("1"), defaults("2"), "end"}},
        {"an event before bad bytes is delivered", event(R"({"id":1})") + "data:\xC3\x28\n\n", {defaults("1"), kUtf8Failure}},
        {"an overlong form", "data:\"\xC0\xAF\"\n\n", {kUtf8Failure}},
        {"an overlong three-byte form", "data:\"\xE0\x80\xAF\"\n\n", {kUtf8Failure}},
        {"a surrogate", "data:\"\xED\xA0\x80\"\n\n", {kUtf8Failure}},
        {"past U+10FFFF", "data:\"\xF4\x90\x80\x80\"\n\n", {kUtf8Failure}},
        {"a lone continuation byte", ": \x80\n", {kUtf8Failure}},
        {"a character cut by the end", "data:{\"id\":1}\n\n: \xE2\x82", {defaults("1"), kUtf8Failure}},
        {"a character cut by a line end", ": \xE2\x82\n", {kUtf8Failure}},
        {"exactly the cap on one line", event(paddedObject(kCap)), {defaults("1"), "end"}},
        {"one blank removed at the cap", "data: " + paddedObject(kCap) + "\n\n", {defaults("1"), "end"}},
        {"two blanks leave one, over the cap", "data:  " + paddedObject(kCap) + "\n\n" + event(R"({"id":2})"),
         {kCapFailure}},
        {"one unit over the cap", event(paddedObject(kCap + 1)), {kCapFailure}},
        {"exactly the cap over two lines, the line break counted",
         "data:{\"id\":1" + std::string(kCap - 9, ' ') + "\ndata:}\n\n", {defaults("1"), "end"}},
        {"one unit over the cap over two lines", "data:{\"id\":1" + std::string(kCap - 8, ' ') + "\ndata:}\n\n",
         {kCapFailure}},
        {"the cap counts code units, not bytes",
         "data:{\"id\":1,\"user_id\":\"" + std::string("\xF0\x9F\x98\x80") + std::string(kCap - 23, ' ') + "\"}\n\n",
         {R"({"id":1,"user_id":"😀)" + std::string(kCap - 23, ' ')
              + R"(","read_at":null,"important":false,"archived":false,"type":"UNKNOWN","data":{},"category":"System","time":0})",
          "end"}},
        {"a data line one unit over the line bound", "data:" + std::string(kCap + 2, 'x') + "\n", {kCapFailure}},
        {"a comment over the line bound", ":" + std::string(kCap + 6, 'x') + "\n" + event(R"({"id":1})"), {kCapFailure}},
        {"a comment at the line bound is ignored", ":" + std::string(kCap + 5, 'x') + "\n" + event(R"({"id":1})"),
         {defaults("1"), "end"}},
        {"text without a line break over the bound", std::string(kCap + 7, 'x'), {kCapFailure}},
        {"a million nested arrays, unclosed", "data:" + std::string(1'000'000, '[') + "\n\n", {kJsonFailure}},
        {"a million nested arrays, closed", "data:" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "\n\n",
         {kNotObject}},
    };
    for (const Case& c : cases) {
        const Lines got = sseTranscript(c.input);
        // An assertion, because the loop below indexes expected by got's length. The message shows
        // only the last line's first 300 characters, since a line can be as long as the cap.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what << ": " << (got.empty() ? "" : got.back().substr(0, 300));
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The constant is compared by address-free value, so a row asks for the prefix check
            // simply by expecting kJsonFailure.
            if (c.expected[i] == kJsonFailure)
                EXPECT_EQ(got[i].substr(0, kJsonFailure.size()), kJsonFailure) << c.what;
            else
                EXPECT_EQ(got[i], c.expected[i]) << c.what << " #" << i;
        }
        // In reads of a few bytes, the same.
        if (c.input.size() < 4096) {
            // Compared with got and not with the table, so the text after the JSON failure's
            // prefix must match too. Streams near the cap are left out: in reads of 3 bytes they
            // would take over a million reads.
            EXPECT_EQ(sseTranscript(c.input, 3), got) << c.what;
        }
    }
}

// The transcript must depend on the bytes alone, never on where a read happens to end.
TEST(EventStream, EverySplitOfASmallStreamGivesWhatOneReadGives)
{
    // Mixes the three line ends, characters of two, three and four bytes, an object spread over
    // two data lines, an event without id, and a last event that no empty line closes.
    const std::string input = ": hello\r\n"
                              "data: {\"id\":1,\"user_id\":\"é€😀\",\r"
                              "data: \"data\":{\"msg\":\"ünï\"}}\r\n"
                              "\r\n"
                              "event: ignored\n"
                              "data:{\"id\":2}\r"
                              "\r"
                              "data:{\"id\":3,\"type\":\"DEATH_REPORTED\"}\n"
                              "\n"
                              "data:{\"user_id\":\"x\"}\r\n\r\n"
                              "data:{\"id\":4}";
    const Lines whole = sseTranscript(input);
    // Five events, one of which gives an error line for its missing id, and "end".
    ASSERT_EQ(whole.size(), 6u);
    EXPECT_EQ(whole[0], R"({"id":1,"user_id":"é€😀","read_at":null,"important":false,"archived":false,"type":"UNKNOWN","data":{"msg":"ünï"},"category":"System","time":0})");
    EXPECT_EQ(whole[5], "end");
    for (std::size_t split = 1; split < input.size(); ++split) {
        // Declared inside the loop so that each run starts with its own first read.
        bool first = true;
        // The callback gives the size of each read: split once, then zero, which stands for all
        // that is left.
        EXPECT_EQ(sseTranscript(input, [&] { return std::exchange(first, false) ? split : std::size_t(0); }), whole)
            << "split at " << split;
        // Every first split is tried, but only each seventh second one, as the number of pairs
        // grows with the square of the input's length.
        for (std::size_t second = split + 1; second < input.size(); second += 7) {
            std::size_t turn = 0;
            // For splits at 10 and 11 the reads are 10 bytes, 1 byte and the rest.
            const std::size_t sizes[] = {split, second - split, 0};
            // The clamp keeps further calls on the final zero, however often the callback is
            // asked.
            EXPECT_EQ(sseTranscript(input, [&] { return sizes[std::min<std::size_t>(turn++, 2)]; }), whole)
                << "splits at " << split << " and " << second;
        }
    }
    // Reads of one byte part every CR from its LF and cut every multi-byte character at each of
    // its bytes.
    for (std::size_t chunk = 1; chunk < 8; ++chunk)
        EXPECT_EQ(sseTranscript(input, chunk), whole) << "reads of " << chunk;
}

TEST(EventStream, ACharacterSplitAtEveryByteIsDecodedWhole)
{
    // Characters of two, three and four bytes in UTF-8.
    for (const std::string character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        const std::string input = "data:{\"id\":1,\"user_id\":\"" + character + "\"}\n\n";
        const Lines whole = sseTranscript(input);
        ASSERT_EQ(whole.front(), R"({"id":1,"user_id":")" + character
                                     + R"(","read_at":null,"important":false,"archived":false,"type":"UNKNOWN","data":{},"category":"System","time":0})");
        const std::size_t at = input.find(character);
        // Only cuts strictly inside the character: one for two bytes, two for three, three for
        // four. The first read then ends in an incomplete sequence that the decoder must carry
        // into the next.
        for (std::size_t cut = at + 1; cut < at + character.size(); ++cut) {
            bool first = true;
            EXPECT_EQ(sseTranscript(input, [&] { return std::exchange(first, false) ? cut : std::size_t(0); }), whole);
        }
        EXPECT_EQ(sseTranscript(input, 1), whole);
    }
}

TEST(EventStream, ALineOverTheBoundFailsWithoutBeingHeld)
{
    // Lines that are no data line are only counted; a data line is held up to
    // the bound and no further. Fed in reads as a connection gives them.
    constexpr std::size_t kRead = 16 * 1024;
    struct Line {
        const char* what;
        // Fed as a read of its own, so the decoder meets the start of the line before the filler.
        std::string head;
        std::size_t bound; // the most the decoder may allocate beyond the read
    };
    const Line lines[] = {
        {"a comment", ":", 64 * 1024},
        {"a line without a colon", "x", 64 * 1024},
        {"another field", "event:", 64 * 1024},
        // The line's room grows by doubling: the old room is freed once the
        // new one holds the line.
        {"a data line", "data:", static_cast<std::size_t>(kSseLineCap) * 3 / 2 + 64 * 1024},
    };
    for (const Line& line : lines) {
        // Allocated before the baseline is taken, so it does not count against the bound.
        const std::string read(kRead, 'x');
        std::size_t peak = 0;
        std::string failure;
        {
            SseStreamDecoder decoder;
            // Taken after the decoder is built: only what feeding it allocates is measured.
            const std::size_t before = g_live.load();
            // Without this reset the peak of an earlier line or test would remain. As the peak
            // starts at before and only rises, the subtraction below cannot wrap.
            g_peak = before;
            try {
                decoder.feed(QByteArray::fromStdString(line.head));
                EXPECT_FALSE(decoder.next());
                // Goes on to twice the cap, well past the line bound, so the failure has to come
                // from the decoder on the way. No line break is ever fed, hence no event may
                // appear.
                for (std::size_t fed = line.head.size(); fed < 2 * kCap; fed += kRead) {
                    decoder.feed(QByteArray(read.data(), kRead));
                    EXPECT_FALSE(decoder.next());
                }
            } catch (const std::exception& e) {
                // The first exception ends the feeding. If none comes, failure stays empty and the
                // comparison below fails.
                failure = e.what();
            }
            peak = g_peak.load() - before;
        }
        EXPECT_EQ("failed\t" + failure, kCapFailure) << line.what;
        EXPECT_LE(peak, line.bound) << line.what;
    }
}

TEST(EventStream, AnEventAtTheCapIsHeldOnceOverAndParsed)
{
    // The decoder's own allocations for one event at the cap in reads of 16 KiB:
    // the line, the data, and the parsed object.
    const std::string input = event(paddedObject(kCap));
    const std::size_t before = g_live.load();
    g_peak = before;
    const Lines got = sseTranscript(input, 16 * 1024);
    // The parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(got, (Lines{defaults("1"), "end"}));
    // Four bytes for each unit of the event, covering everything the transcript run allocates
    // through new, its result included.
    EXPECT_LE(g_peak.load() - before, 4 * kCap);
}

TEST(EventStream, TheFilterSendsAQueryOnlyWhenItFilters)
{
    EXPECT_TRUE(NotificationFilter{}.toQueryParameters().isEmpty());
    EXPECT_EQ(NotificationFilter{true}.toQueryParameters(), (QMap<QString, QString>{{QStringLiteral("read"), QStringLiteral("true")}}));
    // False is a filter in its own right and must be sent; only the default-built filter leaves
    // the query empty.
    EXPECT_EQ(NotificationFilter{false}.toQueryParameters(), (QMap<QString, QString>{{QStringLiteral("read"), QStringLiteral("false")}}));
}

TEST(EventStream, TheWireStringsAreExactAndCaseSensitive)
{
    // Each pair is checked in both directions, so a spelling changed on one side alone is caught.
    const std::pair<LiveNotificationKind, const char*> kinds[] = {
        {LiveNotificationKind::deathReported, "DEATH_REPORTED"},
        {LiveNotificationKind::deathRejected, "DEATH_REJECTED"},
        {LiveNotificationKind::deathApproved, "DEATH_APPROVED"},
        {LiveNotificationKind::inheritanceReceived, "INHERITANCE_RECEIVED"},
        {LiveNotificationKind::lawyerConnectionRequested, "LAWYER_CONNECTION_REQUESTED"},
        {LiveNotificationKind::lawyerConnectionRejected, "LAWYER_CONNECTION_REJECTED"},
        {LiveNotificationKind::lawyerConnectionAccepted, "LAWYER_CONNECTION_ACCEPTED"},
        {LiveNotificationKind::lawyerConnectionCanceled, "LAWYER_CONNECTION_CANCELED"},
        {LiveNotificationKind::lawyerRejected, "LAWYER_REJECTED"},
        {LiveNotificationKind::lawyerApproved, "LAWYER_APPROVED"},
        {LiveNotificationKind::lawyerKycFeePaymentFailed, "LAWYER_KYC_FEE_PAYMENT_FAILED"},
        {LiveNotificationKind::unknown, "UNKNOWN"},
    };
    for (const auto& [kind, wire] : kinds) {
        // Compares the characters; the two pointers need not be equal.
        EXPECT_STREQ(wireOf(kind), wire);
        EXPECT_EQ(liveNotificationKindFromWire(std::string(wire)), kind);
    }
    // A missing kind and one in the wrong case both become unknown instead of raising an error.
    EXPECT_EQ(liveNotificationKindFromWire(std::nullopt), LiveNotificationKind::unknown);
    EXPECT_EQ(liveNotificationKindFromWire(std::string("Death_Reported")), LiveNotificationKind::unknown);
    EXPECT_EQ(liveNotificationCategoryFromWire(std::string("Account")), LiveNotificationCategory::account);
    EXPECT_EQ(liveNotificationCategoryFromWire(std::string("System")), LiveNotificationCategory::system);
    // Anything but the exact spelling falls back to system, as does a missing category.
    EXPECT_EQ(liveNotificationCategoryFromWire(std::string("ACCOUNT")), LiveNotificationCategory::system);
    EXPECT_EQ(liveNotificationCategoryFromWire(std::nullopt), LiveNotificationCategory::system);
}
