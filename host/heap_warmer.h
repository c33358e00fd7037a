#pragma once

// While the program starts, maps the memory of the heaps start-up allocates
// from before the threads that allocate there first write to it. Start-up
// allocates a few megabytes on the UI thread while it builds the window and
// the first page, and each fresh page stops the thread for a page fault on
// first write; here a thread of its own takes those faults, on a core
// start-up leaves idle.
//
// It changes none of the allocator's settings (a setting made through
// mallopt() would also turn off, for the rest of the process, the allocator's
// own learning of the size above which a block gets a mapping of its own).
// Instead it grows a heap the way any program does, by allocating from it:
// blocks small enough to come from the heap are taken until they add up to
// the room wanted, one more (the anchor) above them, and all but the anchor
// are given back. They join into free room that the thread's next
// allocations are served from, and the anchor keeps the allocator from
// trimming that room back while the warmer runs. The warmer's thread maps the
// room's pages (writable, without changing their contents) and reads a byte
// of each. The main heap gets its room when the warmer is made; a thread other
// than the first allocates from a heap of its own, which warmThisThread()
// grows the same way. At stop(), or by itself after its lifetime, the warmer
// gives the anchors back: the free room then joins each heap's free end, which
// the allocator trims as it always does. From then on the allocator is as an
// untouched one in the same process would be.
//
// Where the environment gives the allocator settings of its own (a MALLOC_
// variable, glibc.malloc tunables), under a sanitizer's allocator, and where
// the kernel cannot map pages without writing to them (before Linux 5.14), it
// does nothing. Plain C++; Linux with glibc only, elsewhere it does nothing.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace testavia {

class HeapWarmer {
public:
    // A range of memory to keep mapped: `begin` stays, `end` only grows while
    // the warmer runs.
    struct Range {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
    };

    // By how much the main heap is grown: what start-up's UI thread allocates
    // up to the start page's content, with some to spare.
    static constexpr std::size_t kMainRoom = std::size_t{16} << 20;
    // By how much warmThisThread() grows a thread's heap: more than the QML
    // loader thread takes for the window's and the start page's types.
    static constexpr std::size_t kThreadStep = std::size_t{4} << 20;

    // Whether `environment` (as `environ`: "NAME=value" texts, a null pointer
    // last) gives the C library's allocator a setting: a variable whose name
    // starts with MALLOC_, or GLIBC_TUNABLES naming a glibc.malloc tunable.
    static bool allocatorSetIn(const char* const* environment);

    // The main heap, grown and mapped at once; nothing at all when
    // `environment` sets the allocator (allocatorSetIn) or where active()
    // would be false.
    HeapWarmer(std::chrono::milliseconds lifetime, const char* const* environment);
    // Any range that grows (tests); the heaps are left alone.
    HeapWarmer(std::function<Range()> range, std::chrono::milliseconds lifetime);
    ~HeapWarmer();
    HeapWarmer(const HeapWarmer&) = delete;
    HeapWarmer& operator=(const HeapWarmer&) = delete;

    // Whether this warmer runs: it has a thread that maps pages.
    bool active() const;

    // Grows the calling thread's heap by kThreadStep and has the warmer map
    // those pages, without waiting for it. Does nothing once stopped, nor for
    // a warmer that is not active or is of a range, nor where
    // warmsThreadHeaps() is false. Any thread.
    void warmThisThread();
    // Whether the warmer does anything in this build: not under a sanitizer,
    // whose allocator has no heaps of the C library's to warm, and only where
    // the C library can ask the kernel to map pages without writing them.
    static bool warmsThreadHeaps();

    // Ends the warming; on return the thread is gone and the anchors are
    // given back. Idempotent.
    void stop();

private:
    struct Thread;
    std::unique_ptr<Thread> m_thread; // none where the warmer does nothing
};

} // namespace testavia
