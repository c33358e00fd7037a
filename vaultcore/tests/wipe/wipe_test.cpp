// Secrets left behind in memory after an operation: derived seeds, shared
// secrets, key-encryption keys, phrases.
//
// This executable replaces the process's allocators (operator new, and
// OpenSSL's allocation functions) by ones that track every block, so a test
// can watch a few known secrets and find
//   - a live heap block still holding one after the operation,
//   - a block that was freed while it still held one;
// and it runs operations on a thread whose stack is memory the test owns, to
// search what they left there.
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "errors.h"
#include "hash.h"
#include "identity.h"
#include "master_secret.h"
#include "mlkem.h"
#include "phrase.h"
#include "primitives.h"
#include "slip39.h"
#include "test_support.h"
#include "vaultcore/vaultcore.h"
#include "wrap.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VC_NO_ASAN __attribute__((no_sanitize("address")))
#endif
#endif
#ifndef VC_NO_ASAN
#if defined(__SANITIZE_ADDRESS__)
#define VC_NO_ASAN __attribute__((no_sanitize("address")))
#else
#define VC_NO_ASAN
#endif
#endif

namespace watch {

constexpr std::size_t kMaxPatterns = 16;
constexpr std::size_t kMaxPatternBytes = 64;

struct Pattern {
  std::size_t size;
  std::uint8_t bytes[kMaxPatternBytes];
  char name[40];
};

// Every tracked block starts with this header; the live ones form a ring.
struct Block {
  Block *prev;
  Block *next;
  std::size_t size;
  std::size_t pad;
};
static_assert(sizeof(Block) % 16 == 0);

// Plain static storage (never a tracked block): the watched secrets and what
// was seen. A spin lock, because the lock must never allocate.
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
Block g_ring{&g_ring, &g_ring, 0, 0};
Pattern g_patterns[kMaxPatterns];
std::size_t g_pattern_count = 0;
bool g_active = false;
bool g_freed_holding[kMaxPatterns];
std::atomic<std::size_t> g_fail_size{0};  // the next operator new of this size throws

struct Lock {
  Lock() {
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Lock() { g_lock.clear(std::memory_order_release); }
};

VC_NO_ASAN bool holds(const std::uint8_t *p, std::size_t n, const Pattern &pat) {
  if (pat.size == 0 || n < pat.size) return false;
  for (std::size_t i = 0; i + pat.size <= n; ++i) {
    if (p[i] != pat.bytes[0]) continue;
    std::size_t k = 1;
    while (k < pat.size && p[i + k] == pat.bytes[k]) ++k;
    if (k == pat.size) return true;
  }
  return false;
}

void *allocate(std::size_t n) {
  auto *b = static_cast<Block *>(std::malloc(sizeof(Block) + n));
  if (b == nullptr) return nullptr;
  b->size = n;
  Lock lock;
  b->prev = &g_ring;
  b->next = g_ring.next;
  g_ring.next->prev = b;
  g_ring.next = b;
  return b + 1;
}

void release(void *p) {
  if (p == nullptr) return;
  Block *b = static_cast<Block *>(p) - 1;
  {
    Lock lock;
    b->prev->next = b->next;
    b->next->prev = b->prev;
    if (g_active)
      for (std::size_t i = 0; i < g_pattern_count; ++i)
        if (holds(reinterpret_cast<const std::uint8_t *>(p), b->size, g_patterns[i])) g_freed_holding[i] = true;
  }
  std::free(b);
}

void *ossl_malloc(std::size_t n, const char *, int) { return allocate(n); }
void ossl_free(void *p, const char *, int) { release(p); }
void *ossl_realloc(void *p, std::size_t n, const char *, int) {
  if (p == nullptr) return allocate(n);
  if (n == 0) {
    release(p);
    return nullptr;
  }
  void *q = allocate(n);
  if (q == nullptr) return nullptr;
  std::memcpy(q, p, std::min(n, (static_cast<Block *>(p) - 1)->size));
  release(p);
  return q;
}

// Before anything in the process asks OpenSSL for memory.
const bool g_openssl_tracked = CRYPTO_set_mem_functions(&ossl_malloc, &ossl_realloc, &ossl_free) == 1;

std::vector<std::string> names_of(const bool (&hit)[kMaxPatterns]) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < g_pattern_count; ++i)
    if (hit[i]) out.emplace_back(g_patterns[i].name);
  return out;
}

// Watches the secrets added to it until it goes out of scope.
class Watch {
 public:
  Watch() = default;
  Watch(const Watch &) = delete;
  ~Watch() {
    Lock lock;
    g_active = false;
    vc::secure_zero(g_patterns, sizeof g_patterns);
    g_pattern_count = 0;
  }

  Watch &add(const char *name, vc::ByteView secret) {
    EXPECT_LE(secret.size(), kMaxPatternBytes);
    EXPECT_GE(secret.size(), 7u);
    Lock lock;
    Pattern &p = g_patterns[g_pattern_count++];
    p.size = std::min(secret.size(), kMaxPatternBytes);
    std::memcpy(p.bytes, secret.data(), p.size);
    std::snprintf(p.name, sizeof p.name, "%s", name);
    return *this;
  }

  // From here on, blocks freed while holding a watched secret are noted.
  void start() {
    Lock lock;
    std::fill(std::begin(g_freed_holding), std::end(g_freed_holding), false);
    g_active = true;
  }

  std::vector<std::string> freed_holding() {
    bool hit[kMaxPatterns] = {};
    {
      Lock lock;
      std::copy(std::begin(g_freed_holding), std::end(g_freed_holding), hit);
    }
    return names_of(hit);
  }

  std::vector<std::string> live_heap() {
    bool hit[kMaxPatterns] = {};
    {
      Lock lock;
      for (Block *b = g_ring.next; b != &g_ring; b = b->next)
        for (std::size_t i = 0; i < g_pattern_count; ++i)
          if (holds(reinterpret_cast<const std::uint8_t *>(b + 1), b->size, g_patterns[i])) hit[i] = true;
    }
    return names_of(hit);
  }

  std::vector<std::string> in(vc::ByteView region) {
    bool hit[kMaxPatterns] = {};
    for (std::size_t i = 0; i < g_pattern_count; ++i) hit[i] = holds(region.data(), region.size(), g_patterns[i]);
    return names_of(hit);
  }
};

// Runs a function on a thread whose stack is a region the test owns (zeroed
// first), so what the function leaves on its stack can be searched after.
class OwnedStack {
 public:
  static constexpr std::size_t kBytes = std::size_t{8} << 20;
  OwnedStack() {
    base_ = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base_ == MAP_FAILED) throw std::bad_alloc();
  }
  ~OwnedStack() { munmap(base_, kBytes); }
  OwnedStack(const OwnedStack &) = delete;


  // Runs `f` on the owned stack and returns what it threw (if anything).
  // `inspect` runs here meanwhile, while that thread, done with `f`, waits in
  // its first frame. `f` is called below a 16 KiB gap and its exception caught
  // above it, so what runs after the catch cannot reach what `f` left.
  std::exception_ptr run(const std::function<void()> &f, const std::function<void(vc::ByteView)> &inspect) {
    std::memset(base_, 0, kBytes);
    Job job{&f, {}, {false}, {false}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, base_, kBytes);
    pthread_t t;
    if (pthread_create(&t, &attr, &trampoline, &job) != 0) throw std::runtime_error("no thread");
    while (!job.done.load()) sched_yield();
    inspect(vc::ByteView(static_cast<const std::uint8_t *>(base_), kBytes));
    job.leave = true;
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    return job.error;
  }

 private:
  struct Job {
    const std::function<void()> *f;
    std::exception_ptr error;
    std::atomic<bool> done, leave;
  };
  [[gnu::noinline]] static void below_a_gap(const std::function<void()> &f) {
    volatile std::uint8_t gap[16384];
    gap[0] = 1;
    f();
    gap[sizeof gap - 1] = gap[0];
  }
  static void *trampoline(void *p) {
    auto *job = static_cast<Job *>(p);
    try {
      below_a_gap(*job->f);
    } catch (...) {
      job->error = std::current_exception();
    }
    job->done = true;
    while (!job->leave.load()) {
    }
    return nullptr;
  }

  void *base_;
};

}  // namespace watch

void *operator new(std::size_t n) {
  std::size_t fail = n;
  if (n != 0 && watch::g_fail_size.compare_exchange_strong(fail, 0)) throw std::bad_alloc();
  void *p = watch::allocate(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void operator delete(void *p) noexcept { watch::release(p); }
void operator delete(void *p, std::size_t) noexcept { watch::release(p); }

namespace vc {
namespace {

using watch::OwnedStack;
using watch::Watch;
using Names = std::vector<std::string>;

TEST(Wipe, OpenSslAllocationsAreTracked) { ASSERT_TRUE(watch::g_openssl_tracked); }

// seed(label, n) of the identity derivation, computed here from its
// definition.
Bytes identity_seed(ByteView ms, std::string_view label, std::size_t n) {
  Bytes out(n);
  const auto len = static_cast<std::uint8_t>(label.size());
  hash::shake256({ByteView(&len, 1), as_bytes(label), ms}, out);
  return out;
}

// Every operation on the master secret, against every seed derived from it:
// none may stay anywhere on the heap, nor be freed without being wiped.
TEST(Wipe, IdentitySeedsLeaveNothingOnTheHeap) {
  const Bytes secret(32, 0x5A);
  const auto ms = MasterSecret::from_secret(secret);
  const struct {
    const char *name;
    std::function<void()> run;
  } operations[] = {
      {"secret_keys", [&] { identity::secret_keys(*ms); }},
      {"derive", [&] { identity::derive(*ms); }},
      {"sign", [&] { identity::sign(*ms, test::bytes_of("challenge")); }},
  };
  for (const auto &op : operations) {
    Watch w;
    {
      const Bytes mlkem_seed = identity_seed(secret, "testavia.identity.v1.mlkem1024", 64);
      w.add("Ed25519 seed", identity_seed(secret, "testavia.identity.v1.ed25519", 32))
          .add("X25519 secret key", identity_seed(secret, "testavia.identity.v1.x25519", 32))
          .add("ML-KEM seed d", ByteView(mlkem_seed).first(32))
          .add("ML-KEM seed z", ByteView(mlkem_seed).last(32));
    }  // the test's own copies are gone (wiped) before the operation
    w.start();
    op.run();
    EXPECT_EQ(w.live_heap(), Names{}) << op.name;
    EXPECT_EQ(w.freed_holding(), Names{}) << op.name;
  }
}

// The secrets behind one wrapped key, recomputed from the recipient's keys;
// the key-encryption key is checked by opening the wrap with it.
struct WrapSecrets {
  std::uint8_t ss_x[32], ss_kem[32], kek[32];
};

// `purpose` names the label: testavia.wrap.v<version>.<purpose>.
WrapSecrets secrets_of(const test::Recipient &r, ByteView wrapped, std::string_view purpose) {
  WrapSecrets s{};
  const std::string label = "testavia.wrap.v" + std::to_string(wrapped[0]) + "." + std::string(purpose);
  const ByteView eph = wrapped.subspan(1, 32), ct = wrapped.subspan(33, mlkem1024::kCiphertextBytes);
  x25519::shared_secret(r.x_sk.data(), eph.data(), s.ss_x);
  mlkem1024::decapsulate_with_seed(r.seed.data(), ct.data(), s.ss_kem);
  const auto len = static_cast<std::uint8_t>(label.size());
  std::uint8_t pk_hash[32];
  hash::sha3_256({r.kem_pk}, pk_hash);
  if (wrapped[0] == 1)
    hash::sha3_256({ByteView(&len, 1), as_bytes(label), ByteView(s.ss_kem), ByteView(s.ss_x), eph, r.x_pk, ct},
                   s.kek);
  else
    hash::sha3_256({ByteView(&len, 1), as_bytes(label), ByteView(s.ss_kem), ByteView(s.ss_x), eph, r.x_pk,
                    ByteView(pk_hash), ct},
                   s.kek);
  Bytes key(wrapped.size() - wrap::kOverheadBytes);
  const std::uint8_t zero_nonce[24] = {};
  EXPECT_TRUE(aead::open_detached(key, wrapped.subspan(1 + 32 + mlkem1024::kCiphertextBytes), wrapped.first(1),
                                  zero_nonce, s.kek))
      << "the test's KEK does not open the wrap";
  return s;
}

void watch_wrap(Watch &w, const WrapSecrets &s) {
  w.add("X25519 shared secret", ByteView(s.ss_x)).add("ML-KEM shared secret", ByteView(s.ss_kem));
  w.add("key-encryption key", ByteView(s.kek));
}

TEST(Wipe, WrapAndUnwrapLeaveNoSharedSecretOrKekOnTheHeap) {
  const test::Recipient r;
  const Bytes key(32, 0x77);
  const Bytes wrapped = wrap::wrap_key(r.x_pk, r.kem_pk, key, wrap::Purpose::key);
  const WrapSecrets s = secrets_of(r, wrapped, "key");
  {
    Watch w;
    watch_wrap(w, s);
    w.start();
    wrap::unwrap_key(r.x_sk, r.seed, wrapped, wrap::Purpose::key);
    EXPECT_EQ(w.live_heap(), Names{});
    EXPECT_EQ(w.freed_holding(), Names{});
  }
  // Wrapping draws its secrets: they are known only once the wrap exists, so
  // the heap is searched after recomputing them (which must not leave them
  // either).
  Watch w;
  w.start();
  const Bytes fresh = wrap::wrap_key(r.x_pk, r.kem_pk, key, wrap::Purpose::key);
  const WrapSecrets f = secrets_of(r, fresh, "key");
  watch_wrap(w, f);
  EXPECT_EQ(w.live_heap(), Names{});
}

TEST(Wipe, RecoveryPhraseAndRestoreLeaveNoSecretOnTheHeap) {
  std::uint8_t secret[32];
  for (std::size_t i = 0; i < sizeof secret; ++i) secret[i] = static_cast<std::uint8_t>(0xC0 + i);
  const auto ms = MasterSecret::from_secret(secret);
  const ByteView passphrase = as_bytes("TREZOR");
  static char phrase_text[400];  // off the heap
  {
    const SecretString phrase = phrase::recovery_phrase(*ms, passphrase);
    ASSERT_LT(phrase.size(), sizeof phrase_text);
    std::memcpy(phrase_text, phrase.data(), phrase.size());
  }
  const std::string_view text(phrase_text);
  Watch w;
  w.add("secret, first half", ByteView(secret).first(16)).add("secret, second half", ByteView(secret).last(16));
  w.add("phrase", as_bytes(text.substr(0, 40)));
  w.start();
  phrase::recovery_phrase(*ms, passphrase);
  phrase::restore(text, passphrase);
  EXPECT_EQ(w.live_heap(), Names{});
  EXPECT_EQ(w.freed_holding(), Names{});
  secure_zero(phrase_text, sizeof phrase_text);
}

// A SecretString placed in memory the test owns: growing it and destroying it
// leave none of its text there (nor in the heap blocks it used).
TEST(Wipe, SecretStringKeepsNoTextInsideItself) {
  for (const std::string_view text : {std::string_view("hunter2 pass"),  // short: fits inside a std::string
                                      std::string_view("legal winner thank year wave sausage worth useful")}) {
    alignas(SecretString) std::uint8_t storage[sizeof(SecretString)];
    Watch w;
    w.add("start of the text", as_bytes(text.substr(0, 8))).add("end of the text", as_bytes(text.substr(text.size() - 8)));
    w.start();
    auto *s = new (storage) SecretString();
    for (char c : text) s->push_back(c);
    s->~SecretString();
    EXPECT_EQ(w.in(ByteView(storage, sizeof storage)), Names{}) << text;
    EXPECT_EQ(w.freed_holding(), Names{}) << text;
  }
}

// Words typed in a phrase are lower-cased into a scratch array; whichever way
// a word is refused, that copy is wiped.
TEST(Wipe, RefusedPhraseWordsLeaveNoCopyOnTheStack) {
  const struct {
    const char *typed, *lower;
  } cases[] = {
      {"ZYXWVUT5", "zyxwvut"},   // refused at a character that is not a letter
      {"QWERTYUI", "qwertyui"},  // letters, not a word of the list
  };
  OwnedStack stack;
  for (const auto &c : cases) {
    Watch w;
    w.add("lower-cased word", as_bytes(c.lower));
    const auto error = stack.run([&] { slip39::words_to_indices(c.typed); },
                                 [&](ByteView used) { EXPECT_EQ(w.in(used), Names{}) << c.typed; });
    ASSERT_TRUE(error) << c.typed;
    EXPECT_THROW(std::rethrow_exception(error), CryptoFailure) << c.typed;
  }
}

// ML-KEM decapsulation re-encrypts the decrypted message; for a ciphertext
// changed in one low bit, the message still decrypts and the re-encryption is
// the original ciphertext, which the input no longer holds.
TEST(Wipe, MlKemReEncryptionLeavesNoCopyOnTheStack) {
  const test::Recipient r;
  Bytes ct(mlkem1024::kCiphertextBytes), ss(32);
  mlkem1024::encapsulate(r.kem_pk.data(), ct.data(), ss.data());
  constexpr std::size_t kAt = 1408;  // the first byte of the second part (v)
  Bytes changed = ct;
  changed[kAt] ^= 0x01;
  Watch w;
  w.add("re-encryption", ByteView(ct).subspan(kAt - 24, 48));
  OwnedStack stack;
  stack.run(
      [&] {
        std::uint8_t out[32];
        mlkem1024::decapsulate_with_seed(r.seed.data(), changed.data(), out);
        secure_zero(out, sizeof out);
      },
      [&](ByteView used) { EXPECT_EQ(w.in(used), Names{}); });
}

// Unwrapping fails after the key-encryption key was derived (no memory for the
// key): the shared secrets and the KEK are wiped on the way out too.
TEST(Wipe, AnUnwrapThatThrowsLeavesNoSecretBehind) {
  const test::Recipient r;
  const Bytes wrapped = wrap::wrap_key(r.x_pk, r.kem_pk, Bytes(32, 0x66), wrap::Purpose::key);
  const WrapSecrets s = secrets_of(r, wrapped, "key");
  Watch w;
  watch_wrap(w, s);
  w.start();
  OwnedStack stack;
  const auto error = stack.run(
      [&] {
        watch::g_fail_size = 32;  // the unwrapped key's buffer
        wrap::unwrap_key(r.x_sk, r.seed, wrapped, wrap::Purpose::key);
      },
      [&](ByteView used) { EXPECT_EQ(w.in(used), Names{}); });
  watch::g_fail_size = 0;
  ASSERT_TRUE(error);
  EXPECT_THROW(std::rethrow_exception(error), std::bad_alloc);
  EXPECT_EQ(w.live_heap(), Names{});
  EXPECT_EQ(w.freed_holding(), Names{});
}

// ---- through the exports --------------------------------------------------------

// Answers are copied into static storage, off the heap.
std::mutex g_post_mutex;
std::condition_variable g_posted;
std::uint8_t g_answer[4096];
std::size_t g_answer_size = 0;
bool g_answered = false;

bool keep_answer(std::int64_t, const vaultcore_message *msg) {
  std::lock_guard lock(g_post_mutex);
  g_answer_size = std::min(sizeof g_answer, static_cast<std::size_t>(msg->len));
  std::memcpy(g_answer, msg->data, g_answer_size);
  g_answered = true;
  g_posted.notify_all();
  return true;
}

// Dispatches the argument bytes (written straight into a buffer of the core,
// exactly as large as they are) and returns the answer, in static storage.
ByteView call(std::int32_t op, std::initializer_list<ByteView> byte_strings, std::uint64_t handle = 0) {
  std::size_t n = handle ? 8 : 0;
  for (ByteView b : byte_strings) n += 4 + b.size();
  const auto len = static_cast<std::int32_t>(n);
  std::uint8_t *buf = vaultcore_bytes_new(len), *at = buf;
  if (handle) {
    for (int i = 0; i < 8; ++i) *at++ = static_cast<std::uint8_t>(handle >> (8 * i));
  }
  for (ByteView b : byte_strings) {
    for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(b.size() >> (8 * i));
    if (!b.empty()) std::memcpy(at, b.data(), b.size());
    at += b.size();
  }
  std::unique_lock lock(g_post_mutex);
  g_answered = false;
  lock.unlock();
  vaultcore_dispatch_async(op, 1, buf, len, len);
  lock.lock();
  g_posted.wait(lock, [] { return g_answered; });
  return ByteView(g_answer, g_answer_size);
}

std::uint64_t handle_in(ByteView answer) {
  std::uint64_t h = 0;
  for (int i = 0; i < 8; ++i) h |= static_cast<std::uint64_t>(answer[1 + i]) << (8 * i);
  return h;
}

// A stream piece is sealed over its plaintext in the argument buffer (which
// is then not wiped), opened over its ciphertext (which must then be wiped),
// and refused after the final piece (the plaintext still there: wiped).
TEST(Wipe, PiecesAndAnswersThroughTheExportsLeaveNoPlaintext) {
  vaultcore_store_post_object(&keep_answer);
  const test::Recipient r;
  static std::uint8_t plain[300], sealed[316], wrapped_key[1649], prefix[17];
  for (std::size_t i = 0; i < sizeof plain; ++i) plain[i] = static_cast<std::uint8_t>(0x80 ^ (i * 13));
  const ByteView aad = as_bytes("attachment");

  ByteView a = call(VAULTCORE_OP_BEGIN_SEAL_STREAM, {r.x_pk, r.kem_pk});
  ASSERT_EQ(a[0], VAULTCORE_ACTION_SUCCESS);
  const std::uint64_t sealer = handle_in(a);
  vaultcore_retain_handle_stream_sealer(sealer);
  std::uint8_t h[8];
  for (int i = 0; i < 8; ++i) h[i] = static_cast<std::uint8_t>(sealer >> (8 * i));
  std::uint8_t *b = vaultcore_bytes_new(8);
  std::memcpy(b, h, 8);
  vaultcore_sync_result k = vaultcore_dispatch_sync(VAULTCORE_OP_WRAPPED_KEY, b, 8, 8);
  std::memcpy(wrapped_key, reinterpret_cast<const std::uint8_t *>(k.address) + 5, sizeof wrapped_key);
  vaultcore_free_sync_result(k);
  vaultcore_retain_handle_stream_sealer(sealer);
  b = vaultcore_bytes_new(8);
  std::memcpy(b, h, 8);
  k = vaultcore_dispatch_sync(VAULTCORE_OP_NONCE_PREFIX, b, 8, 8);
  std::memcpy(prefix, reinterpret_cast<const std::uint8_t *>(k.address) + 5, sizeof prefix);
  vaultcore_free_sync_result(k);

  Watch w;
  w.add("plaintext, start", ByteView(plain).first(32)).add("plaintext, end", ByteView(plain).last(32));
  w.start();
  vaultcore_retain_handle_stream_sealer(sealer);
  a = call(VAULTCORE_OP_SEAL_FINAL, {aad, plain}, sealer);
  ASSERT_EQ(a[0], VAULTCORE_ACTION_SUCCESS);
  ASSERT_EQ(a.size(), 5 + sizeof sealed);
  std::memcpy(sealed, a.data() + 5, sizeof sealed);
  vaultcore_retain_handle_stream_sealer(sealer);
  EXPECT_EQ(call(VAULTCORE_OP_SEAL_CHUNK, {aad, plain}, sealer)[0], VAULTCORE_ACTION_ERROR);  // after the final piece

  a = call(VAULTCORE_OP_BEGIN_OPEN_STREAM, {r.x_sk, r.seed, wrapped_key, prefix});
  ASSERT_EQ(a[0], VAULTCORE_ACTION_SUCCESS);
  const std::uint64_t opener = handle_in(a);
  vaultcore_retain_handle_stream_opener(opener);
  a = call(VAULTCORE_OP_OPEN_FINAL, {aad, sealed}, opener);
  ASSERT_EQ(a[0], VAULTCORE_ACTION_SUCCESS);
  EXPECT_EQ(to_bytes(a.subspan(5)), to_bytes(plain));
  secure_zero(g_answer, sizeof g_answer);

  // The worker frees the last buffer once post has returned: wait for that.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!w.live_heap().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(w.live_heap(), Names{});
  EXPECT_EQ(w.freed_holding(), Names{});
  vaultcore_release_handle_stream_sealer(sealer);
  vaultcore_release_handle_stream_opener(opener);
}

}  // namespace
}  // namespace vc
