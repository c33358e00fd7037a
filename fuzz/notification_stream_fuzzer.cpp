// libFuzzer target: the bytes of a notification stream, as a service may send
// them, in reads of any size. The first input byte says how many of the next
// bytes choose the read sizes (each 1 to 256, taken in turn); the rest is the
// stream. Each decoded object goes to the notification's reader. Whatever the
// reads, the events and the failure are those of one read. The stream, read
// as one JSON text, reads the same by the fast reader as by nlohmann's.
#include "qt_fuzz_support.h"
#include "support/json_reading.h"
#include "support/sse_transcript.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t count = std::min<std::size_t>(data[0] % 16, size - 1);
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < count; ++i)
        sizes.push_back(std::size_t(data[1 + i]) + 1);
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1 + count, size - 1 - count);

    const std::vector<std::string> whole = tav::support::sseTranscript(stream);
    std::size_t turn = 0;
    const std::vector<std::string> split = tav::support::sseTranscript(stream, [&] {
        return sizes.empty() ? std::size_t(1) : sizes[turn++ % sizes.size()];
    });
    FUZZ_CHECK(split == whole);
    FUZZ_CHECK(!whole.empty());
    FUZZ_CHECK(whole.back() == "end" || whole.back().rfind("failed\t", 0) == 0);
    FUZZ_CHECK(tav::support::jsonReading(stream, true) == tav::support::jsonReading(stream, false));
    return 0;
}
