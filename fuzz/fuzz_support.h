// What the application's fuzz targets share. Each target is a libFuzzer
// entry point (LLVMFuzzerTestOneInput) over one parser of outside input; the
// same file replays its seeds and regression inputs under ctest
// (vaultcore/fuzz/replay_main.cpp), so nothing here needs clang.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

namespace tav::fuzz {

[[noreturn]] inline void checkFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace tav::fuzz

// A failed expectation is a crash, which libFuzzer keeps with its input.
#define FUZZ_CHECK(condition)                                             \
    do {                                                                  \
        if (!(condition))                                                 \
            ::tav::fuzz::checkFailed(#condition, __FILE__, __LINE__);     \
    } while (0)

namespace tav::fuzz {

// What a reader of a request body accepted; nothing when it refused, which it
// must do with a reason.
template <class T>
const T* accepted(const std::variant<T, std::string>& read)
{
    if (const auto* problem = std::get_if<std::string>(&read)) {
        FUZZ_CHECK(!problem->empty());
        return nullptr;
    }
    return &std::get<T>(read);
}
// A read of a temporary would leave its pointer dangling.
template <class T>
const T* accepted(const std::variant<T, std::string>&& read) = delete;

} // namespace tav::fuzz
