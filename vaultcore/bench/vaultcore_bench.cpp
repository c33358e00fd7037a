// vaultcore_bench: each construction next to the raw primitive it is built
// on, measured in the same run, so the overhead reads as a ratio.
//
//   Item/Seal/Lib        item sealing (1 KiB) at the library level
//   Item/Seal/Abi        the same through the exports (dispatch, worker
//                        thread, posted answer)
//   Item/Seal/Raw        its primitives alone: X25519 key pair and exchange,
//                        ML-KEM-1024 encapsulation, SHA3-256, two AEAD seals
//   (and the same three for opening)
//   Stream/Seal/Lib      a sealer's pieces (MB/s), per chunk size
//   Stream/Seal/Abi      sealChunk through the exports
//   Stream/RawAead       the detached XChaCha20-Poly1305 on the same buffers
//   Stream/Seal/Paired   eight sealChunk calls through the exports, then the
//                        raw AEAD eight times on pieces of the same size
//                        sealed in place (as the core seals them), in every
//                        iteration: the median time of each (abi_us,
//                        raw_us) and the share of the raw speed reached
//                        through the exports (share_pct); of the calls' time,
//                        the client's own copies, arguments into the core's
//                        buffer (copy_in_us) and the answer out of the post
//                        function (copy_out_us), and what is left without
//                        them (rest_us), also as medians. Measured this
//                        closely together, neither side is favoured by a
//                        machine whose load changes; in runs of eight, the
//                        calls follow each other as a stream's pieces do
//   Stream/Seal/Streaming  a stream sealed by a client that keeps two pieces
//                        in flight: the median time from one answer to the
//                        next (stream_us) against the raw AEAD (raw_us),
//                        measured in turns, and the share reached
//   MlKem/<op>/Lib|Abi   key generation from a seed, encapsulation,
//                        decapsulation: the library function, and the
//                        operation through the exports
//   Call/Noop/Direct     the cheapest asynchronous operation (updaterAppRun,
//                        which does nothing) run by the operation table
//   Call/Noop/Abi        the same through the exports: the fixed cost of one
//                        asynchronous call (buffer, hand-off to a worker,
//                        posted answer, the caller woken)
//   Call/Noop/AbiSleepingClient  the same for a client that sleeps at once
//                        while it waits (see "calling through the exports")
//
// After the table, a summary sets each ABI row against its raw row: the
// fixed cost of a call (Abi - Direct) and stream sealing through the exports
// as a share of the raw AEAD. With --benchmark_repetitions the summary uses
// the medians.
//
// Not run by ctest. Build in Release: cmake -DCMAKE_BUILD_TYPE=Release.
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "dispatch.h"
#include "hash.h"
#include "item.h"
#include "mlkem.h"
#include "primitives.h"
#include "stream.h"
#include "thread_pool.h"
#include "vaultcore/vaultcore.h"

namespace {

using vc::Bytes;

struct Keys {
  Bytes x_sk = Bytes(32), x_pk = Bytes(32), seed = Bytes(64), kem_pk = Bytes(vc::mlkem1024::kPublicKeyBytes),
        kem_dk = Bytes(vc::mlkem1024::kSecretKeyBytes);
  Keys() {
    vc::random_fill(x_sk);
    vc::random_fill(seed);
    vc::x25519::public_key(x_sk.data(), x_pk.data());
    vc::mlkem1024::keypair_from_seed(seed.data(), kem_pk.data(), kem_dk.data());
  }
};
const Keys &keys() {
  static const Keys k;
  return k;
}

// ---- calling through the exports -------------------------------------------------
//
// The client here waits as a streaming client does: it spins for up to
// g_client_spin (about a megabyte piece's time), yielding the CPU every few
// microseconds, then sleeps on a condition variable.
// The post function copies the answer, as the header asks, into a buffer the
// client keeps from call to call.

// Each reply channel has a slot: channel 1 for one call at a time, more for
// a client that keeps several calls in flight.
struct Slot {
  std::atomic<int> ready{0};
  std::vector<std::uint8_t> answer;
};
constexpr int kSlots = 2;
Slot g_slots[kSlots];
std::mutex g_mutex;
std::condition_variable g_answered;
// When set (paired rows), each call adds the time of the client's two copies.
std::vector<double> *g_copy_in_us = nullptr, *g_copy_out_us = nullptr;

double us_between(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}
constexpr std::chrono::microseconds kClientSpin{1000};
std::chrono::microseconds g_client_spin = kClientSpin;

bool post(std::int64_t channel, const vaultcore_message *msg) {
  if (channel < 1 || channel > kSlots) return false;
  Slot &slot = g_slots[channel - 1];
  const auto t0 = std::chrono::steady_clock::now();
  slot.answer.assign(msg->data, msg->data + msg->len);
  if (g_copy_out_us) g_copy_out_us->push_back(us_between(t0, std::chrono::steady_clock::now()));
  {
    std::lock_guard lock(g_mutex);
    slot.ready.store(1, std::memory_order_release);
  }
  g_answered.notify_all();
  return true;
}

void wait_answer(Slot &slot) {
  const auto until = std::chrono::steady_clock::now() + g_client_spin;
  for (unsigned i = 0; g_client_spin.count() > 0 && slot.ready.load(std::memory_order_acquire) == 0; ++i) {
    _mm_pause();
    if (i % 64 == 63) {
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::yield();
    }
  }
  std::unique_lock lock(g_mutex);
  g_answered.wait(lock, [&slot] { return slot.ready.load(std::memory_order_acquire) != 0; });
}

class Args {
 public:
  Args &bytes(vc::ByteView b) {
    const auto n = static_cast<std::uint32_t>(b.size());
    std::uint8_t len[4];
    for (int i = 0; i < 4; ++i) len[i] = static_cast<std::uint8_t>(n >> (8 * i));
    raw(len, 4);
    return raw(b.data(), b.size());
  }
  Args &u64(std::uint64_t v) {
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return raw(b, 8);
  }
  Args &raw(const std::uint8_t *p, std::size_t n) {
    const std::size_t at = data_.size();
    data_.resize(at + n);
    if (n) std::memcpy(data_.data() + at, p, n);
    return *this;
  }
  const std::vector<std::uint8_t> &data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

// A call's arguments written into a buffer of the core, not yet dispatched.
struct Prepared {
  std::uint8_t *buffer;
  std::int32_t length;
};

Prepared prepare(const Args &a) {
  static const bool init = [] {
    vaultcore_store_post_object(&post);
    return true;
  }();
  (void)init;
  const auto n = static_cast<std::int32_t>(a.data().size());
  const auto t0 = std::chrono::steady_clock::now();
  std::uint8_t *buf = vaultcore_bytes_new(n);
  if (n) std::memcpy(buf, a.data().data(), a.data().size());
  if (g_copy_in_us) g_copy_in_us->push_back(us_between(t0, std::chrono::steady_clock::now()));
  return {buf, n};
}

void dispatch(std::int32_t op, Prepared p, int channel = 1) {
  g_slots[channel - 1].ready.store(0, std::memory_order_relaxed);
  vaultcore_dispatch_async(op, channel, p.buffer, p.length, p.length);
}

// Waits for the answer on `channel` (valid until its next call).
const std::vector<std::uint8_t> &answer(int channel = 1) {
  Slot &slot = g_slots[channel - 1];
  wait_answer(slot);
  if (slot.answer.empty() || slot.answer[0] != 0) throw std::runtime_error("operation failed");
  return slot.answer;
}

// Writes the arguments into a buffer of the core, dispatches it and waits for
// the answer (valid until the next call).
const std::vector<std::uint8_t> &call_async(std::int32_t op, const Args &a) {
  dispatch(op, prepare(a));
  return answer();
}

// ---- the fixed cost of a call -------------------------------------------------------

void Call_Noop_Direct(benchmark::State &state) {
  std::uint8_t buffer[16];  // an empty argument buffer and its slack
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vc::dispatch::run(VAULTCORE_OP_UPDATER_APP_RUN, vc::MutableByteView(buffer), 0, vc::dispatch::Mode::async));
}

void Call_Noop_Abi(benchmark::State &state) {
  const Args none;
  for (auto _ : state) benchmark::DoNotOptimize(call_async(VAULTCORE_OP_UPDATER_APP_RUN, none).data());
}

// The same for a client that sleeps at once while it waits: the hand-off then
// includes waking it.
void Call_Noop_AbiSleepingClient(benchmark::State &state) {
  const Args none;
  g_client_spin = std::chrono::microseconds(0);
  for (auto _ : state) benchmark::DoNotOptimize(call_async(VAULTCORE_OP_UPDATER_APP_RUN, none).data());
  g_client_spin = kClientSpin;
}

// ---- items ------------------------------------------------------------------------

constexpr std::size_t kItemBytes = 1024;

void Item_Seal_Lib(benchmark::State &state) {
  const Keys &k = keys();
  const Bytes aad(36, 'a'), pt(kItemBytes, 7);
  for (auto _ : state) benchmark::DoNotOptimize(vc::item::seal(k.x_pk, k.kem_pk, aad, pt));
}

void Item_Seal_Abi(benchmark::State &state) {
  const Keys &k = keys();
  const Bytes aad(36, 'a'), pt(kItemBytes, 7);
  Args a;
  a.bytes(k.x_pk).bytes(k.kem_pk).bytes(aad).bytes(pt);
  for (auto _ : state) benchmark::DoNotOptimize(call_async(VAULTCORE_OP_SEAL_ITEM, a).data());
}

void Item_Seal_Raw(benchmark::State &state) {
  const Keys &k = keys();
  const Bytes aad(36, 'a'), pt(kItemBytes, 7);
  Bytes out(pt.size() + 16), wrapped(32 + 16), ct(vc::mlkem1024::kCiphertextBytes);
  std::uint8_t eph_sk[32], eph_pk[32], ss_x[32], ss_k[32], kek[32], item_key[32], nonce[24] = {};
  for (auto _ : state) {
    vc::random_fill(item_key);
    vc::random_fill(eph_sk);
    vc::x25519::public_key(eph_sk, eph_pk);
    vc::x25519::shared_secret(eph_sk, k.x_pk.data(), ss_x);
    vc::mlkem1024::encapsulate(k.kem_pk.data(), ct.data(), ss_k);
    vc::hash::sha3_256({vc::ByteView(ss_k, 32), vc::ByteView(ss_x, 32), ct}, kek);
    vc::aead::seal_detached(wrapped, vc::ByteView(item_key, 32), {}, nonce, kek);
    vc::random_fill(nonce);
    vc::aead::seal_detached(out, pt, aad, nonce, item_key);
    benchmark::DoNotOptimize(out.data());
  }
}

void Item_Open_Lib(benchmark::State &state) {
  const Keys &k = keys();
  const Bytes aad(36, 'a'), pt(kItemBytes, 7);
  const auto s = vc::item::seal(k.x_pk, k.kem_pk, aad, pt);
  for (auto _ : state) benchmark::DoNotOptimize(vc::item::open(k.x_sk, k.seed, s.wrapped_key, aad, s.ciphertext));
}

void Item_Open_Abi(benchmark::State &state) {
  const Keys &k = keys();
  const Bytes aad(36, 'a'), pt(kItemBytes, 7);
  const auto s = vc::item::seal(k.x_pk, k.kem_pk, aad, pt);
  Args a;
  a.bytes(k.x_sk).bytes(k.seed).bytes(s.wrapped_key).bytes(aad).bytes(s.ciphertext);
  for (auto _ : state) benchmark::DoNotOptimize(call_async(VAULTCORE_OP_OPEN_ITEM, a).data());
}

// Opening from the seed expands the ML-KEM key (a key generation) first.
void Item_Open_Raw(benchmark::State &state) {
  const Keys &k = keys();
  const Bytes aad(36, 'a'), pt(kItemBytes, 7);
  Bytes sealed(pt.size() + 16), out(pt.size()), ct(vc::mlkem1024::kCiphertextBytes), wrapped(48), key(32);
  Bytes ek(vc::mlkem1024::kPublicKeyBytes), dk(vc::mlkem1024::kSecretKeyBytes);
  std::uint8_t ss[32], eph_sk[32] = {1}, eph_pk[32], ss_x[32], kek[32] = {}, nonce[24] = {};
  vc::x25519::public_key(eph_sk, eph_pk);
  vc::mlkem1024::encapsulate(k.kem_pk.data(), ct.data(), ss);
  vc::aead::seal_detached(wrapped, key, {}, nonce, kek);
  vc::aead::seal_detached(sealed, pt, aad, nonce, key.data());
  for (auto _ : state) {
    vc::x25519::shared_secret(k.x_sk.data(), eph_pk, ss_x);
    vc::mlkem1024::keypair_from_seed(k.seed.data(), ek.data(), dk.data());
    vc::mlkem1024::decapsulate(dk.data(), ct.data(), ss);
    vc::hash::sha3_256({vc::ByteView(ss, 32), vc::ByteView(ss_x, 32), ct}, kek);
    benchmark::DoNotOptimize(vc::aead::open_detached(key, wrapped, {}, nonce, kek));
    benchmark::DoNotOptimize(vc::aead::open_detached(out, sealed, aad, nonce, key.data()));
  }
}

// ---- streams ---------------------------------------------------------------------

void Stream_Seal_Lib(benchmark::State &state) {
  const Keys &k = keys();
  const auto n = static_cast<std::size_t>(state.range(0));
  const Bytes aad(36, 'a'), in(n, 9);
  Bytes out(n + 16);
  vc::stream::Sealer sealer(k.x_pk, k.kem_pk);
  for (auto _ : state) {
    sealer.seal(aad, in, out, false);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void Stream_RawAead(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Bytes aad(36, 'a'), in(n, 9), key(32, 3);
  Bytes out(n + 16);
  std::uint8_t nonce[24] = {};
  for (auto _ : state) {
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(out.data(), out.data() + n, nullptr, in.data(), n,
                                                        aad.data(), aad.size(), nullptr, nonce, key.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// A stream sealer to the keys, begun through the exports.
std::uint64_t begin_sealer(const Keys &k) {
  Args begin;
  begin.bytes(k.x_pk).bytes(k.kem_pk);
  const std::vector<std::uint8_t> &answer = call_async(VAULTCORE_OP_BEGIN_SEAL_STREAM, begin);
  std::uint64_t sealer = 0;
  for (int i = 0; i < 8; ++i) sealer |= static_cast<std::uint64_t>(answer[1 + i]) << (8 * i);
  return sealer;
}

void Stream_Seal_Abi(benchmark::State &state) {
  const Keys &k = keys();
  const auto n = static_cast<std::size_t>(state.range(0));
  const Bytes aad(36, 'a'), in(n, 9);
  const std::uint64_t sealer = begin_sealer(k);
  Args a;
  a.u64(sealer).bytes(aad).bytes(in);
  for (auto _ : state) {
    vaultcore_retain_handle_stream_sealer(sealer);
    benchmark::DoNotOptimize(call_async(VAULTCORE_OP_SEAL_CHUNK, a).data());
  }
  vaultcore_release_handle_stream_sealer(sealer);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

double median(std::vector<double> &v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The raw AEAD side of the rows measured in turns: `runs` pieces of n bytes,
// each one's time added to `us`. Sealed in place, as the core seals a piece
// in its argument buffer (which is also the primitive's fastest form: no
// second buffer through the caches).
class RawPieces {
 public:
  explicit RawPieces(std::size_t n) : piece_(n, 9) {}
  void seal(int runs, std::vector<double> &us) {
    // The core's threads spin for a while after their last call: let them
    // sleep first, so that they do not share the machine with these runs.
    std::this_thread::sleep_for(vc::ThreadPool::kSpin + std::chrono::microseconds(300));
    for (int i = 0; i < runs; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      crypto_aead_xchacha20poly1305_ietf_encrypt_detached(piece_.data(), tag_, nullptr, piece_.data(), piece_.size(),
                                                          aad_.data(), aad_.size(), nullptr, nonce_, key_.data());
      benchmark::DoNotOptimize(piece_.data());
      us.push_back(us_between(t0, std::chrono::steady_clock::now()));
    }
  }

 private:
  Bytes piece_, aad_ = Bytes(36, 'a'), key_ = Bytes(32, 3);
  std::uint8_t nonce_[24] = {}, tag_[16] = {};
};

// A sealer begun through the exports and the arguments of a sealChunk call
// on it with a piece of n bytes (the caller lends the handle for each call).
struct SealChunkCall {
  explicit SealChunkCall(std::size_t n) : sealer(begin_sealer(keys())) {
    args.u64(sealer).bytes(Bytes(36, 'a')).bytes(Bytes(n, 9));
  }
  ~SealChunkCall() { vaultcore_release_handle_stream_sealer(sealer); }
  std::uint64_t sealer;
  Args args;
};

void Stream_Seal_Paired(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  RawPieces raw(n);
  const SealChunkCall call(n);
  const std::uint64_t sealer = call.sealer;
  const Args &a = call.args;
  std::vector<double> abi_us, raw_us, copy_in_us, copy_out_us;
  using clock = std::chrono::steady_clock;
  constexpr int kRun = 8;
  for (auto _ : state) {
    g_copy_in_us = &copy_in_us;
    g_copy_out_us = &copy_out_us;
    for (int i = 0; i < kRun; ++i) {
      const auto t0 = clock::now();
      vaultcore_retain_handle_stream_sealer(sealer);
      benchmark::DoNotOptimize(call_async(VAULTCORE_OP_SEAL_CHUNK, a).data());
      abi_us.push_back(us_between(t0, clock::now()));
    }
    g_copy_in_us = g_copy_out_us = nullptr;
    raw.seal(kRun, raw_us);
  }
  const double abi = median(abi_us), raw_median = median(raw_us);
  state.counters["abi_us"] = abi;
  state.counters["raw_us"] = raw_median;
  state.counters["share_pct"] = abi > 0 ? 100.0 * raw_median / abi : 0;
  // What is left of each call without the client's copies (one of each per call).
  std::vector<double> rest_us(abi_us.size());
  for (std::size_t i = 0; i < rest_us.size() && i < copy_in_us.size() && i < copy_out_us.size(); ++i)
    rest_us[i] = abi_us[i] - copy_in_us[i] - copy_out_us[i];
  state.counters["copy_in_us"] = median(copy_in_us);
  state.counters["copy_out_us"] = median(copy_out_us);
  state.counters["rest_us"] = median(rest_us);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n * 2 * kRun));
}

// A streaming client: it keeps two pieces in flight (the core seals a
// stream's pieces in the order they were dispatched), writing the next one
// into a buffer of the core while the one before is sealed, and taking each
// answer as it comes. Per piece, the median time from one answer to the next
// (stream_us) against the raw AEAD's median on pieces of the same size
// (raw_us), measured in turns.
void Stream_Seal_Streaming(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  RawPieces raw(n);
  const SealChunkCall call(n);
  const std::uint64_t sealer = call.sealer;
  const Args &a = call.args;
  std::vector<double> stream_us, raw_us;
  using clock = std::chrono::steady_clock;
  constexpr int kRun = 8;
  const auto send = [&](int piece) {
    vaultcore_retain_handle_stream_sealer(sealer);
    dispatch(VAULTCORE_OP_SEAL_CHUNK, prepare(a), 1 + piece % kSlots);
  };
  for (auto _ : state) {
    for (int i = 0; i < kSlots; ++i) send(i);
    clock::time_point last{};
    for (int i = 0; i < kRun; ++i) {
      benchmark::DoNotOptimize(answer(1 + i % kSlots).data());
      const auto now = clock::now();
      if (i > 0) stream_us.push_back(us_between(last, now));
      last = now;
      if (i + kSlots < kRun) send(i + kSlots);
    }
    raw.seal(kRun, raw_us);
  }
  const double streamed = median(stream_us), raw_median = median(raw_us);
  state.counters["stream_us"] = streamed;
  state.counters["raw_us"] = raw_median;
  state.counters["share_pct"] = streamed > 0 ? 100.0 * raw_median / streamed : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n * 2 * kRun));
}

// ---- ML-KEM-1024 -----------------------------------------------------------------

void MlKem_KeyGen_Lib(benchmark::State &state) {
  const Keys &k = keys();
  Bytes ek(vc::mlkem1024::kPublicKeyBytes), dk(vc::mlkem1024::kSecretKeyBytes);
  for (auto _ : state) {
    vc::mlkem1024::keypair_from_seed(k.seed.data(), ek.data(), dk.data());
    benchmark::DoNotOptimize(ek.data());
  }
}
void MlKem_KeyGen_Abi(benchmark::State &state) {
  Args a;
  a.bytes(keys().seed);
  for (auto _ : state) benchmark::DoNotOptimize(call_async(VAULTCORE_OP_KEM_PUBLIC_KEY_FROM_SEED, a).data());
}

void MlKem_Encaps_Lib(benchmark::State &state) {
  const Keys &k = keys();
  Bytes ct(vc::mlkem1024::kCiphertextBytes), ss(32);
  for (auto _ : state) {
    vc::mlkem1024::encapsulate(k.kem_pk.data(), ct.data(), ss.data());
    benchmark::DoNotOptimize(ct.data());
  }
}
void MlKem_Encaps_Abi(benchmark::State &state) {
  Args a;
  a.bytes(keys().kem_pk);
  for (auto _ : state) benchmark::DoNotOptimize(call_async(VAULTCORE_OP_KEM_ENCAPSULATE, a).data());
}

void MlKem_Decaps_Lib(benchmark::State &state) {
  const Keys &k = keys();
  Bytes ct(vc::mlkem1024::kCiphertextBytes), ss(32);
  vc::mlkem1024::encapsulate(k.kem_pk.data(), ct.data(), ss.data());
  for (auto _ : state) {
    vc::mlkem1024::decapsulate(k.kem_dk.data(), ct.data(), ss.data());
    benchmark::DoNotOptimize(ss.data());
  }
}
// What operation 26 does: expand the seed, then decapsulate.
void MlKem_DecapsFromSeed_Lib(benchmark::State &state) {
  const Keys &k = keys();
  Bytes ct(vc::mlkem1024::kCiphertextBytes), ss(32);
  vc::mlkem1024::encapsulate(k.kem_pk.data(), ct.data(), ss.data());
  for (auto _ : state) {
    vc::mlkem1024::decapsulate_with_seed(k.seed.data(), ct.data(), ss.data());
    benchmark::DoNotOptimize(ss.data());
  }
}
void MlKem_Decaps_Abi(benchmark::State &state) {
  const Keys &k = keys();
  Bytes ct(vc::mlkem1024::kCiphertextBytes), ss(32);
  vc::mlkem1024::encapsulate(k.kem_pk.data(), ct.data(), ss.data());
  Args a;
  a.bytes(k.seed).bytes(ct);
  for (auto _ : state) benchmark::DoNotOptimize(call_async(VAULTCORE_OP_KEM_DECAPSULATE, a).data());
}

// For scale: the classical half of the hybrid.
void X25519_KeyExchange(benchmark::State &state) {
  const Keys &k = keys();
  std::uint8_t out[32];
  for (auto _ : state) {
    vc::x25519::shared_secret(k.x_sk.data(), k.x_pk.data(), out);
    benchmark::DoNotOptimize(out);
  }
}

}  // namespace

BENCHMARK(Call_Noop_Direct)->Name("Call/Noop/Direct")->Unit(benchmark::kMicrosecond);
BENCHMARK(Call_Noop_Abi)->Name("Call/Noop/Abi")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Call_Noop_AbiSleepingClient)->Name("Call/Noop/AbiSleepingClient")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Item_Seal_Raw)->Name("Item/Seal/Raw")->Unit(benchmark::kMicrosecond);
BENCHMARK(Item_Seal_Lib)->Name("Item/Seal/Lib")->Unit(benchmark::kMicrosecond);
BENCHMARK(Item_Seal_Abi)->Name("Item/Seal/Abi")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Item_Open_Raw)->Name("Item/Open/Raw")->Unit(benchmark::kMicrosecond);
BENCHMARK(Item_Open_Lib)->Name("Item/Open/Lib")->Unit(benchmark::kMicrosecond);
BENCHMARK(Item_Open_Abi)->Name("Item/Open/Abi")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Stream_RawAead)->Name("Stream/RawAead")->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(Stream_Seal_Lib)->Name("Stream/Seal/Lib")->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(Stream_Seal_Abi)->Name("Stream/Seal/Abi")->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(Stream_Seal_Paired)->Name("Stream/Seal/Paired")->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(Stream_Seal_Streaming)->Name("Stream/Seal/Streaming")->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(MlKem_KeyGen_Lib)->Name("MlKem/KeyGen/Lib")->Unit(benchmark::kMicrosecond);
BENCHMARK(MlKem_KeyGen_Abi)->Name("MlKem/KeyGen/Abi")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(MlKem_Encaps_Lib)->Name("MlKem/Encaps/Lib")->Unit(benchmark::kMicrosecond);
BENCHMARK(MlKem_Encaps_Abi)->Name("MlKem/Encaps/Abi")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(MlKem_Decaps_Lib)->Name("MlKem/Decaps/Lib")->Unit(benchmark::kMicrosecond);
BENCHMARK(MlKem_DecapsFromSeed_Lib)->Name("MlKem/DecapsFromSeed/Lib")->Unit(benchmark::kMicrosecond);
BENCHMARK(MlKem_Decaps_Abi)->Name("MlKem/DecapsFromSeed/Abi")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(X25519_KeyExchange)->Name("X25519/KeyExchange")->Unit(benchmark::kMicrosecond);

namespace {

// Prints the table as usual and keeps each row's time and throughput (the
// median when repetitions are asked for) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  struct Row {
    double real_us = 0;
    double bytes_per_second = 0;
    // paired rows
    double abi_us = 0, raw_us = 0, share_pct = 0, copy_in_us = 0, copy_out_us = 0, rest_us = 0, stream_us = 0;
  };

  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      std::string name = r.run_name.str();
      Row row;
      row.real_us = r.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const auto counter = [&r](const char *name) {
        const auto it = r.counters.find(name);
        return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
      };
      row.bytes_per_second = counter("bytes_per_second");
      row.abi_us = counter("abi_us");
      row.raw_us = counter("raw_us");
      row.share_pct = counter("share_pct");
      row.copy_in_us = counter("copy_in_us");
      row.copy_out_us = counter("copy_out_us");
      row.rest_us = counter("rest_us");
      row.stream_us = counter("stream_us");
      if (median || !rows_.count(name)) rows_[name] = row;
    }
  }

  void summary() const {
    std::printf("\nsummary (ABI against raw, same run)\n");
    const Row *direct = find("Call/Noop/Direct"), *abi = find("Call/Noop/Abi/real_time");
    if (direct && abi)
      std::printf("  no-op async call: ABI %.2f us, direct %.3f us, fixed cost %.2f us\n", abi->real_us,
                  direct->real_us, abi->real_us - direct->real_us);
    if (const Row *sleeping = find("Call/Noop/AbiSleepingClient/real_time"); direct && sleeping)
      std::printf("  no-op async call, client sleeping while it waits: fixed cost %.2f us\n",
                  sleeping->real_us - direct->real_us);
    for (const char *size : {"65536", "1048576"}) {
      const Row *raw = find(std::string("Stream/RawAead/") + size);
      const Row *sealed = find(std::string("Stream/Seal/Abi/") + size + "/real_time");
      if (raw && sealed && raw->bytes_per_second > 0)
        std::printf("  stream sealing, %7s-byte pieces: ABI %.0f MB/s, raw AEAD %.0f MB/s = %.0f %%\n", size,
                    sealed->bytes_per_second / 1e6, raw->bytes_per_second / 1e6,
                    100.0 * sealed->bytes_per_second / raw->bytes_per_second);
      if (const Row *paired = find(std::string("Stream/Seal/Paired/") + size + "/real_time"); paired) {
        std::printf("    paired, medians per piece: ABI %.1f us, raw AEAD %.1f us = %.0f %%\n", paired->abi_us,
                    paired->raw_us, paired->share_pct);
        std::printf("      the client's copies: arguments in %.1f us, answer out %.1f us;"
                    " without them %.1f us = %.0f %%\n",
                    paired->copy_in_us, paired->copy_out_us, paired->rest_us,
                    paired->rest_us > 0 ? 100.0 * paired->raw_us / paired->rest_us : 0);
      }
      if (const Row *streamed = find(std::string("Stream/Seal/Streaming/") + size + "/real_time"); streamed)
        std::printf("    streaming, two pieces in flight, medians per piece: ABI %.1f us, raw AEAD %.1f us = %.0f %%\n",
                    streamed->stream_us, streamed->raw_us, streamed->share_pct);
    }
  }

 private:
  const Row *find(const std::string &name) const {
    const auto it = rows_.find(name);
    return it == rows_.end() ? nullptr : &it->second;
  }
  std::map<std::string, Row> rows_;
};

}  // namespace

int main(int argc, char **argv) {
  vc::crypto_init();  // before any row: libsodium picks its fastest implementations in sodium_init
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.summary();
  benchmark::Shutdown();
  return 0;
}
