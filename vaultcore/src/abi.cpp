// The fifteen exports: argument and answer buffers, the two dispatchers,
// posting, shutdown and the handle exports. Everything here is noexcept at
// the boundary.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "dispatch.h"
#include "handles.h"
#include "secure_memory.h"
#include "thread_pool.h"
#include "vaultcore/vaultcore.h"
#include "wire.h"

namespace vc {
namespace {

// Argument buffers and synchronous answers live in the core's memory and are
// tracked, so a wrong address given back is refused instead of freed. Every
// argument buffer has wire::kArgSlack bytes after its capacity.
//
// Freed argument buffers of kKeepFrom bytes and more are kept for reuse (a
// few, kKeepBytes in all, wiped first whenever they may hold a secret): a
// stream's pieces would otherwise have the allocator give each megabyte back
// to the system and fault it in again on the next call. Such buffers are
// allocated in size classes (at most an eighth larger than asked for), so
// calls of about the same size reuse them. The ones freed last are kept, the
// oldest given back to make room, so a stream of another size than the one
// before soon finds its own.
class Buffers {
 public:
  static constexpr std::size_t kKeepFrom = std::size_t{64} << 10;
  static constexpr std::size_t kKeepCount = 4;
  static constexpr std::size_t kKeepBytes = std::size_t{16} << 20;

  static std::size_t block_size(std::int32_t capacity) noexcept {
    const std::size_t n = static_cast<std::size_t>(capacity) + wire::kArgSlack;
    if (n < kKeepFrom) return n;
    const std::size_t step = std::bit_floor(n) / 8;
    return (n + step - 1) / step * step;
  }

  std::uint8_t *allocate(std::int32_t capacity) {
    if (capacity < 0) return nullptr;
    const std::size_t block = block_size(capacity);
    std::uint8_t *p = take_kept(block);
    if (!p) p = new (std::nothrow) std::uint8_t[block];
    if (!p) return nullptr;
    std::lock_guard lock(mutex_);
    try {
      args_.emplace(p, capacity);
    } catch (...) {
      delete[] p;
      return nullptr;
    }
    return p;
  }

  // Removes `p` from the table; returns its capacity, or -1 if unknown.
  std::int32_t take(std::uint8_t *p) {
    std::lock_guard lock(mutex_);
    auto it = args_.find(p);
    if (it == args_.end()) return -1;
    const std::int32_t cap = it->second;
    args_.erase(it);
    return cap;
  }

  // Frees (or keeps) a buffer taken from the table; wiped first unless it is
  // known to hold nothing secret.
  void free_taken(std::uint8_t *p, std::int32_t capacity, bool wipe = true) noexcept {
    if (wipe) secure_zero(p, static_cast<std::size_t>(capacity) + wire::kArgSlack);
    const std::size_t block = block_size(capacity);
    if (block < kKeepFrom || block > kKeepBytes) {
      delete[] p;
      return;
    }
    Kept evicted[kKeepCount];  // given back outside the lock
    std::size_t evicted_count = 0;
    {
      std::lock_guard lock(mutex_);
      while (kept_count_ == kKeepCount || kept_bytes_ + block > kKeepBytes) {
        evicted[evicted_count++] = kept_[0];
        kept_bytes_ -= kept_[0].block;
        std::move(kept_ + 1, kept_ + kept_count_, kept_);
        --kept_count_;
      }
      kept_[kept_count_++] = {p, block};
      kept_bytes_ += block;
    }
    for (std::size_t i = 0; i < evicted_count; ++i) delete[] evicted[i].p;
  }

  // Gives the kept buffers back (shutdown).
  void drop_kept() noexcept {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < kept_count_; ++i) delete[] kept_[i].p;
    kept_count_ = 0;
    kept_bytes_ = 0;
  }

  vaultcore_sync_result keep_answer(wire::OutBuffer answer) {
    const vaultcore_sync_result r{static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(answer.data())),
                                  static_cast<std::int32_t>(answer.size())};
    std::lock_guard lock(mutex_);
    answers_.emplace(r.address, std::move(answer));
    return r;
  }

  void drop_answer(std::uint64_t address) {
    wire::OutBuffer dropped;  // wiped (unless public) and freed outside the lock
    std::lock_guard lock(mutex_);
    auto it = answers_.find(address);
    if (it == answers_.end()) return;
    dropped = std::move(it->second);
    answers_.erase(it);
  }

 private:
  struct Kept {
    std::uint8_t *p;
    std::size_t block;
  };

  // The buffer of that size freed last (its memory the likeliest still in a
  // cache).
  std::uint8_t *take_kept(std::size_t block) noexcept {
    if (block < kKeepFrom) return nullptr;
    std::lock_guard lock(mutex_);
    for (std::size_t i = kept_count_; i-- > 0;) {
      if (kept_[i].block != block) continue;
      std::uint8_t *p = kept_[i].p;
      kept_bytes_ -= block;
      std::move(kept_ + i + 1, kept_ + kept_count_, kept_ + i);
      --kept_count_;
      return p;
    }
    return nullptr;
  }

  std::mutex mutex_;
  std::unordered_map<std::uint8_t *, std::int32_t> args_;
  std::unordered_map<std::uint64_t, wire::OutBuffer> answers_;
  Kept kept_[kKeepCount] = {};  // the oldest first
  std::size_t kept_count_ = 0;
  std::size_t kept_bytes_ = 0;
};

// An argument buffer handed to the core by a dispatch.
class OwnedArgs {
 public:
  OwnedArgs(Buffers &buffers, std::uint8_t *p, std::int32_t capacity, std::int32_t length) noexcept
      : buffers_(&buffers) {
    if (p == nullptr) {
      problem_ = length == 0 ? nullptr : "null argument buffer";
      return;
    }
    const std::int32_t known = buffers.take(p);
    if (known < 0) {
      problem_ = "unknown argument buffer address";  // not ours: never read, never freed
      return;
    }
    p_ = p;
    capacity_ = known;
    if (capacity != known)
      problem_ = "argument buffer capacity mismatch";
    else if (length < 0 || length > known)
      problem_ = "argument length past the buffer's capacity";
    else
      length_ = length;
  }
  ~OwnedArgs() { reset(); }
  OwnedArgs(const OwnedArgs &) = delete;
  OwnedArgs &operator=(const OwnedArgs &) = delete;
  // The buffer moves with it (an answer in it stays where it is).
  OwnedArgs(OwnedArgs &&o) noexcept
      : buffers_(o.buffers_),
        p_(std::exchange(o.p_, nullptr)),
        capacity_(o.capacity_),
        length_(o.length_),
        problem_(o.problem_) {}
  OwnedArgs &operator=(OwnedArgs &&) = delete;

  void reset(bool wipe = true) noexcept {
    if (p_) buffers_->free_taken(p_, capacity_, wipe);
    p_ = nullptr;
  }
  const char *problem() const noexcept { return problem_; }
  ByteView args() const noexcept { return {p_, static_cast<std::size_t>(length_)}; }
  // The whole buffer: capacity and slack, for answers written in place.
  MutableByteView whole() const noexcept {
    return {p_, p_ ? static_cast<std::size_t>(capacity_) + wire::kArgSlack : 0};
  }
  std::size_t length() const noexcept { return static_cast<std::size_t>(length_); }
  ByteView readable() const noexcept {  // what may be read despite a problem
    return p_ ? ByteView(p_, static_cast<std::size_t>(capacity_)) : ByteView();
  }
  // What the handler would have read: the arguments, or what is readable of
  // a buffer with a problem.
  ByteView as_dispatched() const noexcept { return problem_ ? readable() : args(); }

 private:
  Buffers *buffers_;
  std::uint8_t *p_ = nullptr;
  std::int32_t capacity_ = 0;
  std::int32_t length_ = 0;
  const char *problem_ = nullptr;
};

// The answer may be a span of the argument buffer: free `args` only once it
// has been delivered or copied.
dispatch::Answer answer_for(std::int32_t op, OwnedArgs &args, dispatch::Mode mode) noexcept {
  return args.problem() ? dispatch::reject(op, args.problem(), args.readable())
                        : dispatch::run(op, args.whole(), args.length(), mode);
}

// Calls on one stream (its sealer or opener, by handle address) run one
// after the other in the order they were dispatched, so a client may dispatch
// a stream's next pieces before the answers to the earlier ones have come. A
// stream's lane exists while one of its calls is queued or running; the calls
// dispatched after that one wait in the lane, outside the pool, until it is
// done, and so hold no worker. The thread that ran a call runs the next one
// waiting on its stream at once, and has another thread post its answer
// (OperationJob::run).
class OperationJob;

class StreamLanes {
 public:
  // Whether `job` may be queued now, being the only call on its stream;
  // otherwise the lane has taken it.
  bool enter(std::uint64_t stream, std::unique_ptr<OperationJob> &job);
  // The call dispatched next on `stream`, if one waits; else the lane closes.
  std::unique_ptr<OperationJob> leave(std::uint64_t stream) noexcept;

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, std::deque<std::unique_ptr<OperationJob>>> lanes_;
};

class Runtime {
 public:
  Buffers buffers;
  StreamLanes lanes;
  std::atomic<vaultcore_post_fn> post{nullptr};

  // Queues the job; on failure (memory, threads) it stays with the caller.
  // While the core shuts down, the job is dropped (its destructor gives back
  // what it holds).
  void submit(std::unique_ptr<Job> &job) {
    std::unique_ptr<Job> dropped;  // destroyed outside the lock
    std::lock_guard lock(pool_mutex_);
    if (stopping()) {
      dropped = std::move(job);
      return;
    }
    if (!pool_) pool_ = std::make_unique<ThreadPool>(ThreadPool::default_size());
    pool_->submit(job);
  }

  void shutdown() noexcept {
    post.store(nullptr);
    std::unique_ptr<ThreadPool> pool;
    {
      std::lock_guard lock(pool_mutex_);
      stopping_.fetch_add(1);
      pool = std::move(pool_);
    }
    // Queued calls are dropped, and with each the calls waiting behind it on
    // its stream; a running call hands its successor to submit(), which
    // drops it now.
    if (pool) pool->stop();
    buffers.drop_kept();
    stopping_.fetch_sub(1);
  }

  bool stopping() const noexcept { return stopping_.load() > 0; }

 private:
  std::mutex pool_mutex_;
  std::unique_ptr<ThreadPool> pool_;
  std::atomic<int> stopping_{0};  // shutdowns under way
};

Runtime &runtime() {
  static Runtime *const r = new Runtime();  // never destroyed: see library_unload
  return *r;
}

void undelivered(std::int32_t op, ByteView answer) noexcept;

// Delivers an async answer.
void deliver(std::int32_t op, std::int64_t channel, ByteView answer) noexcept {
  const vaultcore_post_fn post = runtime().post.load();
  vaultcore_message msg{answer.data(), static_cast<std::int32_t>(answer.size())};
  const bool delivered = post != nullptr && post(channel, &msg);
  if (!delivered) undelivered(op, answer);
}

// An answer that no one will receive: a handle it carried would have no
// owner, so it is released here.
void undelivered(std::int32_t op, ByteView answer) noexcept {
  const dispatch::OpInfo *info = dispatch::find(op);
  if (info && info->owned_result && answer.size() >= 9 && answer[0] == VAULTCORE_ACTION_SUCCESS) {
    std::uint64_t address = 0;
    for (int i = 0; i < 8; ++i) address |= static_cast<std::uint64_t>(answer[1 + i]) << (8 * i);
    HandleTable::instance().release(address, *info->owned_result);
  }
}

// The stream whose handle a call's arguments begin with, for the calls that
// must run in order on it; 0 for the others.
std::uint64_t ordered_stream(std::int32_t op, const OwnedArgs &args) noexcept {
  const dispatch::OpInfo *info = dispatch::find(op);
  if (!info || info->mode != dispatch::Mode::async || !info->lent || *info->lent == HandleKind::masterSecret)
    return 0;
  if (args.problem() || args.length() < 8) return 0;
  std::uint64_t address = 0;
  for (int i = 0; i < 8; ++i) address |= static_cast<std::uint64_t>(args.args()[i]) << (8 * i);
  return address;
}

// An answer posted from another thread than the one that computed it; the
// argument buffer it may lie in comes with it.
class Delivery final : public Job {
 public:
  Delivery(std::int32_t op, std::int64_t channel, OwnedArgs args, dispatch::Answer answer) noexcept
      : op_(op), channel_(channel), args_(std::move(args)), answer_(std::move(answer)) {}
  ~Delivery() override {
    if (!ran_) undelivered(op_, bytes());  // dropped at shutdown
  }
  void run() noexcept override {
    ran_ = true;
    deliver(op_, channel_, bytes());
    args_.reset(answer_.args_secret());
  }

 private:
  ByteView bytes() const noexcept {
    return answer_.empty() ? dispatch::out_of_memory_answer() : answer_.bytes();
  }
  bool ran_ = false;
  std::int32_t op_;
  std::int64_t channel_;
  OwnedArgs args_;
  dispatch::Answer answer_;
};

class OperationJob final : public Job {
 public:
  OperationJob(std::int32_t op, std::int64_t channel, std::uint8_t *p, std::int32_t capacity,
               std::int32_t length)
      : op_(op), channel_(channel), args_(runtime().buffers, p, capacity, length) {}

  // A job dropped before it ran (shutdown) gives back the handle lent to it;
  // its buffer is freed with args_, and the next call on its stream is
  // passed on (and dropped too while the core shuts down).
  ~OperationJob() override {
    if (ran_) return;
    dispatch::abandon(op_, args_.as_dispatched());
    if (std::unique_ptr<OperationJob> next = take_successor()) submit(std::move(next));
  }

  // Queues the job, or leaves it in its stream's lane behind the calls
  // dispatched before it there; a job the pool cannot take runs here. If the
  // lane cannot take it (memory), `job` still holds it and the caller runs it.
  static void queue(std::unique_ptr<OperationJob> &job) {
    if (const std::uint64_t stream = ordered_stream(job->op_, job->args_); stream != 0) {
      job->stream_ = stream;  // before the lane has it: its predecessor may run it at once
      OperationJob &self = *job;
      bool first = false;
      try {
        first = runtime().lanes.enter(stream, job);
      } catch (...) {
        self.stream_ = 0;
        throw;
      }
      if (!first) return;
    }
    submit(std::move(job));
  }

  // Runs the call and posts its answer. When the next call on its stream is
  // already waiting, this thread runs that one at once and hands the answer
  // to another thread to post, and so on while the client keeps ahead.
  void run() noexcept override {
    std::unique_ptr<OperationJob> successor;
    for (OperationJob *job = this;;) {
      job->ran_ = true;
      dispatch::Answer answer = answer_for(job->op_, job->args_, dispatch::Mode::async);
      std::unique_ptr<OperationJob> next = job->take_successor();
      if (next && runtime().stopping()) {
        submit(std::move(next));  // dropped, with the calls behind it
        next = nullptr;
      }
      if (!next) {
        job->post(std::move(answer));
        return;
      }
      job->post_elsewhere(std::move(answer));
      successor = std::move(next);  // the previous successor (already run) goes
      job = successor.get();
    }
  }

 private:
  // Queues a job; one that cannot be queued runs here.
  static void submit(std::unique_ptr<OperationJob> job) noexcept {
    std::unique_ptr<Job> queued = std::move(job);
    try {
      runtime().submit(queued);
    } catch (...) {
    }
    if (queued) queued->run();
  }

  // The call dispatched next on this job's stream, if one waits; the stream
  // is this job's no more.
  std::unique_ptr<OperationJob> take_successor() noexcept {
    const std::uint64_t stream = std::exchange(stream_, 0);
    return stream == 0 ? nullptr : runtime().lanes.leave(stream);
  }

  void post(dispatch::Answer answer) noexcept {
    Delivery(op_, channel_, std::move(args_), std::move(answer)).run();
  }

  // Has another thread post the answer; here if that cannot be arranged.
  void post_elsewhere(dispatch::Answer answer) noexcept {
    std::unique_ptr<Job> delivery;
    bool made = false;
    try {
      delivery = std::make_unique<Delivery>(op_, channel_, std::move(args_), std::move(answer));
      made = true;
      runtime().submit(delivery);  // dropped, and so never posted, while the core shuts down
    } catch (...) {
    }
    if (delivery)
      delivery->run();  // not queued
    else if (!made)
      post(std::move(answer));
  }

  bool ran_ = false;
  std::int32_t op_;
  std::int64_t channel_;
  std::uint64_t stream_ = 0;  // set while the job holds or waits in its stream's lane
  OwnedArgs args_;
};

bool StreamLanes::enter(std::uint64_t stream, std::unique_ptr<OperationJob> &job) {
  std::lock_guard lock(mutex_);
  auto [lane, opened] = lanes_.try_emplace(stream);
  if (opened) return true;
  lane->second.push_back(std::move(job));
  return false;
}

std::unique_ptr<OperationJob> StreamLanes::leave(std::uint64_t stream) noexcept {
  std::lock_guard lock(mutex_);
  auto lane = lanes_.find(stream);
  if (lane == lanes_.end()) return nullptr;
  if (lane->second.empty()) {
    lanes_.erase(lane);
    return nullptr;
  }
  std::unique_ptr<OperationJob> next = std::move(lane->second.front());
  lane->second.pop_front();
  return next;
}

void shutdown_callback(void *) noexcept { runtime().shutdown(); }

// Unloading the library (or the end of the process) must not leave worker
// threads running its code.
__attribute__((destructor)) void library_unload() { runtime().shutdown(); }

}  // namespace
}  // namespace vc

using vc::runtime;

extern "C" {

VAULTCORE_API int32_t vaultcore_interface_hash(void) { return VAULTCORE_INTERFACE_HASH; }

VAULTCORE_API void vaultcore_store_post_object(vaultcore_post_fn post) { runtime().post.store(post); }

VAULTCORE_API intptr_t vaultcore_init_runtime_api(void *) { return 0; }

VAULTCORE_API vaultcore_shutdown_fn vaultcore_shutdown_callback(void) { return &vc::shutdown_callback; }

VAULTCORE_API uint8_t *vaultcore_bytes_new(int32_t capacity) {
  try {
    return runtime().buffers.allocate(capacity);
  } catch (...) {
    return nullptr;
  }
}

VAULTCORE_API uint8_t *vaultcore_bytes_resize(uint8_t *address, int32_t old_capacity,
                                              int32_t new_capacity) {
  (void)old_capacity;  // the core knows each buffer's capacity
  try {
    vc::Buffers &b = runtime().buffers;
    if (new_capacity < 0) return nullptr;
    if (address == nullptr) return b.allocate(new_capacity);
    uint8_t *fresh = b.allocate(new_capacity);
    if (fresh == nullptr) return nullptr;  // the old buffer stays valid
    const std::int32_t known = b.take(address);
    if (known < 0) {  // not ours: leave it alone
      b.free_taken(fresh, b.take(fresh));
      return nullptr;
    }
    std::memcpy(fresh, address, static_cast<std::size_t>(std::min(known, new_capacity)));
    b.free_taken(address, known);
    return fresh;
  } catch (...) {
    return nullptr;
  }
}

VAULTCORE_API void vaultcore_dispatch_async(int32_t operation, int64_t reply_channel, uint8_t *buffer,
                                            int32_t capacity, int32_t length) {
  std::unique_ptr<vc::OperationJob> job;
  try {
    job = std::make_unique<vc::OperationJob>(operation, reply_channel, buffer, capacity, length);
    vc::OperationJob::queue(job);
  } catch (...) {
    // Out of memory or threads: answer on the caller's thread, free what can
    // be freed.
    if (job) {
      job->run();
    } else {
      vc::OwnedArgs args(runtime().buffers, buffer, capacity, length);
      vc::dispatch::abandon(operation, args.as_dispatched());
      vc::deliver(operation, reply_channel, vc::dispatch::out_of_memory_answer());
    }
  }
}

VAULTCORE_API vaultcore_sync_result vaultcore_dispatch_sync(int32_t operation, uint8_t *buffer,
                                                            int32_t capacity, int32_t length) {
  vc::OwnedArgs args(runtime().buffers, buffer, capacity, length);
  vc::dispatch::Answer answer = vc::answer_for(operation, args, vc::dispatch::Mode::sync);
  try {
    vc::wire::OutBuffer kept = answer.take();
    args.reset(answer.args_secret());
    if (kept.empty()) kept.append(vc::dispatch::out_of_memory_answer());
    return runtime().buffers.keep_answer(std::move(kept));
  } catch (...) {
    return vaultcore_sync_result{0, 0};
  }
}

VAULTCORE_API void vaultcore_free_sync_result(vaultcore_sync_result result) {
  if (result.address != 0) runtime().buffers.drop_answer(result.address);
}

VAULTCORE_API void vaultcore_retain_handle_master_secret(uint64_t address) {
  vc::HandleTable::instance().retain(address, vc::HandleKind::masterSecret);
}
VAULTCORE_API void vaultcore_release_handle_master_secret(uint64_t address) {
  vc::HandleTable::instance().release(address, vc::HandleKind::masterSecret);
}
VAULTCORE_API void vaultcore_retain_handle_stream_sealer(uint64_t address) {
  vc::HandleTable::instance().retain(address, vc::HandleKind::streamSealer);
}
VAULTCORE_API void vaultcore_release_handle_stream_sealer(uint64_t address) {
  vc::HandleTable::instance().release(address, vc::HandleKind::streamSealer);
}
VAULTCORE_API void vaultcore_retain_handle_stream_opener(uint64_t address) {
  vc::HandleTable::instance().retain(address, vc::HandleKind::streamOpener);
}
VAULTCORE_API void vaultcore_release_handle_stream_opener(uint64_t address) {
  vc::HandleTable::instance().release(address, vc::HandleKind::streamOpener);
}

}  // extern "C"
