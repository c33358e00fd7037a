#include "host/heap_warmer.h"

#include <cstring>
#include <string_view>

#if defined(__linux__) && defined(__GLIBC__)
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace testavia {

bool HeapWarmer::allocatorSetIn(const char* const* environment)
{
    if (environment == nullptr)
        return false;
    for (const char* const* entry = environment; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        if (name.starts_with("MALLOC_"))
            return true;
        if (name == "GLIBC_TUNABLES" && equals != std::string_view::npos
            && text.substr(equals + 1).find("glibc.malloc.") != std::string_view::npos)
            return true;
    }
    return false;
}

#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)

namespace {

// How often the warmer looks at a range's end. Start-up fills a step in a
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

// The room is taken in blocks under the smallest size from which the
// allocator gives a block a mapping of its own (128 KiB, and only ever more
// as it learns), so that each comes from the heap.
constexpr std::size_t kPiece = 120 * 1024;
// The anchor: giving back a block at least this large has the allocator look
// at the free end of its heap and trim it.
constexpr std::size_t kAnchor = 64 * 1024;

std::uintptr_t pageSize()
{
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Maps [begin, end) writable without writing to it, then reads a byte of each
// page, which also makes the mapping current for the hardware's page walk (in
// some virtual machines that first access costs as much as the fault). False
// when the kernel refuses (before 5.14: EINVAL) or the range is not all
// mapped; what follows the refused piece is then left alone.
bool mapPages(std::uintptr_t begin, std::uintptr_t end)
{
    // A piece at a time: the kernel holds the process's map while it fills a
    // range, and the UI thread's own faults and mappings wait for it.
    constexpr std::uintptr_t kPieceOfRange = 256 * 1024;
    for (std::uintptr_t from = begin; from < end; from += kPieceOfRange) {
        const std::uintptr_t to = std::min(end, from + kPieceOfRange);
        if (madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0)
            return false;
        // The memory belongs to the allocator and may be written meanwhile:
        // only the access matters, never the value.
        for (std::uintptr_t page = from; page < to; page += pageSize())
            static_cast<void>(*reinterpret_cast<const volatile char*>(page));
    }
    return true;
}

// Whether the kernel maps pages without writing to them: asked once, of a
// page of our own.
bool kernelMapsAhead()
{
    static const bool maps = [] {
        void* page = mmap(nullptr, pageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            return false;
        const bool ok = madvise(page, pageSize(), MADV_POPULATE_WRITE) == 0;
        munmap(page, pageSize());
        return ok;
    }();
    return maps;
}

// Room grown in the calling thread's heap: its pages, and the anchor that
// holds it until given back.
struct Room {
    std::vector<HeapWarmer::Range> pages;
    void* anchor = nullptr;
};

// Takes blocks of kPiece from the calling thread's heap until they add up to
// `bytes`, then the anchor, and gives the blocks back. Neighbouring blocks
// (the allocator's few bytes of bookkeeping apart) make one range; each
// range is the whole pages inside it.
Room growHeap(std::size_t bytes)
{
    Room room;
    std::vector<void*> pieces;
    pieces.reserve(bytes / kPiece + 1);
    room.pages.reserve(bytes / kPiece + 1);
    for (std::size_t taken = 0; taken < bytes; taken += kPiece) {
        void* piece = std::malloc(kPiece);
        if (piece == nullptr)
            break;
        pieces.push_back(piece);
    }
    room.anchor = std::malloc(kAnchor);
    std::vector<HeapWarmer::Range> spans;
    spans.reserve(pieces.size());
    for (void* piece : pieces) {
        const auto begin = reinterpret_cast<std::uintptr_t>(piece);
        spans.push_back({begin, begin + kPiece});
    }
    std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.begin < b.begin; });
    constexpr std::uintptr_t kBookkeeping = 64;
    std::vector<HeapWarmer::Range> merged;
    merged.reserve(spans.size());
    for (const HeapWarmer::Range& span : spans) {
        if (!merged.empty() && span.begin >= merged.back().end && span.begin - merged.back().end <= kBookkeeping)
            merged.back().end = span.end;
        else
            merged.push_back(span);
    }
    const std::uintptr_t pageMask = ~(pageSize() - 1);
    for (const HeapWarmer::Range& span : merged) {
        const HeapWarmer::Range inside{(span.begin + pageSize() - 1) & pageMask, span.end & pageMask};
        if (inside.begin < inside.end)
            room.pages.push_back(inside);
    }
    for (void* piece : pieces)
        std::free(piece);
    if (room.anchor == nullptr)
        room.pages.clear(); // nothing holds it: the allocator may trim it at once
    return room;
}

} // namespace

struct HeapWarmer::Thread {
    Thread(std::function<Range()> range, bool growsHeaps, std::chrono::milliseconds lifetime, Room first = {})
        : range(std::move(range)), growsHeaps(growsHeaps)
    {
        hold(std::move(first));
        thread = std::thread([this, lifetime] { run(lifetime); });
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

    // Keeps a room's anchor until the end and queues its pages to be mapped.
    // False once stopped: the caller gives the anchor back.
    bool hold(Room room)
    {
        if (room.anchor == nullptr)
            return true;
        const std::lock_guard lock(mutex);
        if (stopping)
            return false;
        rooms.insert(rooms.end(), room.pages.begin(), room.pages.end());
        anchors.push_back(room.anchor);
        return true;
    }

    void growThisThreadsHeap()
    {
        {
            const std::lock_guard lock(mutex);
            if (stopping)
                return;
        }
        Room room = growHeap(kThreadStep);
        void* anchor = room.anchor;
        if (!hold(std::move(room)))
            std::free(anchor);
        wake.notify_all();
    }

    void run(std::chrono::milliseconds lifetime)
    {
        const auto deadline = std::chrono::steady_clock::now() + lifetime;
        const std::uintptr_t pageMask = ~(pageSize() - 1);
        std::uintptr_t mapped = range ? range().begin & pageMask : 0;
        std::unique_lock lock(mutex);
        while (!stopping && std::chrono::steady_clock::now() < deadline) {
            std::vector<Range> grown;
            grown.swap(rooms);
            lock.unlock();
            // A room the allocator gave back meanwhile is no longer mapped:
            // its pages are passed over.
            for (const Range& room : grown)
                mapPages(room.begin, room.end);
            bool ok = true;
            if (range) {
                const std::uintptr_t end = range().end & pageMask;
                ok = end <= mapped || mapPages(mapped, end);
                mapped = std::max(mapped, end);
            }
            lock.lock();
            if (!ok)
                break;
            wake.wait_for(lock, kPollInterval, [this] { return stopping || !rooms.empty(); });
        }
        stopping = true;
        lock.unlock();
        // Each room joins its heap's free end, which the allocator trims.
        for (void* anchor : anchors)
            std::free(anchor);
    }

    const std::function<Range()> range; // empty for the heaps
    const bool growsHeaps;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<Range> rooms;   // grown and not mapped yet
    std::vector<void*> anchors; // one in each grown room, until the end
    std::thread thread;
};

HeapWarmer::HeapWarmer(std::chrono::milliseconds lifetime, const char* const* environment)
{
    if (!warmsThreadHeaps() || allocatorSetIn(environment) || !kernelMapsAhead())
        return;
    Room main = growHeap(kMainRoom);
    if (main.anchor == nullptr)
        return;
    m_thread = std::make_unique<Thread>(std::function<Range()>(), true, lifetime, std::move(main));
}

HeapWarmer::HeapWarmer(std::function<Range()> range, std::chrono::milliseconds lifetime)
    : m_thread(std::make_unique<Thread>(std::move(range), false, lifetime))
{
}

void HeapWarmer::warmThisThread()
{
    if (m_thread && m_thread->growsHeaps)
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

HeapWarmer::HeapWarmer(std::chrono::milliseconds, const char* const*) {}

HeapWarmer::HeapWarmer(std::function<Range()>, std::chrono::milliseconds) {}

void HeapWarmer::warmThisThread() {}

bool HeapWarmer::warmsThreadHeaps()
{
    return false;
}

void HeapWarmer::stop() {}

#endif

bool HeapWarmer::active() const
{
    return m_thread != nullptr;
}

HeapWarmer::~HeapWarmer()
{
    stop();
}

} // namespace testavia
