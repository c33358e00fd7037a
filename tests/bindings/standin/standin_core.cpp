// The scripted stand-in core: the core's exports over a recorded, scripted
// state. See standin_core.h.
#include "standin_core.h"

#include "vaultcore/vaultcore.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace standin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Implements the C exports a client calls, over one State guarded by a mutex, so that tests can
// script answers and inspect what was sent. A dispatch takes over the argument buffer, records the
// call and looks up the answer by operation number. Asynchronous answers go to a single posting
// thread, or are held until releaseHeld(); synchronous ones are returned as heap copies that the
// client gives back. Posting works only between vaultcore_store_post_object() and the shutdown
// callback.
std::optional<std::int32_t> envInt(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    if (!value || !*value)
        return std::nullopt;
    return std::int32_t(std::strtol(value, nullptr, 10));
}

// Builds an action byte, a 32-bit length with the lowest byte first, and then the text. Action 3
// with "ab" gives 3, 2, 0, 0, 0, 'a', 'b'.
Bytes textAnswer(std::uint8_t action, const std::string& text)
{
    Bytes answer{action};
    const auto n = std::uint32_t(text.size());
    for (int i = 0; i < 4; ++i)
        answer.push_back(std::uint8_t(n >> (8 * i)));
    answer.insert(answer.end(), text.begin(), text.end());
    return answer;
}

// The mutex guards all other members and is not recursive. Helpers that lock it themselves, such
// as count(), takeCall() and postNow(), must not be called while it is held.
struct State {
    std::mutex mutex;
    // The environment can override the hash at first use, but reset() goes back to the built-in
    // constant.
    std::int32_t hash = envInt("TAV_STANDIN_INTERFACE_HASH").value_or(VAULTCORE_INTERFACE_HASH);
    vaultcore_post_fn post = nullptr;
    // A script stays in force for repeated calls until it is replaced or reset() clears it.
    std::map<std::int32_t, Bytes> scripts;
    bool hold = false;
    // Channel and answer in order of dispatch. The answer is fixed at that moment, so scripting
    // the operation again does not change it.
    std::vector<std::pair<std::int64_t, Bytes>> held;
    std::vector<Call> calls;
    std::vector<Resize> resizes;
    bool refuseResizes = false;
    // Live argument buffers with their capacities. An entry leaves when a dispatch takes the
    // buffer, a resize replaces it or takeLiveArgumentBuffers() frees it.
    std::map<std::uint8_t*, std::int32_t> buffers;
    std::set<std::uint64_t> syncAnswers;
    // For a handle, the first number counts retains and the second releases.
    std::map<std::pair<HandleKind, std::uint64_t>, std::pair<int, int>> handles;
    // Keyed by the export's name without its vaultcore_ prefix.
    std::map<std::string, int> exportCalls;

    State()
    {
        if (const char* ops = std::getenv("TAV_STANDIN_PANIC_OPS")) {
            std::stringstream list(ops);
            std::string op;
            while (std::getline(list, op, ','))
                if (!op.empty())
                    scripts[std::stoi(op)] = textAnswer(3, "stand-in panic for operation " + op);
        }
    }

    // The caller must hold the mutex. An operation without a script gets the single byte 0.
    Bytes answerFor(std::int32_t operation) const
    {
        const auto found = scripts.find(operation);
        return found == scripts.end() ? Bytes{0} : found->second;
    }
};

State& state()
{
    static State* const instance = new State(); // lives as long as the process
    return *instance;
}

void trace(const std::string& line)
{
    // The file is opened and closed for each line, so what was traced is kept even if the process
    // dies right afterwards.
    if (const char* path = std::getenv("TAV_STANDIN_TRACE")) {
        if (FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%s\n", line.c_str());
            std::fclose(file);
        }
    }
}

// Locks the mutex itself, so an export has to call it before taking the lock.
void count(const char* name)
{
    std::lock_guard lock(state().mutex);
    ++state().exportCalls[name];
}

bool postNow(std::int64_t channel, const Bytes& answer)
{
    vaultcore_post_fn post;
    {
        // Only the pointer is read under the lock. The function is called without it, so a
        // receiver may call back into the exports.
        std::lock_guard lock(state().mutex);
        post = state().post;
    }
    if (!post)
        return false;
    // The message points into the answer, so its data is valid only until the post function
    // returns.
    const vaultcore_message message{answer.data(), std::int32_t(answer.size())};
    return post(channel, &message);
}

// Posts immediate answers in order from a thread of its own, as the core's
// workers would. Never destroyed: it may still be waiting when the process ends.
class Poster {
public:
    Poster() : m_thread([this] { run(); }) { m_thread.detach(); }

    void add(std::int64_t channel, Bytes answer)
    {
        std::lock_guard lock(m_mutex);
        m_queue.emplace_back(channel, std::move(answer));
        m_wake.notify_all();
    }

    void waitIdle()
    {
        std::unique_lock lock(m_mutex);
        // An empty queue is not enough, because run() removes an answer before posting it; m_busy
        // covers that gap. Waiting here from inside a post on the poster's own thread would never
        // end.
        m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }

private:
    void run()
    {
        for (;;) {
            std::pair<std::int64_t, Bytes> next;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_queue.empty(); });
                next = std::move(m_queue.front());
                m_queue.pop_front();
                // Set under the same lock as the removal, so that waitIdle() cannot see an empty
                // queue while this answer is still unposted.
                m_busy = true;
            }
            // Posted without m_mutex, so add() is not blocked while the receiver runs.
            postNow(next.first, next.second);
            {
                std::lock_guard lock(m_mutex);
                m_busy = false;
                m_idle.notify_all();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::pair<std::int64_t, Bytes>> m_queue;
    bool m_busy = false;
    // Must stay the last member: the thread starts during construction and uses the members above
    // at once.
    std::thread m_thread;
};

Poster& poster()
{
    static Poster* const instance = new Poster();
    return *instance;
}

// Takes an argument buffer back from the client and records the call.
Call takeCall(std::int32_t operation, std::int64_t channel, bool sync, std::uint8_t* buffer, std::int32_t capacity,
              std::int32_t length)
{
    Call call{operation, channel, sync, capacity, length, {}};
    std::lock_guard lock(state().mutex);
    if (buffer) {
        // The bytes are copied only if the length fits the capacity. Otherwise args stays empty
        // while the call still records both numbers as sent.
        if (length > 0 && length <= capacity)
            call.args.assign(buffer, buffer + length);
        state().buffers.erase(buffer);
        std::free(buffer);
    }
    state().calls.push_back(call);
    return call;
}

void countHandle(HandleKind kind, std::uint64_t address, bool retain)
{
    std::lock_guard lock(state().mutex);
    auto& counts = state().handles[{kind, address}];
    (retain ? counts.first : counts.second) += 1;
}

void shutdown(void*)
{
    count("shutdown");
    std::lock_guard lock(state().mutex);
    // From here on postNow() returns false and answers are dropped, until a post function is
    // stored again.
    state().post = nullptr;
}

} // namespace

void reset()
{
    // Has to come before the lock: the poster needs the same mutex to post, so waiting while
    // holding it would deadlock.
    poster().waitIdle();
    std::lock_guard lock(state().mutex);
    State& s = state();
    s.hash = VAULTCORE_INTERFACE_HASH;
    s.scripts.clear();
    s.hold = false;
    // Held answers are discarded without being posted. The post function, live buffers and
    // unreturned sync answers are left as they are.
    s.held.clear();
    s.calls.clear();
    s.resizes.clear();
    s.refuseResizes = false;
    s.handles.clear();
    s.exportCalls.clear();
}

void setInterfaceHash(std::int32_t hash)
{
    std::lock_guard lock(state().mutex);
    state().hash = hash;
}

void scriptAnswer(std::int32_t operation, std::vector<std::uint8_t> answer)
{
    std::lock_guard lock(state().mutex);
    state().scripts[operation] = std::move(answer);
}

void holdAnswers(bool hold)
{
    std::lock_guard lock(state().mutex);
    // Affects asynchronous dispatches from now on. Turning it off does not send what is already
    // held; releaseHeld() does.
    state().hold = hold;
}

int releaseHeld(bool reversed)
{
    std::vector<std::pair<std::int64_t, Bytes>> held;
    {
        std::lock_guard lock(state().mutex);
        // Takes the whole list out under the lock and posts after letting go, since postNow()
        // locks again.
        held.swap(state().held);
    }
    if (reversed)
        std::reverse(held.begin(), held.end());
    // Posts from another thread than the caller's. The join makes the reference to held valid and
    // means that all posts were attempted on return. Reversed, answers for channels 5, 6, 7 go out
    // as 7, 6, 5.
    std::thread worker([&held] {
        for (const auto& [channel, answer] : held)
            postNow(channel, answer);
    });
    worker.join();
    return int(held.size());
}

bool post(std::int64_t channel, std::vector<std::uint8_t> message)
{
    // Posts on the calling thread, bypassing the queue and the hold.
    return postNow(channel, message);
}

std::vector<Call> calls()
{
    std::lock_guard lock(state().mutex);
    return state().calls;
}

std::vector<Resize> resizes()
{
    std::lock_guard lock(state().mutex);
    return state().resizes;
}

int liveArgumentBuffers()
{
    std::lock_guard lock(state().mutex);
    return int(state().buffers.size());
}

void refuseResizes(bool refuse)
{
    std::lock_guard lock(state().mutex);
    state().refuseResizes = refuse;
}

std::vector<std::vector<std::uint8_t>> takeLiveArgumentBuffers()
{
    std::lock_guard lock(state().mutex);
    std::vector<Bytes> contents;
    for (const auto& [buffer, capacity] : state().buffers) {
        // Copies the full capacity, not just the part written, so untouched bytes show up as
        // zeros.
        contents.emplace_back(buffer, buffer + capacity);
        std::free(buffer);
    }
    state().buffers.clear();
    return contents;
}

int outstandingSyncAnswers()
{
    std::lock_guard lock(state().mutex);
    return int(state().syncAnswers.size());
}

int retains(HandleKind kind, std::uint64_t address)
{
    std::lock_guard lock(state().mutex);
    // Uses find() so that asking about an unknown handle returns 0 without adding an entry.
    const auto found = state().handles.find({kind, address});
    return found == state().handles.end() ? 0 : found->second.first;
}

int releases(HandleKind kind, std::uint64_t address)
{
    std::lock_guard lock(state().mutex);
    const auto found = state().handles.find({kind, address});
    return found == state().handles.end() ? 0 : found->second.second;
}

int exportCalls(const std::string& name)
{
    std::lock_guard lock(state().mutex);
    const auto found = state().exportCalls.find(name);
    return found == state().exportCalls.end() ? 0 : found->second;
}

int totalExportCalls()
{
    std::lock_guard lock(state().mutex);
    int total = 0;
    for (const auto& [name, n] : state().exportCalls)
        total += n;
    return total;
}

} // namespace standin

// ---- the core's exports -------------------------------------------------------

using namespace standin;

extern "C" {

#ifndef STANDIN_WITHOUT_INTERFACE_HASH
int32_t vaultcore_interface_hash(void)
{
    count("interface_hash");
    trace("interface_hash");
    std::lock_guard lock(state().mutex);
    return state().hash;
}
#endif

#ifndef STANDIN_WITHOUT_STORE_POST_OBJECT
void vaultcore_store_post_object(vaultcore_post_fn post)
{
    count("store_post_object");
    std::lock_guard lock(state().mutex);
    state().post = post;
}
#endif

intptr_t vaultcore_init_runtime_api(void*)
{
    count("init_runtime_api");
    return 0;
}

vaultcore_shutdown_fn vaultcore_shutdown_callback(void)
{
    count("shutdown_callback");
    return &shutdown;
}

uint8_t* vaultcore_bytes_new(int32_t capacity)
{
    count("bytes_new");
    if (capacity < 0)
        return nullptr;
    // Zero-filled, with one byte more than the recorded capacity, so a request for 0 still
    // allocates something.
    auto* buffer = static_cast<std::uint8_t*>(std::calloc(std::size_t(capacity) + 1, 1));
    std::lock_guard lock(state().mutex);
    state().buffers[buffer] = capacity;
    return buffer;
}

uint8_t* vaultcore_bytes_resize(uint8_t* address, int32_t oldCapacity, int32_t newCapacity)
{
    count("bytes_resize");
    std::lock_guard lock(state().mutex);
    State& s = state();
    const auto found = s.buffers.find(address);
    // On refusal the old buffer stays registered and still belongs to the client.
    if (found == s.buffers.end() || newCapacity < 0 || s.refuseResizes)
        return nullptr;
    auto* grown = static_cast<std::uint8_t*>(std::calloc(std::size_t(newCapacity) + 1, 1));
    // Goes by the recorded capacity, not by the client's oldCapacity. Growing from 16 to 64 copies
    // 16 bytes and leaves 48 zeros.
    std::memcpy(grown, address, std::size_t(std::min(found->second, newCapacity)));
    s.resizes.push_back({oldCapacity, newCapacity});
    s.buffers.erase(found);
    std::free(address);
    s.buffers[grown] = newCapacity;
    return grown;
}

void vaultcore_dispatch_async(int32_t operation, int64_t channel, uint8_t* buffer, int32_t capacity, int32_t length)
{
    count("dispatch_async");
    trace("dispatch " + std::to_string(operation));
    // Recorded before the answer is queued, so whoever receives the answer can already see the
    // call.
    takeCall(operation, channel, false, buffer, capacity, length);
    Bytes answer;
    {
        std::lock_guard lock(state().mutex);
        answer = state().answerFor(operation);
        if (state().hold) {
            state().held.emplace_back(channel, std::move(answer));
            return;
        }
    }
    poster().add(channel, std::move(answer));
}

#ifndef STANDIN_WITHOUT_DISPATCH_SYNC
vaultcore_sync_result vaultcore_dispatch_sync(int32_t operation, uint8_t* buffer, int32_t capacity, int32_t length)
{
    count("dispatch_sync");
    trace("dispatch " + std::to_string(operation));
    takeCall(operation, 0, true, buffer, capacity, length);
    std::lock_guard lock(state().mutex);
    // The hold does not apply here, since the caller is waiting for the return value.
    const Bytes answer = state().answerFor(operation);
    // The extra byte keeps the allocation nonzero even for an empty scripted answer.
    auto* copy = static_cast<std::uint8_t*>(std::malloc(answer.size() + 1));
    std::memcpy(copy, answer.data(), answer.size());
    const auto address = std::uint64_t(reinterpret_cast<std::uintptr_t>(copy));
    state().syncAnswers.insert(address);
    return {address, std::int32_t(answer.size())};
}
#endif

void vaultcore_free_sync_result(vaultcore_sync_result result)
{
    count("free_sync_result");
    std::lock_guard lock(state().mutex);
    // Frees only addresses still on record, so a repeated or unknown one is counted but otherwise
    // ignored.
    if (state().syncAnswers.erase(result.address))
        std::free(reinterpret_cast<void*>(std::uintptr_t(result.address)));
}

void vaultcore_retain_handle_master_secret(uint64_t address)
{
    count("retain_handle_master_secret");
    // Only a tally per kind and address is kept; no object stands behind the address.
    countHandle(HandleKind::masterSecret, address, true);
}
void vaultcore_release_handle_master_secret(uint64_t address)
{
    count("release_handle_master_secret");
    countHandle(HandleKind::masterSecret, address, false);
}
void vaultcore_retain_handle_stream_sealer(uint64_t address)
{
    count("retain_handle_stream_sealer");
    countHandle(HandleKind::streamSealer, address, true);
}
void vaultcore_release_handle_stream_sealer(uint64_t address)
{
    count("release_handle_stream_sealer");
    countHandle(HandleKind::streamSealer, address, false);
}
void vaultcore_retain_handle_stream_opener(uint64_t address)
{
    count("retain_handle_stream_opener");
    countHandle(HandleKind::streamOpener, address, true);
}
void vaultcore_release_handle_stream_opener(uint64_t address)
{
    count("release_handle_stream_opener");
    countHandle(HandleKind::streamOpener, address, false);
}

} // extern "C"
