#pragma once

// While the program starts, maps the memory the main heap grows into before
// the threads that allocate there first write to it. Start-up allocates a few
// megabytes on the UI thread while it builds the window and the first page,
// and each fresh page stops the thread for a page fault on first write; here a
// thread of its own takes those faults, on a core start-up leaves idle.
//
// The allocator is asked to grow its main heap in steps of kStep past what it
// hands out, to keep the heaps' ends where they are while freeing, and to take
// blocks up to kLargestHeapBlock from its heaps rather than from mappings of
// their own (the window's first frame fills one of a few megabytes); each time
// the heap's end moves, the warmer maps the new pages (writable, without
// changing their contents) and reads a byte of each. A thread other than the
// first allocates from a heap of its own, which the allocator grows a page at
// a time as it is used: warmThisThread() grows the calling thread's heap at
// once and has the warmer map it too. It ends at stop(), or by itself after
// its lifetime, and then gives the allocator its usual settings back; the
// trim at rest returns what was mapped and not used.
// Plain C++; Linux with glibc only, elsewhere it does nothing.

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

    static constexpr std::size_t kStep = std::size_t{8} << 20;
    // By how much warmThisThread() grows a thread's heap: more than the QML
    // loader thread takes for the window's and the start page's types.
    static constexpr std::size_t kThreadStep = std::size_t{4} << 20;
    static constexpr std::size_t kLargestHeapBlock = std::size_t{16} << 20;

    // The main heap: from the program's break at construction to the break
    // as it moves.
    explicit HeapWarmer(std::chrono::milliseconds lifetime);
    // Any range that grows (tests); the allocator's settings are left alone.
    HeapWarmer(std::function<Range()> range, std::chrono::milliseconds lifetime);
    ~HeapWarmer();
    HeapWarmer(const HeapWarmer&) = delete;
    HeapWarmer& operator=(const HeapWarmer&) = delete;

    // Grows the calling thread's heap by kThreadStep and has the warmer map
    // those pages, without waiting for it. Does nothing once stopped, nor for
    // a warmer of a range (which leaves the allocator alone), nor where
    // warmsThreadHeaps() is false. Any thread.
    void warmThisThread();
    // Whether warmThisThread() does anything in this build: not under a
    // sanitizer, whose allocator has no heaps of the C library's to warm.
    static bool warmsThreadHeaps();

    // Ends the warming; on return the thread is gone and the allocator has
    // its usual settings. Idempotent.
    void stop();

private:
    struct Thread;
    std::unique_ptr<Thread> m_thread; // none where the warmer does nothing
};

} // namespace testavia
