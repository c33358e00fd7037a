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
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "fuzz_support.h"

namespace {

using fuzz::Bytes;

constexpr std::int32_t kOps[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                 41, 0,  -1, 1000};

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

// An argument buffer with exactly these bytes, dispatched.
Bytes call(std::int32_t op, const Bytes &args, bool sync) {
  const auto n = static_cast<std::int32_t>(args.size());
  std::uint8_t *buf = vaultcore_bytes_new(n);
  if (!args.empty()) std::memcpy(buf, args.data(), args.size());
  return fuzz::dispatch(op, buf, n, n, sync);
}

std::uint64_t read_u64(const Bytes &b, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
  return v;
}

// Long-lived handles the fuzzer lends to handle methods.
struct Fixture {
  std::uint64_t master = 0, sealer = 0, opener = 0;

  Fixture() {
    fuzz::start_core();
    master = fuzz::Answer(fuzz::Frame().call(VAULTCORE_OP_GENERATE_MASTER_SECRET)).u64();
    vaultcore_retain_handle_master_secret(master);
    fuzz::Answer id(fuzz::Frame().u64(master).call(VAULTCORE_OP_DERIVE_IDENTITY));
    id.bytes();
    const Bytes xpk = id.bytes(), kpk = id.bytes();
    vaultcore_retain_handle_master_secret(master);
    fuzz::Answer keys(fuzz::Frame().u64(master).call(VAULTCORE_OP_DERIVE_SECRET_KEYS));
    const Bytes xsk = keys.bytes(), seed = keys.bytes();
    sealer = fuzz::Answer(fuzz::Frame().bytes(xpk).bytes(kpk).call(VAULTCORE_OP_BEGIN_SEAL_STREAM)).u64();
    vaultcore_retain_handle_stream_sealer(sealer);
    const Bytes wk = fuzz::Answer(fuzz::Frame().u64(sealer).call(VAULTCORE_OP_WRAPPED_KEY)).bytes();
    vaultcore_retain_handle_stream_sealer(sealer);
    const Bytes np = fuzz::Answer(fuzz::Frame().u64(sealer).call(VAULTCORE_OP_NONCE_PREFIX)).bytes();
    opener = fuzz::Answer(fuzz::Frame().bytes(xsk).bytes(seed).bytes(wk).bytes(np).call(VAULTCORE_OP_BEGIN_OPEN_STREAM))
                 .u64();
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
  Bytes args(data + 2, data + size);

  const Kind lent = lent_kind(op);
  Kind lent_actual = Kind::none;
  if (lent != Kind::none && (flags & 0x03) && args.size() >= 8) {
    lent_actual = (flags & 0x02) ? (lent == Kind::master ? Kind::sealer : Kind::master) : lent;
    const std::uint64_t a = fixture.of(lent_actual);
    for (int i = 0; i < 8; ++i) args[i] = static_cast<std::uint8_t>(a >> (8 * i));
    retain(lent_actual, a);
  }
  bool sync = fuzz::is_sync(op);
  if (flags & 0x04) sync = !sync;

  Bytes answer;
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
    answer = fuzz::dispatch(op, buf, cap, len, sync);
  } else {
    answer = call(op, args, sync);
  }

  fuzz::check_answer(answer, false);
  const Kind owned = owned_kind(op);
  if (answer[0] == 0 && owned != Kind::none && answer.size() >= 9) release(owned, read_u64(answer, 1));
  return 0;
}
