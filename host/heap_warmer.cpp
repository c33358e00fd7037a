#include "host/heap_warmer.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace testavia {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

// How often the warmer looks at the range's end. Start-up fills a step in a
// few milliseconds at the fastest.
constexpr std::chrono::microseconds kPollInterval{500};

// A sanitizer's allocator replaces the C library's: a block given back is its
// own to poison, and its heaps are not the ones warmed here.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

// glibc's defaults for the settings the warmer changes.
constexpr int kDefaultTopPad = 128 * 1024;
constexpr int kDefaultTrimThreshold = 128 * 1024;
constexpr int kDefaultMmapThreshold = 128 * 1024;

// Giving back a block at least this large has the allocator trim the free end
// of a thread's heap.
constexpr std::size_t kTrimmingBlock = 64 * 1024;

std::uintptr_t pageSize()
{
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::uintptr_t programBreak()
{
    // The kernel's own value: the C library's copy of it is its own business.
    return static_cast<std::uintptr_t>(syscall(SYS_brk, 0));
}

// Maps [begin, end) writable without writing to it, then reads a byte of each
// page, which also makes the mapping current for the hardware's page walk (in
// some virtual machines that first access costs as much as the fault). False
// when the kernel cannot do it (before 5.14) or the range is not all mapped.
bool mapPages(std::uintptr_t begin, std::uintptr_t end)
{
    if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) != 0)
        return false;
    // The memory belongs to the allocator and may be written meanwhile: only
    // the access matters, never the value.
    for (std::uintptr_t page = begin; page < end; page += pageSize())
        static_cast<void>(*reinterpret_cast<const volatile char*>(page));
    return true;
}

} // namespace

struct HeapWarmer::Thread {
    Thread(std::function<Range()> range, bool tunesAllocator, std::chrono::milliseconds lifetime)
        : range(std::move(range)), tunesAllocator(tunesAllocator), thread([this, lifetime] { run(lifetime); })
    {
    }

    void stop()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    // Grows the calling thread's heap: a block the heap hands out from its
    // end, given back at once, stays there as free room, since the heaps are
    // not trimmed while the warmer runs. A small block taken first stays
    // until the warmer ends: giving it back then has the allocator trim that
    // heap's free end, which it never does when asked to trim all heaps.
    // Only the block's address is kept past its free, which GCC 12 takes for
    // a use of the pointer once it has moved the conversion past the free.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    void growThisThreadsHeap()
    {
        {
            // Once ended, the allocator has its usual settings back.
            const std::lock_guard lock(mutex);
            if (stopping)
                return;
        }
        const std::uintptr_t pageMask = ~(pageSize() - 1);
        void* anchor = std::malloc(kTrimmingBlock);
        if (anchor == nullptr)
            return;
        void* block = std::malloc(kThreadStep);
        if (block == nullptr) {
            std::free(anchor);
            return;
        }
        const auto address = reinterpret_cast<std::uintptr_t>(block);
        const Range room{(address + pageSize() - 1) & pageMask, (address + kThreadStep) & pageMask};
        std::free(block);
        {
            const std::lock_guard lock(mutex);
            if (!stopping) {
                threadHeaps.push_back(room);
                anchors.push_back(anchor);
                anchor = nullptr;
            }
        }
        std::free(anchor);
        wake.notify_all();
    }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

    void run(std::chrono::milliseconds lifetime)
    {
        const auto deadline = std::chrono::steady_clock::now() + lifetime;
        const std::uintptr_t pageMask = ~(pageSize() - 1);
        std::uintptr_t mapped = range().begin & pageMask;
        std::unique_lock lock(mutex);
        while (!stopping && std::chrono::steady_clock::now() < deadline) {
            std::vector<Range> grown;
            grown.swap(threadHeaps);
            lock.unlock();
            // A thread's heap given back meanwhile is no longer mapped: its
            // pages are passed over.
            for (const Range& room : grown)
                mapPages(room.begin, room.end);
            const std::uintptr_t end = range().end & pageMask;
            const bool ok = end <= mapped || mapPages(mapped, end);
            lock.lock();
            if (!ok)
                break;
            mapped = std::max(mapped, end);
            wake.wait_for(lock, kPollInterval, [this] { return stopping || !threadHeaps.empty(); });
        }
        stopping = true;
        lock.unlock();
        if (tunesAllocator) {
            mallopt(M_TOP_PAD, kDefaultTopPad);
            mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
            mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
        }
        for (void* anchor : anchors)
            std::free(anchor);
    }

    const std::function<Range()> range;
    const bool tunesAllocator;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<Range> threadHeaps; // grown and not mapped yet
    std::vector<void*> anchors;     // one in each grown heap, until the end
    std::thread thread; // last: it starts once the rest is made
};

HeapWarmer::HeapWarmer(std::chrono::milliseconds lifetime)
{
    const std::uintptr_t begin = programBreak() & ~(pageSize() - 1);
    // Each growth of the main heap reaches a step past what it needs, and
    // freeing never moves a heap's end back, so the pages mapped under it
    // stay. Blocks up to kLargestHeapBlock come from the heaps, where the
    // pages are mapped ahead. (Once the warmer ends, the size above which an
    // allocation gets a mapping of its own stays at 128 KiB, glibc's
    // default, instead of rising as large blocks are freed.)
    mallopt(M_TOP_PAD, static_cast<int>(kStep));
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
    m_thread = std::make_unique<Thread>([begin] { return Range{begin, programBreak()}; }, true, lifetime);
}

HeapWarmer::HeapWarmer(std::function<Range()> range, std::chrono::milliseconds lifetime)
    : m_thread(std::make_unique<Thread>(std::move(range), false, lifetime))
{
}

void HeapWarmer::warmThisThread()
{
    if (warmsThreadHeaps() && m_thread && m_thread->tunesAllocator)
        m_thread->growThisThreadsHeap();
}

bool HeapWarmer::warmsThreadHeaps()
{
    return !kSanitizerAllocator;
}

void HeapWarmer::stop()
{
    if (m_thread)
        m_thread->stop();
}

#else

struct HeapWarmer::Thread {};

HeapWarmer::HeapWarmer(std::chrono::milliseconds) {}

HeapWarmer::HeapWarmer(std::function<Range()>, std::chrono::milliseconds) {}

void HeapWarmer::warmThisThread() {}

bool HeapWarmer::warmsThreadHeaps()
{
    return false;
}

void HeapWarmer::stop() {}

#endif

HeapWarmer::~HeapWarmer()
{
    stop();
}

} // namespace testavia
