// libFuzzer target: random argument buffers for every operation number,
// through the real exports (buffers, dispatchers, worker threads, handles).
//
// Input: byte 0 picks the operation (every number of the ABI and a few that
// are not), byte 1 holds flags, the rest is the argument buffer.
//   flag 0x01  put a live handle's address (lent, as a client does) in the
//              first 8 argument bytes
//   flag 0x02  ...a handle of the wrong type
//   flag 0x04  use the other dispatcher than the operation's own
//   flag 0x08  claim a length past the buffer's capacity
//   flag 0x10  grow the buffer with vaultcore_bytes_resize first
// Handles in answers are released, so a leak of the core shows up as one.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "vaultcore/vaultcore.h"

namespace {

constexpr std::int32_t kOps[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                 41, 0,  -1, 1000};

bool is_sync(std::int32_t op) { return op == 3 || op == 8 || op == 11 || op == 33; }

enum class Kind { none, master, sealer, opener };

Kind lent_kind(std::int32_t op) {
  if ((op >= 1 && op <= 5) || op == 29) return Kind::master;
  if (op == 6 || op == 7) return Kind::opener;
  if (op >= 8 && op <= 11) return Kind::sealer;
  return Kind::none;
}

Kind owned_kind(std::int32_t op) {
  if (op == 24 || op == 31 || op == 35) return Kind::master;
  if (op == 17) return Kind::sealer;
  if (op == 16) return Kind::opener;
  return Kind::none;
}

void retain(Kind k, std::uint64_t a) {
  if (k == Kind::master) vaultcore_retain_handle_master_secret(a);
  if (k == Kind::sealer) vaultcore_retain_handle_stream_sealer(a);
  if (k == Kind::opener) vaultcore_retain_handle_stream_opener(a);
}
void release(Kind k, std::uint64_t a) {
  if (k == Kind::master) vaultcore_release_handle_master_secret(a);
  if (k == Kind::sealer) vaultcore_release_handle_stream_sealer(a);
  if (k == Kind::opener) vaultcore_release_handle_stream_opener(a);
}

std::mutex g_mutex;
std::condition_variable g_cv;
std::optional<std::vector<std::uint8_t>> g_answer;
std::int64_t g_channel = 0;

bool post(std::int64_t channel, const vaultcore_message *msg) {
  std::lock_guard lock(g_mutex);
  if (channel == g_channel) g_answer.emplace(msg->data, msg->data + msg->len);
  g_cv.notify_all();
  return true;
}

std::vector<std::uint8_t> call(std::int32_t op, const std::vector<std::uint8_t> &args, bool sync) {
  std::uint8_t *buf = vaultcore_bytes_new(static_cast<std::int32_t>(args.size()));
  if (!args.empty()) std::memcpy(buf, args.data(), args.size());
  const auto n = static_cast<std::int32_t>(args.size());
  if (sync) {
    const vaultcore_sync_result r = vaultcore_dispatch_sync(op, buf, n, n);
    const auto *p = reinterpret_cast<const std::uint8_t *>(static_cast<std::uintptr_t>(r.address));
    std::vector<std::uint8_t> out(p, p + r.length);
    vaultcore_free_sync_result(r);
    return out;
  }
  std::unique_lock lock(g_mutex);
  ++g_channel;
  g_answer.reset();
  lock.unlock();
  vaultcore_dispatch_async(op, g_channel, buf, n, n);
  lock.lock();
  if (!g_cv.wait_for(lock, std::chrono::seconds(30), [] { return g_answer.has_value(); }))
    __builtin_trap();  // an operation that never answers is a bug
  return *g_answer;
}

std::uint64_t read_u64(const std::vector<std::uint8_t> &b, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
  return v;
}

void put_bytes(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &b) {
  const auto n = static_cast<std::uint32_t>(b.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  out.insert(out.end(), b.begin(), b.end());
}

std::vector<std::uint8_t> get_bytes(const std::vector<std::uint8_t> &b, std::size_t &at) {
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(b.at(at + i)) << (8 * i);
  at += 4;
  std::vector<std::uint8_t> out(b.begin() + static_cast<std::ptrdiff_t>(at),
                                b.begin() + static_cast<std::ptrdiff_t>(at + n));
  at += n;
  return out;
}

// Long-lived handles the fuzzer lends to handle methods.
struct Fixture {
  std::uint64_t master = 0, sealer = 0, opener = 0;

  Fixture() {
    vaultcore_store_post_object(&post);
    vaultcore_init_runtime_api(nullptr);
    if (call(25, {}, false).at(0) != 0) throw std::runtime_error("initApp failed");
    master = read_u64(call(24, {}, false), 1);
    std::vector<std::uint8_t> lend(8);
    for (int i = 0; i < 8; ++i) lend[i] = static_cast<std::uint8_t>(master >> (8 * i));
    vaultcore_retain_handle_master_secret(master);
    const auto id = call(1, lend, false);
    std::size_t at = 1;
    get_bytes(id, at);
    const auto xpk = get_bytes(id, at), kpk = get_bytes(id, at);
    vaultcore_retain_handle_master_secret(master);
    const auto keys = call(5, lend, false);
    at = 1;
    const auto xsk = get_bytes(keys, at), seed = get_bytes(keys, at);
    std::vector<std::uint8_t> seal_args;
    put_bytes(seal_args, xpk);
    put_bytes(seal_args, kpk);
    sealer = read_u64(call(17, seal_args, false), 1);
    std::vector<std::uint8_t> sl(8);
    for (int i = 0; i < 8; ++i) sl[i] = static_cast<std::uint8_t>(sealer >> (8 * i));
    vaultcore_retain_handle_stream_sealer(sealer);
    const auto wk_answer = call(11, sl, true);
    vaultcore_retain_handle_stream_sealer(sealer);
    const auto np_answer = call(8, sl, true);
    at = 1;
    const auto wk = get_bytes(wk_answer, at);
    at = 1;
    const auto np = get_bytes(np_answer, at);
    std::vector<std::uint8_t> open_args;
    put_bytes(open_args, xsk);
    put_bytes(open_args, seed);
    put_bytes(open_args, wk);
    put_bytes(open_args, np);
    opener = read_u64(call(16, open_args, false), 1);
  }

  std::uint64_t of(Kind k) const {
    return k == Kind::master ? master : k == Kind::sealer ? sealer : k == Kind::opener ? opener : 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static Fixture fixture;
  if (size < 2) return 0;
  const std::int32_t op = kOps[data[0] % (sizeof kOps / sizeof kOps[0])];
  const std::uint8_t flags = data[1];
  std::vector<std::uint8_t> args(data + 2, data + size);

  const Kind lent = lent_kind(op);
  Kind lent_actual = Kind::none;
  if (lent != Kind::none && (flags & 0x03) && args.size() >= 8) {
    lent_actual = (flags & 0x02) ? (lent == Kind::master ? Kind::sealer : Kind::master) : lent;
    const std::uint64_t a = fixture.of(lent_actual);
    for (int i = 0; i < 8; ++i) args[i] = static_cast<std::uint8_t>(a >> (8 * i));
    retain(lent_actual, a);
  }
  bool sync = is_sync(op);
  if (flags & 0x04) sync = !sync;

  std::vector<std::uint8_t> answer;
  if (flags & 0x18) {
    // Odd buffers: grown first, or a length past the capacity.
    const auto n = static_cast<std::int32_t>(args.size());
    std::uint8_t *buf = vaultcore_bytes_new(1);
    std::int32_t cap = 1;
    if (flags & 0x10) {
      buf = vaultcore_bytes_resize(buf, 1, n + 1);
      cap = n + 1;
      if (n) std::memcpy(buf, args.data(), args.size());
    }
    const std::int32_t len = (flags & 0x08) ? cap + 1 + (data[0] & 7) : std::min(n, cap);
    if (sync) {
      const vaultcore_sync_result r = vaultcore_dispatch_sync(op, buf, cap, len);
      const auto *p = reinterpret_cast<const std::uint8_t *>(static_cast<std::uintptr_t>(r.address));
      answer.assign(p, p + r.length);
      vaultcore_free_sync_result(r);
    } else {
      std::unique_lock lock(g_mutex);
      ++g_channel;
      g_answer.reset();
      lock.unlock();
      vaultcore_dispatch_async(op, g_channel, buf, cap, len);
      lock.lock();
      if (!g_cv.wait_for(lock, std::chrono::seconds(30), [] { return g_answer.has_value(); })) __builtin_trap();
      answer = *g_answer;
    }
  } else {
    answer = call(op, args, sync);
  }

  if (answer.empty() || answer[0] > 3) __builtin_trap();  // every call answers with a known action
  const Kind owned = owned_kind(op);
  if (answer[0] == 0 && owned != Kind::none && answer.size() >= 9) release(owned, read_u64(answer, 1));
  return 0;
}
