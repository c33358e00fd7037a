// Feeds standard input to the notification stream's decoder, for review.
//
//   tav_sse [--chunk N] < STREAM
//
// Reads of N bytes (default: the whole input in one read). Prints one line
// per event: the notification's compact JSON, or "error", a tab and why it did
// not decode; then "end", or "failed", a tab and the stream's failure.
// Exit codes: 0 the stream was read (whatever it held); 2 bad arguments.
#include "support/sse_transcript.h"

#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    std::size_t chunk = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--chunk" && i + 1 < argc) {
            const std::string value = argv[++i];
            if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos
                || std::stoul(value) == 0) {
                std::cerr << "tav_sse: --chunk needs a byte count of at least 1" << std::endl;
                return 2;
            }
            chunk = std::stoul(value);
        } else {
            std::cerr << "tav_sse: unknown argument " << arg << " (usage: tav_sse [--chunk N] < STREAM)" << std::endl;
            return 2;
        }
    }
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    for (const std::string& line : tav::support::sseTranscript(input, chunk))
        std::cout << line << '\n';
    return 0;
}
