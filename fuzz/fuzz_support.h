// What the application's fuzz targets share. Each target is a libFuzzer
// entry point (LLVMFuzzerTestOneInput) over one parser of outside input; the
// same file replays its seeds and regression inputs under ctest
// (vaultcore/fuzz/replay_main.cpp), so nothing here needs clang.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
