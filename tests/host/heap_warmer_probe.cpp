// Runs start-up's use of the heap warmer, or the same work without it, then
// prints how the allocator serves blocks of a few sizes, each asked for,
// given back and asked for again: "mapped" when the block got a mapping of
// its own, "heap" when it came from a heap. allocator_test compares the two
// runs under several environments.
//
//   heap_warmer_probe warm|none
#include "host/heap_warmer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

// Blocks the allocator holds in mappings of their own.
std::size_t mappedBlocks()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    return mallinfo2().hblks;
#else
    return 0;
#endif
}

const char* servedAs(std::size_t size)
{
    const std::size_t before = mappedBlocks();
    void* block = std::malloc(size);
    if (block == nullptr)
        return "none";
    std::memset(block, 1, size);
    const bool mapped = mappedBlocks() > before;
    std::free(block);
    return mapped ? "mapped" : "heap";
}

// Some of start-up's allocating: small blocks on this thread and on another,
// all kept until the end, so that no free hole of theirs serves a block
// asked for afterwards.
void allocateAWhile(std::vector<void*>& kept)
{
    for (int i = 0; i < 2000; ++i)
        kept.push_back(std::malloc(std::size_t(16 + (i % 40) * 24)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "warm") != 0 && std::strcmp(argv[1], "none") != 0)) {
        std::fputs("usage: heap_warmer_probe warm|none\n", stderr);
        return 2;
    }
    const bool warm = std::strcmp(argv[1], "warm") == 0;
    bool active = false;
    std::vector<void*> kept;
    kept.reserve(2000);
    std::vector<void*> loaderKept;
    loaderKept.reserve(2000);
    {
#ifdef __unix__
        const char* const* environment = environ;
#else
        const char* const* environment = nullptr;
#endif
        std::unique_ptr<testavia::HeapWarmer> warmer;
        if (warm)
            warmer = std::make_unique<testavia::HeapWarmer>(std::chrono::minutes(1), environment);
        active = warmer && warmer->active();
        std::thread loader([&] {
            if (warmer)
                warmer->warmThisThread();
            allocateAWhile(loaderKept);
        });
        allocateAWhile(kept);
        loader.join();
        if (warmer)
            warmer->stop();
    }
    std::printf("active %d\n", active ? 1 : 0);
    for (const std::size_t size : {std::size_t{200} << 10, std::size_t{1} << 20, std::size_t{24} << 20}) {
        const char* first = servedAs(size);
        const char* second = servedAs(size);
        std::printf("%zu first %s again %s\n", size, first, second);
    }
    for (void* block : kept)
        std::free(block);
    for (void* block : loaderKept)
        std::free(block);
    return 0;
}
