// The ABI, driven only through vaultcore/vaultcore.h: the library is opened
// by path and its exports looked up by name, as the app's bindings do;
// arguments are serialised and answers decoded by the rules of the header.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vaultcore/vaultcore.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- the library, opened by path --------------------------------------------

struct Api {
  // Stays open for the whole run, because the function pointers below point into the library.
  void *lib = nullptr;
// decltype does not evaluate its operand, so each pointer takes its type from the header's
// declaration without the test having to link against the library.
#define VC_FN(name) decltype(&::name) name = nullptr
  VC_FN(vaultcore_interface_hash);
  VC_FN(vaultcore_store_post_object);
  VC_FN(vaultcore_init_runtime_api);
  VC_FN(vaultcore_shutdown_callback);
  VC_FN(vaultcore_bytes_new);
  VC_FN(vaultcore_bytes_resize);
  VC_FN(vaultcore_dispatch_async);
  VC_FN(vaultcore_dispatch_sync);
  VC_FN(vaultcore_free_sync_result);
  VC_FN(vaultcore_retain_handle_master_secret);
  VC_FN(vaultcore_release_handle_master_secret);
  VC_FN(vaultcore_retain_handle_stream_sealer);
  VC_FN(vaultcore_release_handle_stream_sealer);
  VC_FN(vaultcore_retain_handle_stream_opener);
  VC_FN(vaultcore_release_handle_stream_opener);
#undef VC_FN
};

// Loads the library on first use. The static is initialised once even with several threads
// calling; if the loader throws, it stays uninitialised and the next call tries again.
Api &api() {
  static Api a = [] {
    Api x;
    // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here and
    // not in the middle of a test. RTLD_LOCAL keeps its symbols from serving later lookups by
    // other libraries.
    x.lib = dlopen(VAULTCORE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!x.lib) throw std::runtime_error(dlerror());
    // Takes the pointer by reference and casts to whatever type the field has, so one lambda
    // serves all the signatures. A missing export stops the run here instead of leaving a null
    // pointer to be called later.
    auto get = [&](auto &fn, const char *name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(x.lib, name));
      if (!fn) throw std::runtime_error(std::string("missing export ") + name);
    };
// Uses one spelling for both the field and the looked-up string, so a pointer cannot end up
// holding another export's address.
#define VC_GET(name) get(x.name, #name)
    VC_GET(vaultcore_interface_hash);
    VC_GET(vaultcore_store_post_object);
    VC_GET(vaultcore_init_runtime_api);
    VC_GET(vaultcore_shutdown_callback);
    VC_GET(vaultcore_bytes_new);
    VC_GET(vaultcore_bytes_resize);
    VC_GET(vaultcore_dispatch_async);
    VC_GET(vaultcore_dispatch_sync);
    VC_GET(vaultcore_free_sync_result);
    VC_GET(vaultcore_retain_handle_master_secret);
    VC_GET(vaultcore_release_handle_master_secret);
    VC_GET(vaultcore_retain_handle_stream_sealer);
    VC_GET(vaultcore_release_handle_stream_sealer);
    VC_GET(vaultcore_retain_handle_stream_opener);
    VC_GET(vaultcore_release_handle_stream_opener);
#undef VC_GET
    return x;
  }();
  return a;
}

// ---- reply channels --------------------------------------------------------

std::mutex g_mutex;
// Shared by all channels, so a waiter wakes for answers that are not its own and has to check its
// own mailbox again.
std::condition_variable g_cv;
// Answers not yet read, by channel and in order of arrival; guarded by g_mutex. A channel's entry
// stays, empty, after its last answer is taken.
std::map<std::int64_t, std::vector<Bytes>> g_mail;
// Numbers for call_async, counted up from 1. Tests that dispatch by hand use fixed numbers from
// 999 up, so the two ranges must not meet.
std::int64_t g_next_channel = 1;

// The post function given to the core. It copies the message before returning, so the test can
// read the answer whatever becomes of the core's buffer afterwards.
bool post(std::int64_t channel, const vaultcore_message *msg) {
  Bytes copy(msg->data, msg->data + msg->len);
  {
    std::lock_guard lock(g_mutex);
    g_mail[channel].push_back(std::move(copy));
  }
  // With notify_one the single wake-up could go to a thread waiting for another channel, and the
  // right one would sleep on.
  g_cv.notify_all();
  return true;
}

// Takes the oldest unread answer off the channel. The wait has a limit, so a lost answer fails the
// test after 60 seconds instead of hanging it.
Bytes wait_answer(std::int64_t channel) {
  std::unique_lock lock(g_mutex);
  const bool got = g_cv.wait_for(lock, std::chrono::seconds(60), [&] { return !g_mail[channel].empty(); });
  if (!got) throw std::runtime_error("no answer on channel " + std::to_string(channel));
  Bytes a = std::move(g_mail[channel].front());
  g_mail[channel].erase(g_mail[channel].begin());
  return a;
}

// Counts the answers that have arrived but were not read: after one wait_answer on a channel, a
// count above 0 means that its call was answered more than once.
std::size_t answers_on(std::int64_t channel) {
  std::lock_guard lock(g_mutex);
  return g_mail[channel].size();
}

// ---- arguments: the serialisation rules of the header ----------------------------

class Args {
 public:
  // Starts with a buffer of 8 bytes from the core and records that size, so capacities() shows the
  // whole history of growth, the first allocation included.
  Args() : cap_(8), data_(api().vaultcore_bytes_new(8)) { capacities_.push_back(cap_); }
  // A copy would hand the same buffer to the core twice. There is no destructor either:
  // dispatching gives the buffer away, so an Args serves one call.
  Args(const Args &) = delete;

  // A byte string is its length as four bytes and then the bytes themselves, so three bytes take
  // seven in the buffer and an empty string takes four.
  Args &bytes(const Bytes &b) {
    i32(static_cast<std::int32_t>(b.size()));
    raw(b.data(), b.size());
    return *this;
  }
  Args &text(const std::string &s) { return bytes(Bytes(s.begin(), s.end())); }
  Args &u8(std::uint8_t v) { return raw(&v, 1); }
  // Little-endian, lowest byte first: 1000 becomes E8 03 00 00. The value is made unsigned before
  // shifting, so a negative one is written as its two's complement pattern.
  Args &i32(std::int32_t v) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return raw(b, 4);
  }
  Args &u64(std::uint64_t v) {
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return raw(b, 8);
  }
  // Appends n bytes, growing the buffer first where needed. Resizing may return another address,
  // so a pointer taken from data() earlier must not be used after a further write.
  Args &raw(const void *p, std::size_t n) {
    const auto need = static_cast<std::int32_t>(len_ + n);
    // Grows even when the bytes would fit exactly: 8 bytes in a buffer of 8 already move it to 16.
    // The new capacity is the larger of the need and twice the old one.
    if (need >= cap_) {
      const std::int32_t grown = std::max(need, 2 * cap_);
      data_ = api().vaultcore_bytes_resize(data_, cap_, grown);
      cap_ = grown;
      capacities_.push_back(cap_);
    }
    // An empty vector may give a null data(), which memcpy must not receive even for zero bytes.
    if (n) std::memcpy(data_ + len_, p, n);
    len_ += static_cast<std::int32_t>(n);
    return *this;
  }

  const std::vector<std::int32_t> &capacities() const { return capacities_; }
  std::uint8_t *data() const { return data_; }
  std::int32_t capacity() const { return cap_; }
  std::int32_t length() const { return len_; }

 private:
  std::int32_t cap_;
  std::int32_t len_ = 0;
  std::uint8_t *data_;
  std::vector<std::int32_t> capacities_;
};

// ---- answers ------------------------------------------------------------------

class Reader {
 public:
  // Decodes one answer from front to back. It owns its bytes, so it stays valid after the core's
  // memory is freed and can be returned by value.
  explicit Reader(Bytes b) : b_(std::move(b)) {}
  std::uint8_t action() { return u8(); }
  std::uint8_t u8() {
    need(1);
    return b_[pos_++];
  }
  bool boolean() { return u8() != 0; }
  std::int32_t i32() {
    need(4);
    // Built up unsigned, because shifting a byte into the sign bit of a signed value is not
    // portable; the cast at the end restores negative values.
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }
  std::uint64_t u64() {
    need(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return v;
  }
  Bytes bytes() {
    const std::int32_t n = i32();
    // Checked before the conversion to size_t, which would turn -1 into a huge count.
    if (n < 0) throw std::runtime_error("negative length");
    need(static_cast<std::size_t>(n));
    Bytes out(b_.begin() + static_cast<std::ptrdiff_t>(pos_), b_.begin() + static_cast<std::ptrdiff_t>(pos_) + n);
    pos_ += static_cast<std::size_t>(n);
    return out;
  }
  std::string text() {
    const Bytes b = bytes();
    return std::string(b.begin(), b.end());
  }
  // Tests compare this with 0 to show that an answer holds nothing beyond the fields they read.
  std::size_t remaining() const { return b_.size() - pos_; }

 private:
  void need(std::size_t n) const {
    // Compares with what is left instead of adding to pos_, so the sum cannot wrap. With 10 bytes
    // held and 8 read, a request for 3 finds 2 and throws. pos_ never passes the size, which keeps
    // the subtraction valid.
    if (n > b_.size() - pos_) throw std::runtime_error("answer too short");
  }
  Bytes b_;
  std::size_t pos_ = 0;
};

// Dispatches a call on a channel of its own and blocks until the answer is posted there. The
// buffer in args belongs to the core afterwards, so args must not be dispatched again.
Reader call_async(std::int32_t op, Args &args) {
  std::int64_t channel;
  {
    // The lock covers just the counter: post and wait_answer take the same mutex, so holding it
    // across the dispatch would keep the answer from being delivered.
    std::lock_guard lock(g_mutex);
    channel = g_next_channel++;
  }
  api().vaultcore_dispatch_async(op, channel, args.data(), args.capacity(), args.length());
  return Reader(wait_answer(channel));
}
// Lets a bare Args() be passed. A chain such as Args().text(x) yields an lvalue and picks the
// other overload; its temporary lives until the full expression ends, which is after the answer
// has come.
Reader call_async(std::int32_t op, Args &&args) { return call_async(op, args); }

// The answer is returned directly, without a channel or the post function, so this also works
// while posting is held up or switched off.
Reader call_sync(std::int32_t op, Args &args) {
  const vaultcore_sync_result r = api().vaultcore_dispatch_sync(op, args.data(), args.capacity(), args.length());
  // The result carries its address as an integer, hence the casts through uintptr_t. The bytes are
  // copied out first because the next call frees them.
  Bytes copy(reinterpret_cast<const std::uint8_t *>(static_cast<std::uintptr_t>(r.address)),
             reinterpret_cast<const std::uint8_t *>(static_cast<std::uintptr_t>(r.address)) + r.length);
  api().vaultcore_free_sync_result(r);  // always, error answers included
  return Reader(std::move(copy));
}
Reader call_sync(std::int32_t op, Args &&args) { return call_sync(op, args); }

// Expects a success answer and returns the reader positioned at the result.
Reader ok(Reader r) {
  // Reading the action moves the reader on, so the one returned stands at the first byte of the
  // result.
  const std::uint8_t action = r.action();
  if (action != VAULTCORE_ACTION_SUCCESS) {
    std::string detail;
    if (action == VAULTCORE_ACTION_PANIC) detail = r.text();
    // An error normally carries a four-byte code, but some operations send a text instead. With
    // any other number of bytes left, the exception names the action alone.
    if (action == VAULTCORE_ACTION_ERROR && r.remaining() == 4) detail = "CryptoError " + std::to_string(r.i32());
    throw std::runtime_error("action " + std::to_string(action) + " " + detail);
  }
  return r;
}

// Expects CryptoError (action 1) and returns its value.
std::int32_t crypto_error(Reader r) {
  // EXPECT_EQ records a failure and carries on, so after a wrong action the value below is read
  // from whatever follows, or the reader throws if it is too short.
  EXPECT_EQ(r.action(), VAULTCORE_ACTION_ERROR);
  return r.i32();
}

// ---- typed wrappers for the handles and records ----------------------------------

struct Handle {
  // One reference to an object in the core, held by the test until it calls the release export for
  // that type. Copying this struct does not raise the count.
  std::uint64_t address;
  std::int32_t external_size;
};
Handle owned(Reader r) {
  Reader s = ok(std::move(r));
  // Braces fix the order of evaluation from left to right, so the address is read before the size;
  // as ordinary function arguments the two reads could be swapped.
  return {s.u64(), s.i32()};
}

// The three public keys of a master secret. Tests compare identities to tell whether two handles
// stand for the same secret, as the secret itself is not read out.
struct Identity {
  Bytes ed25519, x25519, mlkem;
  bool operator==(const Identity &) const = default;
};

// Raises the count before writing the address, because the call gives one reference back when it
// is done. An owner's count of 1 goes to 2 here and is 1 again after the call, so the owner must
// still release.
Args &lend_ms(Args &a, std::uint64_t h) {
  api().vaultcore_retain_handle_master_secret(h);
  return a.u64(h);
}
// The same loan for a sealer, through its own retain export: the exports are separate per type,
// and the core checks the type as well as the address.
Args &lend_sealer(Args &a, std::uint64_t h) {
  api().vaultcore_retain_handle_stream_sealer(h);
  return a.u64(h);
}
// As lend_sealer, for an opener. Call it once per Args, since the call that receives the address
// gives back a single reference.
Args &lend_opener(Args &a, std::uint64_t h) {
  api().vaultcore_retain_handle_stream_opener(h);
  return a.u64(h);
}

Handle generate() { return owned(call_async(VAULTCORE_OP_GENERATE_MASTER_SECRET, Args())); }

// Derives the public keys through a lent handle, so the caller's own reference is untouched and
// the same handle can be asked again.
Identity derive_identity(std::uint64_t h) {
  Args a;
  lend_ms(a, h);
  Reader r = ok(call_async(VAULTCORE_OP_DERIVE_IDENTITY, a));
  Identity id;
  id.ed25519 = r.bytes();
  id.x25519 = r.bytes();
  id.mlkem = r.bytes();
  // The answer must end after the third key; a field added or dropped on one side of the ABI shows
  // up here.
  EXPECT_EQ(r.remaining(), 0u);
  return id;
}

// The secret halves of the x25519 and mlkem keys in Identity. A default-made one holds two empty
// strings, which a test uses as a key set without secrets.
struct SecretKeys {
  Bytes x25519_sk, mlkem_seed;
};
SecretKeys derive_secret_keys(std::uint64_t h) {
  Args a;
  lend_ms(a, h);
  Reader r = ok(call_async(VAULTCORE_OP_DERIVE_SECRET_KEYS, a));
  SecretKeys k;
  k.x25519_sk = r.bytes();
  k.mlkem_seed = r.bytes();
  return k;
}

std::string phrase_of(std::uint64_t h) {
  Args a;
  lend_ms(a, h);
  a.text("");
  return ok(call_async(VAULTCORE_OP_MASTER_RECOVERY_PHRASE, a)).text();
}

// A phrase that does not match is still a success answer, with false as its result, so ok() lets
// it through. A dead handle makes ok() throw.
bool verify_phrase(std::uint64_t h, const std::string &phrase) {
  Args a;
  lend_ms(a, h);
  a.text(phrase);
  return ok(call_sync(VAULTCORE_OP_VERIFY_PHRASE, a)).boolean();
}

// Splits at runs of whitespace, so doubled or outer blanks disappear.
std::vector<std::string> split(const std::string &s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}
// Puts exactly one blank between words. Joining what split returned gives back the original only
// if that had single blanks and none at its ends.
std::string join(const std::vector<std::string> &w) {
  std::string s;
  for (const auto &x : w) s += (s.empty() ? "" : " ") + x;
  return s;
}

Bytes bytes_of(const std::string &s) { return Bytes(s.begin(), s.end()); }

// ---- the environment: init once per process, as CoreLib.init does -------------------

class CoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Checked before anything else is called: with another interface hash, the argument layouts
    // written by this file could not be relied on.
    ASSERT_EQ(api().vaultcore_interface_hash(), VAULTCORE_INTERFACE_HASH);
    // Set before the first asynchronous call, since answers come back through this function;
    // without it call_async would wait out its 60 seconds.
    api().vaultcore_store_post_object(&post);
    api().vaultcore_init_runtime_api(nullptr);
    shutdown_ = api().vaultcore_shutdown_callback();
    ASSERT_NE(shutdown_, nullptr);
    Reader r = ok(call_async(VAULTCORE_OP_INIT_APP, Args()));
    ASSERT_EQ(r.remaining(), 0u);
  }
  void TearDown() override { shutdown_(nullptr); }

 private:
  vaultcore_shutdown_fn shutdown_ = nullptr;
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it, so there is no delete here.
[[maybe_unused]] const auto *const g_env = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// =============================================================================

TEST(Abi, InterfaceHashIsTheAgreedValue) {
  // Written as a literal and not as the header's constant, so changing library and header together
  // still fails here until the new value is agreed.
  EXPECT_EQ(api().vaultcore_interface_hash(), -1620371493);
  // The same 32 bits read unsigned: 4294967296 - 1620371493 = 2674595803, which is 0x9F6B17DB.
  EXPECT_EQ(static_cast<std::uint32_t>(api().vaultcore_interface_hash()), 0x9F6B17DBu);
  int dummy = 0;
  // Repeats the initialisation already done by the environment, this time with a non-null
  // argument, and expects 0 again.
  EXPECT_EQ(api().vaultcore_init_runtime_api(&dummy), 0);
}

TEST(Abi, ArgumentBuffersGrowByTheRule) {
  {
    Args a;
    a.bytes(Bytes(5, 1));  // 9 bytes in all
    // The length takes four bytes and fits; the five that follow make nine, and the larger of 9
    // and 16 is 16.
    EXPECT_EQ(a.capacities(), (std::vector<std::int32_t>{8, 16}));
    // Sending the buffer off also gives it back to the core. Five bytes of 1 are no envelope,
    // hence the error.
    EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_ENVELOPE_PARSE, a)), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  }
  {
    Args a;
    a.bytes(Bytes(36, 1));  // 40 bytes in all: one step
    // The need of 40 is above twice 8, so it becomes the capacity itself, with nothing to spare.
    EXPECT_EQ(a.capacities(), (std::vector<std::int32_t>{8, 40}));
    EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_ENVELOPE_PARSE, a)), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  }
  {
    Args a;
    a.bytes({});  // an empty byte string is four zero bytes
    EXPECT_EQ(a.length(), 4);
    EXPECT_EQ(std::memcmp(a.data(), "\0\0\0\0", 4), 0);
    EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_ENVELOPE_PARSE, a)), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  }
}

TEST(Abi, ResizeKeepsTheWrittenBytes) {
  std::uint8_t *b = api().vaultcore_bytes_new(8);
  ASSERT_NE(b, nullptr);
  std::memcpy(b, "abcdefg", 7);
  b = api().vaultcore_bytes_resize(b, 8, 100);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::memcmp(b, "abcdefg", 7), 0);
  // A negative size is answered with null and not converted to a huge unsigned one.
  EXPECT_EQ(api().vaultcore_bytes_new(-1), nullptr);
  std::uint8_t foreign[8] = {};
  // The array is on the stack and was never handed out by the core, so resizing refuses it and
  // leaves it alone.
  EXPECT_EQ(api().vaultcore_bytes_resize(foreign, 8, 16), nullptr);
  // Handing the buffer over is the only way to give it back.
  api().vaultcore_dispatch_async(VAULTCORE_OP_UPDATER_APP_RUN, 999, b, 100, 0);
  // The buffer was sent with a written length of 0, so the letters in it are not read as arguments
  // and the call succeeds.
  EXPECT_EQ(ok(Reader(wait_answer(999))).remaining(), 0u);
}

TEST(Abi, MasterSecretPhraseAndIdentity) {
  const Handle h = generate();
  EXPECT_GT(h.external_size, 0);
  const std::string phrase = phrase_of(h.address);
  const auto words = split(phrase);
  ASSERT_EQ(words.size(), 33u);
  EXPECT_EQ(join(words), phrase);  // single blanks
  // Asking twice gives the same words, so a user who looks again sees the phrase already written
  // down.
  EXPECT_EQ(phrase_of(h.address), phrase);

  // verifyPhrase: the phrase itself; one word changed answers false.
  EXPECT_TRUE(verify_phrase(h.address, phrase));
  auto changed = words;
  // The replacement has to differ from the sixth word, so when that is already "academic" another
  // one is used; otherwise the phrase would now and then stay correct and the test fail at random.
  changed[5] = changed[5] == "academic" ? "acid" : "academic";
  EXPECT_FALSE(verify_phrase(h.address, join(changed)));

  // restoreFromPhrase(masterRecoveryPhrase(h)) derives the same identity.
  const Handle h2 = owned(call_async(VAULTCORE_OP_RESTORE_FROM_PHRASE, Args().text(phrase).text("")));
  // The restored secret sits behind another handle, so the two are compared through the keys
  // derived from them.
  const Identity id = derive_identity(h.address), id2 = derive_identity(h2.address);
  EXPECT_EQ(id.ed25519.size(), 32u);
  EXPECT_EQ(id.x25519.size(), 32u);
  EXPECT_EQ(id.mlkem.size(), 1568u);
  EXPECT_TRUE(id == id2);
  EXPECT_TRUE(derive_identity(h.address) == id);  // the same every time

  // An invalid phrase is refused.
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_RESTORE_FROM_PHRASE, Args().text(join(changed)).text(""))),
            VAULTCORE_CRYPTO_ERROR_BAD_INPUT);

  // deriveSecretKeys (operation 5) gives the keys behind the public ones.
  const SecretKeys k = derive_secret_keys(h.address);
  ASSERT_EQ(k.x25519_sk.size(), 32u);
  ASSERT_EQ(k.mlkem_seed.size(), 64u);
  // Recomputing each public key from its secret and comparing it with the identity shows that
  // operation 5 returns the matching halves, not just strings of the right length.
  EXPECT_EQ(ok(call_async(VAULTCORE_OP_X25519_PUBLIC_KEY_FROM_SEED, Args().bytes(k.x25519_sk))).bytes(), id.x25519);
  EXPECT_EQ(ok(call_async(VAULTCORE_OP_KEM_PUBLIC_KEY_FROM_SEED, Args().bytes(k.mlkem_seed))).bytes(), id.mlkem);

  // signChallenge: Ed25519 signatures are deterministic per message.
  auto sign = [&](const Bytes &msg) {
    // A new Args for each signature, since the earlier buffer went to the core with its call; the
    // handle is lent afresh too.
    Args a;
    lend_ms(a, h.address);
    a.bytes(msg);
    return ok(call_async(VAULTCORE_OP_SIGN_CHALLENGE, a)).bytes();
  };
  const Bytes sig = sign(bytes_of("challenge"));
  EXPECT_EQ(sig.size(), 64u);
  EXPECT_EQ(sign(bytes_of("challenge")), sig);
  // One letter differs, which must be enough to change the signature.
  EXPECT_NE(sign(bytes_of("challengf")), sig);

  // Each handle has one owner's reference left, because the calls above returned the ones lent to
  // them.
  api().vaultcore_release_handle_master_secret(h.address);
  api().vaultcore_release_handle_master_secret(h2.address);
}

TEST(Abi, WrapAtRestWithTheRealCosts) {
  const Handle h = generate();
  const Identity id = derive_identity(h.address);
  Args a;
  lend_ms(a, h.address);
  a.text("correct horse battery staple");
  const Bytes wrapped = ok(call_async(VAULTCORE_OP_WRAP_AT_REST, a)).bytes();
  EXPECT_EQ(wrapped.size(), 100u);
  EXPECT_EQ(wrapped[0], 1);
  // The costs are recorded: 3 passes, 65536 KiB.
  EXPECT_EQ(wrapped[1] | (wrapped[2] << 8), 3);
  // Little-endian again: 65536 is 0x010000, so the bytes at offsets 5 to 7 are 0, 0 and 1.
  EXPECT_EQ(wrapped[5] | (wrapped[6] << 8) | (wrapped[7] << 16), 65536);

  const Handle back = owned(call_async(VAULTCORE_OP_UNWRAP_AT_REST, Args().bytes(wrapped).text("correct horse battery staple")));
  // Unwrapping returns a handle of its own, so equality is shown by the identity here and by the
  // phrase below.
  EXPECT_TRUE(derive_identity(back.address) == id);
  EXPECT_EQ(phrase_of(back.address), phrase_of(h.address));
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_UNWRAP_AT_REST, Args().bytes(wrapped).text("wrong"))),
            VAULTCORE_CRYPTO_ERROR_AUTH_FAILED);
  api().vaultcore_release_handle_master_secret(h.address);
  api().vaultcore_release_handle_master_secret(back.address);
}

TEST(Abi, ItemsOpenOnlyWithTheirKeysAndAad) {
  // Two master secrets: the item is sealed to the first, and the second supplies well-formed keys
  // that must not open it.
  const Handle h = generate(), other = generate();
  const Identity id = derive_identity(h.address);
  const SecretKeys k = derive_secret_keys(h.address), ko = derive_secret_keys(other.address);
  const Bytes aad = bytes_of("00000000-0000-4000-8000-0000000000aa"), pt = bytes_of("{\"name\":\"Ada\"}");

  Reader s = ok(call_async(VAULTCORE_OP_SEAL_ITEM, Args().bytes(id.x25519).bytes(id.mlkem).bytes(aad).bytes(pt)));
  // Declarators are initialised in order, so the wrapped key is read before the ciphertext, as the
  // answer holds them.
  const Bytes wrapped_key = s.bytes(), ciphertext = s.bytes();
  EXPECT_EQ(s.remaining(), 0u);

  // Returns the undecoded answer, so one lambda serves both the opening that must succeed and
  // those that must fail. The parameters are the parts varied below, one at a time.
  auto open = [&](const SecretKeys &keys, const Bytes &wk, const Bytes &a, const Bytes &ct) {
    return call_async(VAULTCORE_OP_OPEN_ITEM,
                      Args().bytes(keys.x25519_sk).bytes(keys.mlkem_seed).bytes(wk).bytes(a).bytes(ct));
  };
  EXPECT_EQ(ok(open(k, wrapped_key, aad, ciphertext)).bytes(), pt);
  EXPECT_EQ(crypto_error(open(k, wrapped_key, bytes_of("another id"), ciphertext)), VAULTCORE_CRYPTO_ERROR_AUTH_FAILED);
  EXPECT_EQ(crypto_error(open(ko, wrapped_key, aad, ciphertext)), VAULTCORE_CRYPTO_ERROR_AUTH_FAILED);
  Bytes flipped = ciphertext;
  // Flips one bit and keeps the length, so the refusal has to come from authentication and not
  // from a size check.
  flipped[flipped.size() / 2] ^= 0x10;
  EXPECT_EQ(crypto_error(open(k, wrapped_key, aad, flipped)), VAULTCORE_CRYPTO_ERROR_AUTH_FAILED);
  Bytes flipped_key = wrapped_key;
  // In the wrapped-key layout of wrap.h, byte 100 lies in the KEM ciphertext, bytes 33 to 1600.
  // ML-KEM turns the altered ciphertext into a different secret without an error, so the failure
  // appears as authFailed and not badInput.
  flipped_key[100] ^= 0x10;
  EXPECT_EQ(crypto_error(open(k, flipped_key, aad, ciphertext)), VAULTCORE_CRYPTO_ERROR_AUTH_FAILED);
  // Empty secret keys fail (a key set handed over without secrets).
  EXPECT_EQ(crypto_error(open(SecretKeys{}, wrapped_key, aad, ciphertext)), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  // An empty payload round-trips.
  Reader e = ok(call_async(VAULTCORE_OP_SEAL_ITEM, Args().bytes(id.x25519).bytes(id.mlkem).bytes(aad).bytes({})));
  const Bytes ewk = e.bytes(), ect = e.bytes();
  // An empty result still comes with a success action, so it cannot be confused with a failed
  // opening.
  EXPECT_TRUE(ok(open(k, ewk, aad, ect)).bytes().empty());

  api().vaultcore_release_handle_master_secret(h.address);
  api().vaultcore_release_handle_master_secret(other.address);
}

// The parameter is the length of the plaintext in bytes; the sizes are listed where the suite is
// instantiated.
class AbiStreams : public ::testing::TestWithParam<std::size_t> {};
// Plaintext bytes in a full piece; sealed, such a piece has 1016.
constexpr std::size_t kChunk = 1000;

TEST_P(AbiStreams, ExactFramingAndRoundTrip) {
  const std::size_t n = GetParam();
  const Handle h = generate();
  const Identity id = derive_identity(h.address);
  const SecretKeys k = derive_secret_keys(h.address);
  const Bytes aad = bytes_of("attachment-0001");
  Bytes pt(n);
  // The pattern repeats every 256 bytes and 1000 is not a multiple of that, so neighbouring chunks
  // differ: the first starts with 7, the second with 31. Swapped chunks would therefore show in
  // the comparison at the end.
  for (std::size_t i = 0; i < n; ++i) pt[i] = static_cast<std::uint8_t>(i * 31 + 7);

  const Handle sealer = owned(call_async(VAULTCORE_OP_BEGIN_SEAL_STREAM, Args().bytes(id.x25519).bytes(id.mlkem)));
  // The two questions need an Args and a loan each, since a call uses up both.
  Args wk_args;
  lend_sealer(wk_args, sealer.address);
  const Bytes wrapped_key = ok(call_sync(VAULTCORE_OP_WRAPPED_KEY, wk_args)).bytes();
  Args np_args;
  lend_sealer(np_args, sealer.address);
  const Bytes nonce_prefix = ok(call_sync(VAULTCORE_OP_NONCE_PREFIX, np_args)).bytes();
  EXPECT_FALSE(nonce_prefix.empty());
  EXPECT_FALSE(wrapped_key.empty());

  // The pipeline's framing: full chunks while more than c bytes remain.
  Bytes body;
  std::size_t at = 0, pieces = 0;
  // Strictly more than a chunk must remain, so the last piece is always left for the final call:
  // 1000 bytes give one final piece of 1000, and 1001 give a chunk and a final piece of 1.
  while (n - at > kChunk) {
    Args a;
    lend_sealer(a, sealer.address);
    a.bytes(aad).bytes(Bytes(pt.begin() + static_cast<std::ptrdiff_t>(at), pt.begin() + static_cast<std::ptrdiff_t>(at + kChunk)));
    const Bytes piece = ok(call_async(VAULTCORE_OP_SEAL_CHUNK, a)).bytes();
    EXPECT_EQ(piece.size(), kChunk + 16);
    body.insert(body.end(), piece.begin(), piece.end());
    at += kChunk;
    ++pieces;
  }
  {
    Args a;
    lend_sealer(a, sealer.address);
    // For n = 0 the range is empty, and the final piece is sealed all the same; it then consists
    // of its 16 extra bytes alone.
    a.bytes(aad).bytes(Bytes(pt.begin() + static_cast<std::ptrdiff_t>(at), pt.end()));
    const Bytes last = ok(call_async(VAULTCORE_OP_SEAL_FINAL, a)).bytes();
    EXPECT_EQ(last.size(), n - at + 16);
    body.insert(body.end(), last.begin(), last.end());
    ++pieces;
  }
  // The sealer's calls have all been answered, so this drops the last reference; the opener below
  // needs just the wrapped key and the nonce prefix.
  api().vaultcore_release_handle_stream_sealer(sealer.address);
  // n / kChunk rounded up, and at least 1 because an empty stream still has its final piece. For
  // 2001 bytes this is 3000 / 1000 = 3, and the sealed body is 2001 + 48 = 2049 bytes long.
  const std::size_t k_pieces = std::max<std::size_t>(1, (n + kChunk - 1) / kChunk);
  EXPECT_EQ(pieces, k_pieces);
  EXPECT_EQ(body.size(), n + 16 * k_pieces);

  const Handle opener = owned(call_async(VAULTCORE_OP_BEGIN_OPEN_STREAM, Args()
                                                                            .bytes(k.x25519_sk)
                                                                            .bytes(k.mlkem_seed)
                                                                            .bytes(wrapped_key)
                                                                            .bytes(nonce_prefix)));
  Bytes out;
  for (std::size_t i = 0; i < k_pieces; ++i) {
    // Sealed pieces lie 1016 bytes apart. With n = 2001 the third starts at 2032 and has the
    // remaining 17 bytes, one of plaintext and 16 of overhead.
    const std::size_t start = i * (kChunk + 16);
    const std::size_t len = (i + 1 == k_pieces) ? body.size() - start : kChunk + 16;
    Args a;
    lend_opener(a, opener.address);
    a.bytes(aad).bytes(Bytes(body.begin() + static_cast<std::ptrdiff_t>(start), body.begin() + static_cast<std::ptrdiff_t>(start + len)));
    // The final flag is part of a piece's nonce, so the last piece has to go through OPEN_FINAL
    // and the others through OPEN_CHUNK; mixing them up fails authentication.
    const Bytes piece = ok(call_async(i + 1 == k_pieces ? VAULTCORE_OP_OPEN_FINAL : VAULTCORE_OP_OPEN_CHUNK, a)).bytes();
    EXPECT_EQ(piece.size(), len - 16);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(out, pt);
  // Extending the stream after its final piece fails.
  Args extra;
  lend_opener(extra, opener.address);
  // Sixteen bytes are the smallest piece possible, and the body has that many even for an empty
  // stream, so the range stays inside it.
  extra.bytes(aad).bytes(Bytes(body.begin(), body.begin() + 16));
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_OPEN_CHUNK, extra)), VAULTCORE_CRYPTO_ERROR_AUTH_FAILED);
  api().vaultcore_release_handle_stream_opener(opener.address);
  api().vaultcore_release_handle_master_secret(h.address);
}

// Sizes on both sides of the chunk boundary, where an error of one in the framing would show: 0,
// 1, 999, 1000, 1001 and 2001 bytes, giving 1, 1, 1, 1, 2 and 3 pieces.
INSTANTIATE_TEST_SUITE_P(Sizes, AbiStreams,
                         ::testing::Values(0, 1, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk + 1));

TEST(Abi, Primitives) {
  // aeadSeal / aeadOpen: the nonce in front, a flipped bit or another key fails.
  const Bytes key(32, 0x11), aad = bytes_of("hdr"), pt = bytes_of("export");
  const Bytes sealed = ok(call_async(VAULTCORE_OP_AEAD_SEAL, Args().bytes(key).bytes(aad).bytes(pt))).bytes();
  // 24 bytes of nonce, 6 of "export" and 16 of tag make 46.
  EXPECT_EQ(sealed.size(), 24 + pt.size() + 16);
  EXPECT_EQ(ok(call_async(VAULTCORE_OP_AEAD_OPEN, Args().bytes(key).bytes(aad).bytes(sealed))).bytes(), pt);
  Bytes bad = sealed;
  // Byte 30 lies behind the 24-byte nonce, so the sealed data is what changes here.
  bad[30] ^= 0x01;
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_AEAD_OPEN, Args().bytes(key).bytes(aad).bytes(bad))),
            VAULTCORE_CRYPTO_ERROR_AUTH_FAILED);
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_AEAD_OPEN, Args().bytes(Bytes(32, 0x12)).bytes(aad).bytes(sealed))),
            VAULTCORE_CRYPTO_ERROR_AUTH_FAILED);
  // A key of 16 bytes is refused for its size, a different error from the wrong but well-sized key
  // above.
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_AEAD_SEAL, Args().bytes(Bytes(16)).bytes(aad).bytes(pt))),
            VAULTCORE_CRYPTO_ERROR_BAD_INPUT);

  // argon2Id with a 16-byte salt, at the real costs.
  const Bytes salt(16, 0x22);
  const Bytes k1 = ok(call_async(VAULTCORE_OP_ARGON2ID, Args().bytes(bytes_of("pass")).bytes(salt))).bytes();
  EXPECT_EQ(k1.size(), 32u);
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_ARGON2ID, Args().bytes(bytes_of("pass")).bytes(Bytes(8)))),
            VAULTCORE_CRYPTO_ERROR_BAD_INPUT);

  // envelopeSerialize / envelopeParse.
  const Bytes env = ok(call_async(VAULTCORE_OP_ENVELOPE_SERIALIZE, Args().u8(1).bytes(aad).bytes(sealed))).bytes();
  Reader p = ok(call_async(VAULTCORE_OP_ENVELOPE_PARSE, Args().bytes(env)));
  EXPECT_EQ(p.u8(), 1);  // version
  EXPECT_EQ(p.u8(), 1);  // algorithm
  EXPECT_EQ(p.bytes(), aad);
  EXPECT_EQ(p.bytes(), sealed);

  // wrapToRecipient / unwrap.
  const Handle h = generate(), other = generate();
  const Identity id = derive_identity(h.address);
  const SecretKeys sk = derive_secret_keys(h.address), so = derive_secret_keys(other.address);
  // Wraps the 32-byte key from above to the first identity; the second set of secret keys then has
  // to fail on the same bytes.
  const Bytes wrapped = ok(call_async(VAULTCORE_OP_WRAP_TO_RECIPIENT, Args().bytes(id.x25519).bytes(id.mlkem).bytes(key))).bytes();
  EXPECT_EQ(ok(call_async(VAULTCORE_OP_UNWRAP, Args().bytes(sk.x25519_sk).bytes(sk.mlkem_seed).bytes(wrapped))).bytes(), key);
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_UNWRAP, Args().bytes(so.x25519_sk).bytes(so.mlkem_seed).bytes(wrapped))),
            VAULTCORE_CRYPTO_ERROR_AUTH_FAILED);

  // kemEncapsulate / kemDecapsulate.
  Reader e = ok(call_async(VAULTCORE_OP_KEM_ENCAPSULATE, Args().bytes(id.mlkem)));
  // The ciphertext comes first and the shared secret second; the size checks below would catch the
  // two being swapped.
  const Bytes ct = e.bytes(), ss = e.bytes();
  EXPECT_EQ(ct.size(), 1568u);
  EXPECT_EQ(ss.size(), 32u);
  EXPECT_EQ(ok(call_async(VAULTCORE_OP_KEM_DECAPSULATE, Args().bytes(sk.mlkem_seed).bytes(ct))).bytes(), ss);
  // Decapsulating with another seed succeeds and yields a different secret, which is how ML-KEM
  // rejects. A caller therefore learns of a wrong key from what it does with the secret, not from
  // this answer.
  EXPECT_NE(ok(call_async(VAULTCORE_OP_KEM_DECAPSULATE, Args().bytes(so.mlkem_seed).bytes(ct))).bytes(), ss);

  api().vaultcore_release_handle_master_secret(h.address);
  api().vaultcore_release_handle_master_secret(other.address);
}

TEST(Abi, UpdatesWordListAndStartHooks) {
  Reader c = ok(call_async(VAULTCORE_OP_CHECK_FOR_UPDATES, Args().text("https://updates.example/updates/")));
  EXPECT_EQ(c.i32(), VAULTCORE_UPDATE_NOT_SUPPORTED);
  EXPECT_FALSE(c.boolean());
  Reader empty = ok(call_async(VAULTCORE_OP_CHECK_FOR_UPDATES, Args().text("")));
  EXPECT_EQ(empty.i32(), VAULTCORE_UPDATE_FEED_EMPTY);
  EXPECT_FALSE(empty.boolean());

  Reader apply = call_async(VAULTCORE_OP_APPLY_UPDATES_AND_RESTART, Args().text("https://updates.example/updates/"));
  // This operation's error carries a text where others carry a four-byte code, so crypto_error
  // cannot decode it.
  EXPECT_EQ(apply.action(), VAULTCORE_ACTION_ERROR);
  EXPECT_FALSE(apply.text().empty());

  EXPECT_EQ(ok(call_async(VAULTCORE_OP_UPDATER_APP_RUN, Args())).remaining(), 0u);

  Args w;
  Reader list = ok(call_sync(VAULTCORE_OP_SLIP39_WORDLIST, w));
  // An ASSERT, because the loop below reads 1024 texts and would run past the end of a shorter
  // list.
  ASSERT_EQ(list.i32(), 1024);
  std::vector<std::string> words;
  for (int i = 0; i < 1024; ++i) words.push_back(list.text());
  EXPECT_EQ(words.front(), "academic");
  EXPECT_EQ(words.back(), "zero");
}

TEST(Abi, SyncAnswersAreFreedAlsoOnError) {
  // A dead handle for a synchronous operation without an error type: a panic,
  // which is given back like any answer.
  for (int i = 0; i < 100; ++i) {
    Args a;
    // No handle was issued for this address, and it is not retained first, so the lookup itself
    // must refuse it without following the address.
    a.u64(0xDEADBEEF).text("phrase");
    Reader r = call_sync(VAULTCORE_OP_VERIFY_PHRASE, a);
    // call_sync has already copied and freed the answer here, so the hundred rounds repeat the
    // freeing of an error answer as well.
    ASSERT_EQ(r.action(), VAULTCORE_ACTION_PANIC);
    EXPECT_FALSE(r.text().empty());
  }
  api().vaultcore_free_sync_result(vaultcore_sync_result{0, 0});        // ignored
  api().vaultcore_free_sync_result(vaultcore_sync_result{0x1234, 8});   // unknown: ignored
}

TEST(Abi, HandlesAreReleasedExactlyOnce) {
  const Handle h = generate();
  // Two owners: the call works after one release...
  api().vaultcore_retain_handle_master_secret(h.address);
  api().vaultcore_release_handle_master_secret(h.address);
  // Lends and gets back a reference of its own, so the count is 1 again after this line, as it was
  // before.
  const Identity id = derive_identity(h.address);
  EXPECT_EQ(id.ed25519.size(), 32u);
  // ...the lent reference was given back by the call: one release frees it,
  api().vaultcore_release_handle_master_secret(h.address);
  // after which the address is dead (its retain is ignored, the call refused).
  Args a;
  lend_ms(a, h.address);
  // The dead address is refused as bad input, not followed.
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_DERIVE_IDENTITY, a)), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  api().vaultcore_release_handle_master_secret(h.address);  // a second release is harmless

  // A handle of one type is not accepted as another.
  const Handle other = generate();
  Args b;
  api().vaultcore_retain_handle_master_secret(other.address);
  // The address is live but belongs to a master secret, while SEAL_CHUNK looks for a sealer. The
  // remaining arguments are well formed, so the type of the handle is what gets refused.
  b.u64(other.address).bytes({}).bytes(Bytes(20));
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_SEAL_CHUNK, b)), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  api().vaultcore_release_handle_master_secret(other.address);  // the lent one (unused by the failed call)
  api().vaultcore_release_handle_master_secret(other.address);
}

TEST(Abi, MalformedArgumentsNeverCrash) {
  // Short buffer.
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_OPEN_ITEM, Args().i32(3))), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  // A length past the end.
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_AEAD_OPEN, Args().i32(1000).raw("abc", 3))), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  // Trailing bytes.
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_KEM_ENCAPSULATE, Args().bytes(Bytes(1568)).u8(0))), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  // Wrong key sizes.
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_SEAL_ITEM, Args().bytes(Bytes(31)).bytes(Bytes(1568)).bytes({}).bytes({}))),
            VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  // One byte short of the 1568 of an ML-KEM-1024 ciphertext, beside a seed of the right size.
  EXPECT_EQ(crypto_error(call_async(VAULTCORE_OP_KEM_DECAPSULATE, Args().bytes(Bytes(64)).bytes(Bytes(1567)))),
            VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  // A written length larger than the capacity.
  {
    Args a;
    // Four bytes of length and three of data stay below 8, so the buffer does not grow and the
    // written length claimed below is 108.
    a.bytes(Bytes(3));
    api().vaultcore_dispatch_async(VAULTCORE_OP_ENVELOPE_PARSE, 5001, a.data(), a.capacity(), a.capacity() + 100);
    EXPECT_EQ(crypto_error(Reader(wait_answer(5001))), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  }
  // A buffer the core never made: answered, neither read nor freed.
  {
    std::uint8_t foreign[16] = {};
    // The foreign array lives on the stack, so an attempt by the core to free it would corrupt
    // memory; waiting for the answer before the block ends keeps the array alive meanwhile.
    api().vaultcore_dispatch_async(VAULTCORE_OP_ENVELOPE_PARSE, 5002, foreign, 16, 4);
    EXPECT_EQ(crypto_error(Reader(wait_answer(5002))), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
  }
  // Operations without CryptoError answer a panic, never action 1.
  Reader p = call_async(VAULTCORE_OP_GENERATE_MASTER_SECRET, Args().u8(1));
  // The extra byte is a malformed argument, but this operation has no CryptoError to report it
  // with.
  EXPECT_EQ(p.action(), VAULTCORE_ACTION_PANIC);
  // Unknown numbers and the wrong dispatcher panic.
  EXPECT_EQ(call_async(18, Args()).action(), VAULTCORE_ACTION_PANIC);
  EXPECT_EQ(call_sync(40, Args()).action(), VAULTCORE_ACTION_PANIC);
  // The word list is a synchronous operation and generating a secret an asynchronous one; each
  // dispatcher refuses the other's, even though the number itself is known.
  EXPECT_EQ(call_async(VAULTCORE_OP_SLIP39_WORDLIST, Args()).action(), VAULTCORE_ACTION_PANIC);
  EXPECT_EQ(call_sync(VAULTCORE_OP_GENERATE_MASTER_SECRET, Args()).action(), VAULTCORE_ACTION_PANIC);
  // A null buffer with no arguments is accepted.
  api().vaultcore_dispatch_async(VAULTCORE_OP_UPDATER_APP_RUN, 5003, nullptr, 0, 0);
  EXPECT_EQ(Reader(wait_answer(5003)).action(), VAULTCORE_ACTION_SUCCESS);
}

TEST(Abi, ManyCallsInFlightEachAnswerOnce) {
  const Handle h = generate();
  constexpr int kCalls = 64;
  for (int i = 0; i < kCalls; ++i) {
    Args a;
    lend_ms(a, h.address);
    // A different one-byte message per call, so the calls are not copies of one another.
    a.bytes(Bytes(1, static_cast<std::uint8_t>(i)));
    // Each call has a channel of its own, 7000 to 7063, so answers can arrive in any order and
    // still be told apart.
    api().vaultcore_dispatch_async(VAULTCORE_OP_SIGN_CHALLENGE, 7000 + i, a.data(), a.capacity(), a.length());
  }
  api().vaultcore_release_handle_master_secret(h.address);  // calls in flight keep it alive
  for (int i = 0; i < kCalls; ++i) EXPECT_EQ(ok(Reader(wait_answer(7000 + i))).bytes().size(), 64u);
  // Runs after one answer has been taken from each channel, so anything still there would be a
  // second answer to the same call.
  for (int i = 0; i < kCalls; ++i) EXPECT_EQ(answers_on(7000 + i), 0u);
}

// A stream's pieces dispatched one after the other without waiting for the
// answers are sealed, and opened, in the order they were dispatched, though
// the pool's threads take calls in parallel; a call that fails in the middle
// (a malformed one) does not hold up those behind it.
TEST(Abi, StreamPiecesInFlightRunInDispatchOrder) {
  const Handle h = generate();
  const Identity id = derive_identity(h.address);
  const SecretKeys k = derive_secret_keys(h.address);
  const Bytes aad = bytes_of("attachment-0002");
  constexpr int kPieces = 48;
  constexpr std::int64_t kChannel = 12000;
  // Pieces of uneven sizes, so that calls running out of order would show.
  std::vector<Bytes> pieces;
  // Sizes run 1, 7001, 14001, 21001 and start over, so short pieces follow long ones. Each piece
  // is filled with its own number, which identifies it after opening.
  for (int i = 0; i < kPieces; ++i) pieces.emplace_back(static_cast<std::size_t>(1 + (i % 4) * 7000), static_cast<std::uint8_t>(i));

  const Handle sealer = owned(call_async(VAULTCORE_OP_BEGIN_SEAL_STREAM, Args().bytes(id.x25519).bytes(id.mlkem)));
  Args wk_args, np_args;
  // lend_sealer returns the Args it was given, so the loan can be made inside the call.
  const Bytes wrapped_key = ok(call_sync(VAULTCORE_OP_WRAPPED_KEY, lend_sealer(wk_args, sealer.address))).bytes();
  const Bytes nonce_prefix = ok(call_sync(VAULTCORE_OP_NONCE_PREFIX, lend_sealer(np_args, sealer.address))).bytes();
  for (int i = 0; i < kPieces; ++i) {
    Args a;
    lend_sealer(a, sealer.address).bytes(aad).bytes(pieces[static_cast<std::size_t>(i)]);
    // Not waited for: the core has to keep the order by itself, since a piece's nonce depends on
    // its place in the stream.
    api().vaultcore_dispatch_async(i + 1 == kPieces ? VAULTCORE_OP_SEAL_FINAL : VAULTCORE_OP_SEAL_CHUNK, kChannel + i,
                                   a.data(), a.capacity(), a.length());
  }
  api().vaultcore_release_handle_stream_sealer(sealer.address);  // the calls in flight keep it alive
  std::vector<Bytes> sealed;
  // Channel numbers follow the order of dispatch, so sealed[i] belongs to pieces[i] however the
  // answers arrive.
  for (int i = 0; i < kPieces; ++i) sealed.push_back(ok(Reader(wait_answer(kChannel + i))).bytes());

  const Handle opener = owned(call_async(
      VAULTCORE_OP_BEGIN_OPEN_STREAM,
      Args().bytes(k.x25519_sk).bytes(k.mlkem_seed).bytes(wrapped_key).bytes(nonce_prefix)));
  constexpr int kBroken = kPieces / 2;  // sent twice: first with a byte too many, then as it is
  constexpr std::int64_t kOpenChannel = kChannel + 1000;
  int calls = 0;
  // Dispatches one piece without waiting. calls counts dispatches, not pieces, and gives the
  // channel, so the malformed extra call shifts the channels of those behind it by one.
  const auto open = [&](int piece, const Bytes &body, bool malformed = false) {
    Args a;
    lend_opener(a, opener.address).bytes(aad).bytes(body);
    // A byte left over after the arguments fails the call while they are read. The opener's
    // counter must not move for it, or the good copy sent next would be opened with the wrong
    // nonce.
    if (malformed) a.u8(0);
    api().vaultcore_dispatch_async(piece + 1 == kPieces ? VAULTCORE_OP_OPEN_FINAL : VAULTCORE_OP_OPEN_CHUNK,
                                   kOpenChannel + calls++, a.data(), a.capacity(), a.length());
  };
  for (int i = 0; i < kPieces; ++i) {
    // Piece 24 goes out with the extra byte first and then again unchanged, making 49 calls for 48
    // pieces.
    if (i == kBroken) open(i, sealed[static_cast<std::size_t>(i)], true);
    open(i, sealed[static_cast<std::size_t>(i)]);
  }
  // Walks calls and pieces side by side. Call 24 is the malformed one and leaves piece where it
  // is, so call 25 is compared with piece 24.
  for (int call = 0, piece = 0; call < calls; ++call) {
    Reader r(wait_answer(kOpenChannel + call));
    if (call == kBroken) {
      EXPECT_EQ(crypto_error(std::move(r)), VAULTCORE_CRYPTO_ERROR_BAD_INPUT);
      continue;
    }
    EXPECT_EQ(ok(std::move(r)).bytes(), pieces[static_cast<std::size_t>(piece)]) << "piece " << piece;
    ++piece;
  }
  api().vaultcore_release_handle_stream_opener(opener.address);
  api().vaultcore_release_handle_master_secret(h.address);
}

TEST(Abi, ShutdownStopsPostingAndTheCoreStaysUsable) {
  const vaultcore_shutdown_fn shutdown = api().vaultcore_shutdown_callback();
  shutdown(nullptr);
  // No post function now: the answer is dropped, nothing crashes.
  api().vaultcore_dispatch_async(VAULTCORE_OP_UPDATER_APP_RUN, 8000, api().vaultcore_bytes_new(8), 8, 0);
  // Shutting down a second time, with no post function set in between, has to be harmless as well.
  shutdown(nullptr);
  EXPECT_EQ(answers_on(8000), 0u);
  // Posting has to be switched on again before the next call_async, here and for the tests that
  // follow.
  api().vaultcore_store_post_object(&post);
  EXPECT_EQ(ok(call_async(VAULTCORE_OP_UPDATER_APP_RUN, Args())).remaining(), 0u);
}

// A post function that holds the worker threads: answers on the channels from
// kHeldChannel on wait until the gate opens (and are then dropped).
constexpr std::int64_t kHeldChannel = 9000;
// A mutex apart from g_mutex, so that threads held at the gate do not block post or wait_answer on
// the other channels.
std::mutex g_gate_mutex;
std::condition_variable g_gate_cv;
// Guarded by g_gate_mutex. gone_at_shutdown closes the gate again at its start, because an earlier
// run leaves it open.
bool g_gate_open = false;

bool holding_post(std::int64_t channel, const vaultcore_message *msg) {
  if (channel < kHeldChannel) return post(channel, msg);
  std::unique_lock lock(g_gate_mutex);
  // The predicate is tested before sleeping, so a worker that gets here after the gate was opened
  // passes straight through.
  g_gate_cv.wait(lock, [] { return g_gate_open; });
  return true;
}

// Tells whether an address is live from the action alone: a live handle answers with success
// whatever the verdict on the phrase, a dead one with a panic. The call is synchronous, so it
// works while the workers are held in post.
bool master_secret_is_live(std::uint64_t address) {
  Args a;
  lend_ms(a, address);  // ignored when dead; given back by the call otherwise
  a.text("");
  return call_sync(VAULTCORE_OP_VERIFY_PHRASE, a).action() == VAULTCORE_ACTION_SUCCESS;
}

// Shutting down while a stream's pieces are being sealed one after the other
// ends the stream there: shutdown returns, no piece is answered twice, every
// lent reference is given back, and the core works afterwards.
TEST(Abi, ShutdownEndsAStreamInFlight) {
  const Handle h = generate();
  const Identity id = derive_identity(h.address);
  const Handle sealer = owned(call_async(VAULTCORE_OP_BEGIN_SEAL_STREAM, Args().bytes(id.x25519).bytes(id.mlkem)));
  constexpr std::int64_t kChannel = 13000;
  constexpr int kPieces = 200;
  for (int i = 0; i < kPieces; ++i) {
    Args a;
    // 64 << 10 is 65536 bytes a piece, 12.5 MiB over the 200 pieces, so there is work left when
    // the shutdown comes.
    lend_sealer(a, sealer.address).bytes({}).bytes(Bytes(64 << 10, static_cast<std::uint8_t>(i)));
    api().vaultcore_dispatch_async(VAULTCORE_OP_SEAL_CHUNK, kChannel + i, a.data(), a.capacity(), a.length());
  }
  api().vaultcore_release_handle_stream_sealer(sealer.address);
  // The owner's reference is already gone, so after this returns nothing but a loan that was not
  // given back could keep the sealer alive.
  api().vaultcore_shutdown_callback()(nullptr);
  Args a;
  // Retaining a dead address is ignored, so this probe cannot bring the sealer back.
  lend_sealer(a, sealer.address);
  EXPECT_NE(call_sync(VAULTCORE_OP_NONCE_PREFIX, a).action(), VAULTCORE_ACTION_SUCCESS) << "a piece kept its lent reference";
  // Pieces sealed before the shutdown have one answer and those dropped have none, so both counts
  // are right; two would mean a piece was answered again.
  for (int i = 0; i < kPieces; ++i) EXPECT_LE(answers_on(kChannel + i), 1u);
  api().vaultcore_store_post_object(&post);
  EXPECT_EQ(ok(call_async(VAULTCORE_OP_UPDATER_APP_RUN, Args())).remaining(), 0u);
  api().vaultcore_release_handle_master_secret(h.address);
}

// Holds every worker thread in post, runs `queue` (its calls wait behind the
// held ones), then shuts the core down and polls `gone` until it holds or
// five seconds have passed, while the workers are still held. Posting is
// restored afterwards; returns whether `gone` came true.
bool gone_at_shutdown(const std::function<void()> &queue, const std::function<bool()> &gone) {
  {
    std::lock_guard lock(g_gate_mutex);
    // Closed before the holding post function is installed, so no worker can slip through a gate
    // left open by an earlier run.
    g_gate_open = false;
  }
  api().vaultcore_store_post_object(&holding_post);
  // More held calls than the pool has threads (at most four).
  for (int i = 0; i < 4; ++i)
    api().vaultcore_dispatch_async(VAULTCORE_OP_UPDATER_APP_RUN, kHeldChannel + i, nullptr, 0, 0);
  // Runs once the held calls have been dispatched, so what it dispatches lines up behind them in
  // the queue.
  queue();
  // On a thread of its own, since shutting down may wait for the held workers and this thread is
  // the one that opens the gate; calling it here could block for good.
  std::thread shutdown([] { api().vaultcore_shutdown_callback()(nullptr); });
  bool done = false;
  // Up to 5000 rounds with a pause of a millisecond each, ending as soon as the condition holds.
  for (int i = 0; i < 5000 && !done; ++i) {
    done = gone();
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  {
    std::lock_guard lock(g_gate_mutex);
    // Opened whether or not the polling succeeded, so a failing test still lets the workers go and
    // the join below can finish.
    g_gate_open = true;
  }
  g_gate_cv.notify_all();
  shutdown.join();
  // Restored after the join, so the shutdown cannot clear it again and later tests get their
  // answers.
  api().vaultcore_store_post_object(&post);
  return done;
}

// A call still queued when the core shuts down never runs; the reference lent
// to it is given back, so the owner's own release frees the handle.
TEST(Abi, ShutdownGivesBackTheHandlesOfQueuedCalls) {
  const Handle h = generate();
  const bool dead = gone_at_shutdown(
      [&] {
        Args a;
        // Two references now exist, the owner's and the one lent to the call. Once the owner
        // releases below, the queued call alone keeps the secret alive.
        lend_ms(a, h.address);
        api().vaultcore_dispatch_async(VAULTCORE_OP_DERIVE_IDENTITY, kHeldChannel + 100, a.data(), a.capacity(),
                                       a.length());
        api().vaultcore_release_handle_master_secret(h.address);  // the owner lets go
        EXPECT_TRUE(master_secret_is_live(h.address));            // lent to the queued call
      },
      [&] { return !master_secret_is_live(h.address); });
  // The gate was still closed while polling, so the reference came back from dropping the queued
  // call and not from running it.
  EXPECT_TRUE(dead) << "the dropped call kept its lent reference";
  EXPECT_EQ(ok(call_async(VAULTCORE_OP_UPDATER_APP_RUN, Args())).remaining(), 0u);
}

// The same for a stream's pieces waiting for their turn behind a queued one:
// none runs or is answered, and every lent reference is given back.
TEST(Abi, ShutdownDropsTheStreamPiecesWaitingTheirTurn) {
  const Handle h = generate();
  const Identity id = derive_identity(h.address);
  const Handle sealer = owned(call_async(VAULTCORE_OP_BEGIN_SEAL_STREAM, Args().bytes(id.x25519).bytes(id.mlkem)));
  // Asks for the nonce prefix synchronously, so it needs no free worker. On a live sealer the call
  // returns the reference it was lent, so probing leaves the count as it was.
  const auto sealer_is_live = [&] {
    Args a;
    lend_sealer(a, sealer.address);
    return call_sync(VAULTCORE_OP_NONCE_PREFIX, a).action() == VAULTCORE_ACTION_SUCCESS;
  };
  constexpr std::int64_t kPieceChannel = kHeldChannel + 200;
  constexpr int kPieces = 6;
  const bool dead = gone_at_shutdown(
      [&] {
        // Six pieces of one stream, each with its own loan; the sealer dies only when all six have
        // been given back.
        for (int i = 0; i < kPieces; ++i) {
          Args a;
          lend_sealer(a, sealer.address).bytes({}).bytes(Bytes(100, static_cast<std::uint8_t>(i)));
          api().vaultcore_dispatch_async(VAULTCORE_OP_SEAL_CHUNK, kPieceChannel + i, a.data(), a.capacity(),
                                         a.length());
        }
        api().vaultcore_release_handle_stream_sealer(sealer.address);
        // Shows that the loans do keep the sealer alive before the shutdown; without this, the
        // check for its end could pass for the wrong reason.
        EXPECT_TRUE(sealer_is_live());
      },
      [&] { return !sealer_is_live(); });
  EXPECT_TRUE(dead) << "a dropped piece kept its lent reference";
  for (int i = 0; i < kPieces; ++i) EXPECT_EQ(answers_on(kPieceChannel + i), 0u);
  api().vaultcore_release_handle_master_secret(h.address);
  // A last ordinary call, showing that the core starts working again after the shutdown.
  EXPECT_EQ(ok(call_async(VAULTCORE_OP_UPDATER_APP_RUN, Args())).remaining(), 0u);
}

}  // namespace
