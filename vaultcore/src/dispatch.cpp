/*
 * Runs one numbered operation on a block of arguments and turns whatever happens into a single
 * answer. run looks the number up in a table, lets the handler read its arguments through an
 * ArgReader and write its result through an AnswerWriter, and maps what the handler throws to the
 * error form declared in its table row, or else to a panic answer. Handlers read their arguments
 * in a fixed order and call end before they start the real work. reject and abandon serve calls
 * whose handler never runs, and give back the handle lent with them.
 */
#include "dispatch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "at_rest.h"
#include "envelope.h"
#include "errors.h"
#include "identity.h"
#include "item.h"
#include "master_secret.h"
#include "mlkem.h"
#include "phrase.h"
#include "primitives.h"
#include "self_test.h"
#include "slip39.h"
#include "stream.h"
#include "updater.h"
#include "vaultcore/vaultcore.h"
#include "wire.h"
#include "wrap.h"

namespace vc::dispatch {
namespace {

using wire::AnswerWriter;
using wire::ArgReader;

// Approximate footprints reported with owned handles (guarded pages, keys).
constexpr std::int32_t kMasterSecretWeight = 16384;
constexpr std::int32_t kSealerWeight = 2048;
constexpr std::int32_t kOpenerWeight = 256;

// Several primitives below take bare pointers and so cannot check a length themselves; a handler
// must do it here before passing data() on, or they would read past the argument.
void expect_size(ByteView v, std::size_t n, const char *what) {
  if (v.size() != n) fail_bad_input(what);
}

// ---- MasterSecretHandle ---------------------------------------------------

void derive_identity(ArgReader &r, AnswerWriter &w) {
  // A lent handle has to be the first argument: release_lent here and ordered_stream in abi.cpp
  // take its address from the first eight bytes without running the handler.
  auto h = r.handle<MasterSecret>();
  r.end();
  const identity::Identity id = identity::derive(*h);
  w.bytes(id.ed25519_pk);
  w.bytes(id.x25519_pk);
  w.bytes(id.mlkem_pk);
  // Just public keys were written, so the answer need not be wiped when it is freed. A handler
  // whose answer holds a secret must leave this call out, as derive_secret_keys does.
  w.mark_public();
}

void sign_challenge(ArgReader &r, AnswerWriter &w) {
  auto h = r.handle<MasterSecret>();
  const ByteView challenge = r.bytes();
  r.end();
  w.bytes(identity::sign(*h, challenge));
  w.mark_public();
}

void verify_phrase(ArgReader &r, AnswerWriter &w) {
  auto h = r.handle<MasterSecret>();
  const std::string_view phrase = r.text();
  r.end();
  // The table declares no error form for this call, so a failure thrown here reaches the client as
  // a panic, not as a crypto error code.
  w.boolean(phrase::verify(*h, phrase));
}

void wrap_at_rest(ArgReader &r, AnswerWriter &w) {
  auto h = r.handle<MasterSecret>();
  const ByteView passphrase = as_bytes(r.text());
  r.end();
  // No cost is given, so wrap takes its default and records it in the header; unwrap_at_rest needs
  // no cost argument for that reason.
  w.bytes(at_rest::wrap(h->payload(), passphrase));
}

void derive_secret_keys(ArgReader &r, AnswerWriter &w) {
  auto h = r.handle<MasterSecret>();
  r.end();
  const identity::SecretKeys k = identity::secret_keys(*h);
  // Both values are secret, so the answer is not marked public.
  w.bytes(k.x25519_sk);
  w.bytes(k.mlkem_seed);
}

// ---- StreamItemOpener / StreamItemSealer ----------------------------------

// A piece is opened in place: its plaintext overwrites its ciphertext in the
// argument buffer and is answered from there (the buffer is wiped when freed).
void open_piece(ArgReader &r, AnswerWriter &w, bool final) {
  auto opener = r.handle<stream::Opener>();
  const ByteView aad = r.bytes();
  const MutableByteView sealed = r.mutable_bytes();
  r.end();
  // A piece shorter than the overhead would make the subtraction below wrap round to a huge size,
  // so it goes to the overload that takes no output view.
  if (sealed.size() < stream::kPieceOverhead) {
    opener->open(aad, sealed, final);  // fails, and marks the stream failed
    return;
  }
  // The plaintext starts where the ciphertext did and is shorter by the overhead: with 16 bytes of
  // it, a sealed piece of 1040 bytes leaves 1024.
  const MutableByteView plain = sealed.first(sealed.size() - stream::kPieceOverhead);
  opener->open(aad, sealed, plain, final);
  // The answer is now a view into the argument buffer, which must therefore outlive its delivery;
  // `true` says the buffer holds a secret and has to be wiped.
  w.in_args(plain, true);
}
// The two operations differ in the flag alone, which is passed to the opener with the piece.
void open_chunk(ArgReader &r, AnswerWriter &w) { open_piece(r, w, false); }
void open_final(ArgReader &r, AnswerWriter &w) { open_piece(r, w, true); }

// The client needs this prefix and the wrapped key again to open the stream: begin_open_stream
// takes both as arguments.
void nonce_prefix(ArgReader &r, AnswerWriter &w) {
  auto sealer = r.handle<stream::Sealer>();
  r.end();
  w.bytes(sealer->nonce_prefix());
  w.mark_public();
}

// A piece is sealed in place: its ciphertext overwrites its plaintext in the
// argument buffer, the tag goes into the 16 bytes after it (the buffer's
// spare capacity or slack), and the buffer, holding no plaintext any more,
// is answered from and freed without wiping. If sealing fails, nothing was
// written and the buffer is wiped as usual.
void seal_piece(ArgReader &r, AnswerWriter &w, bool final) {
  auto sealer = r.handle<stream::Sealer>();
  const ByteView aad = r.bytes();
  const MutableByteView piece = r.mutable_bytes();
  r.end();
  // The room counts from the start of the piece, so a piece of 1000 bytes needs 1016 with a
  // 16-byte tag. The piece is the last argument, so the tag overwrites no other one; a handler
  // change that reads something after it would break this. The exception ends as a panic answer in
  // run.
  if (r.room_from(piece.data()) < piece.size() + stream::kPieceOverhead)
    throw std::logic_error("argument buffer without room for a tag");
  // Input and output start at the same address and overlap fully, so the sealer has to support
  // sealing in place.
  const MutableByteView sealed(piece.data(), piece.size() + stream::kPieceOverhead);
  sealer->seal(aad, piece, sealed, final);
  w.in_args(sealed, false);
}
void seal_chunk(ArgReader &r, AnswerWriter &w) { seal_piece(r, w, false); }
void seal_final(ArgReader &r, AnswerWriter &w) { seal_piece(r, w, true); }

void wrapped_key(ArgReader &r, AnswerWriter &w) {
  auto sealer = r.handle<stream::Sealer>();
  r.end();
  w.bytes(sealer->wrapped_key());
  w.mark_public();
}

// ---- free operations ---------------------------------------------------------

void aead_open(ArgReader &r, AnswerWriter &w) {
  // Each read is an initializer of its own in one declaration, and C++ runs those from left to
  // right. Moved into the argument list of a call, the reads would have no fixed order and the
  // fields could be swapped.
  const ByteView key = r.bytes(), aad = r.bytes(), sealed = r.bytes();
  r.end();
  w.bytes(aead::open(key, aad, sealed));
}

void aead_seal(ArgReader &r, AnswerWriter &w) {
  const ByteView key = r.bytes(), aad = r.bytes(), plaintext = r.bytes();
  r.end();
  w.bytes(aead::seal(key, aad, plaintext));
  w.mark_public();
}

void apply_updates_and_restart(ArgReader &r, AnswerWriter &) {
  const std::string_view feed = r.text();
  r.end();
  // The table gives this operation the text error form, which lets that text reach the client as
  // an error instead of a panic.
  updater::apply_updates_and_restart(feed);  // always raises its error text
}

void argon2_id(ArgReader &r, AnswerWriter &w) {
  const ByteView passphrase = r.bytes(), salt = r.bytes();
  r.end();
  Bytes key(aead::kKeyBytes);
  // The cost is a constant and not an argument: changing it would give clients another key for the
  // same passphrase and salt.
  argon2id::derive(key, passphrase, salt, argon2id::kCostV1);
  w.bytes(key);
}

void begin_open_stream(ArgReader &r, AnswerWriter &w) {
  const ByteView x25519_sk = r.bytes(), mlkem_seed = r.bytes(), wrapped = r.bytes(),
                 prefix = r.bytes();
  r.end();
  // The client becomes the owner of the new handle. The table row must name the same kind as its
  // owned result, because abi.cpp relies on it to release the handle when the answer cannot be
  // delivered.
  w.owned_handle(std::make_shared<stream::Opener>(x25519_sk, mlkem_seed, wrapped, prefix),
                 kOpenerWeight);
}

void begin_seal_stream(ArgReader &r, AnswerWriter &w) {
  const ByteView x25519_pk = r.bytes(), mlkem_pk = r.bytes();
  r.end();
  w.owned_handle(std::make_shared<stream::Sealer>(x25519_pk, mlkem_pk), kSealerWeight);
}

void check_for_updates(ArgReader &r, AnswerWriter &w) {
  const std::string_view feed = r.text();
  r.end();
  const updater::Status s = updater::check_for_updates(feed);
  w.i32(static_cast<std::int32_t>(s.outcome));
  // The flag tells the reader whether a text follows: 1 and then the version, or 0 and nothing
  // more.
  w.boolean(s.version.has_value());
  if (s.version) w.text(*s.version);
}

void envelope_parse(ArgReader &r, AnswerWriter &w) {
  const ByteView e = r.bytes();
  r.end();
  const envelope::Parts p = envelope::parse(e);
  w.u8(p.version);
  w.u8(p.algorithm);
  w.bytes(p.aad);
  w.bytes(p.body);
}

void envelope_serialize(ArgReader &r, AnswerWriter &w) {
  // The client chooses the algorithm byte but not the version, though envelope_parse reports both.
  const std::uint8_t algorithm = r.u8();
  const ByteView aad = r.bytes(), body = r.bytes();
  r.end();
  w.bytes(envelope::serialize(algorithm, aad, body));
}

void generate_master_secret(ArgReader &r, AnswerWriter &w) {
  r.end();
  w.owned_handle(MasterSecret::generate(), kMasterSecretWeight);
}

void init_app(ArgReader &r, AnswerWriter &) {
  r.end();
  // run has already called this before the handler, as it does for each operation it carries out,
  // so the call must tolerate being repeated, and other operations do not depend on initApp having
  // come first.
  crypto_init();
  self_test::run();  // throws (a panic) when a primitive misbehaves
}

void kem_decapsulate(ArgReader &r, AnswerWriter &w) {
  const ByteView seed = r.bytes(), ct = r.bytes();
  r.end();
  expect_size(seed, mlkem1024::kSeedBytes, "ML-KEM seed must be 64 bytes");
  expect_size(ct, mlkem1024::kCiphertextBytes, "ML-KEM ciphertext must be 1568 bytes");
  Wiped<std::array<std::uint8_t, mlkem1024::kSharedSecretBytes>> ss;
  // ML-KEM does not report a ciphertext that was altered or made for another key: it yields an
  // unrelated secret. The client learns of it when something sealed under the right secret fails
  // to open.
  mlkem1024::decapsulate_with_seed(seed.data(), ct.data(), ss.value.data());
  w.bytes(ss.value);
}

void kem_encapsulate(ArgReader &r, AnswerWriter &w) {
  const ByteView pk = r.bytes();
  r.end();
  expect_size(pk, mlkem1024::kPublicKeyBytes, "ML-KEM public key must be 1568 bytes");
  Bytes ct(mlkem1024::kCiphertextBytes), ss(mlkem1024::kSharedSecretBytes);
  mlkem1024::encapsulate(pk.data(), ct.data(), ss.data());
  w.bytes(ct);
  // The ciphertext may be sent openly, but the shared secret beside it may not, so this answer is
  // not marked public.
  w.bytes(ss);
}

void kem_public_key_from_seed(ArgReader &r, AnswerWriter &w) {
  const ByteView seed = r.bytes();
  r.end();
  expect_size(seed, mlkem1024::kSeedBytes, "ML-KEM seed must be 64 bytes");
  Bytes pk(mlkem1024::kPublicKeyBytes);
  mlkem1024::public_key_from_seed(seed.data(), pk.data());
  w.bytes(pk);
  w.mark_public();
}

void master_recovery_phrase(ArgReader &r, AnswerWriter &w) {
  auto h = r.handle<MasterSecret>();
  const ByteView passphrase = as_bytes(r.text());
  r.end();
  const SecretString p = phrase::recovery_phrase(*h, passphrase);
  // The phrase can restore the master secret (restore_from_phrase), so the answer is left to be
  // treated as secret.
  w.text(p.view());
}

void open_item(ArgReader &r, AnswerWriter &w) {
  const ByteView x25519_sk = r.bytes(), mlkem_sk = r.bytes(), wrapped = r.bytes(), aad = r.bytes(),
                 ciphertext = r.bytes();
  r.end();
  w.bytes(item::open(x25519_sk, mlkem_sk, wrapped, aad, ciphertext));
}

void restore_from_phrase(ArgReader &r, AnswerWriter &w) {
  const std::string_view p = r.text();
  const ByteView passphrase = as_bytes(r.text());
  r.end();
  w.owned_handle(phrase::restore(p, passphrase), kMasterSecretWeight);
}

void seal_item(ArgReader &r, AnswerWriter &w) {
  const ByteView x25519_pk = r.bytes(), mlkem_pk = r.bytes(), aad = r.bytes(), plaintext = r.bytes();
  r.end();
  const item::SealedItem s = item::seal(x25519_pk, mlkem_pk, aad, plaintext);
  // One action byte, two four-byte lengths and the two byte strings: a wrapped key of 100 bytes
  // and a ciphertext of 1000 need 1109. Reserving this at once spares the buffer from growing, and
  // copying a large ciphertext, on the way.
  w.reserve(1 + 8 + s.wrapped_key.size() + s.ciphertext.size());
  w.bytes(s.wrapped_key);
  w.bytes(s.ciphertext);
  w.mark_public();
}

void slip39_wordlist(ArgReader &r, AnswerWriter &w) {
  r.end();
  const auto words = slip39::wordlist();
  // The count goes first so that the reader knows how many texts follow.
  w.i32(static_cast<std::int32_t>(words.size()));
  for (std::string_view word : words) w.text(word);
  w.mark_public();
}

void unwrap(ArgReader &r, AnswerWriter &w) {
  const ByteView x25519_sk = r.bytes(), mlkem_seed = r.bytes(), wrapped = r.bytes();
  r.end();
  // The purpose must stay the same as in wrap_to_recipient, whose output this operation opens.
  w.bytes(wrap::unwrap_key(x25519_sk, mlkem_seed, wrapped, wrap::Purpose::key));
}

void unwrap_at_rest(ArgReader &r, AnswerWriter &w) {
  const ByteView wrapped = r.bytes();
  const ByteView passphrase = as_bytes(r.text());
  r.end();
  // The counterpart of wrap_at_rest, which wrapped the payload of a master secret. A wrong
  // passphrase throws here, before any handle exists that would need releasing.
  const Bytes payload = at_rest::unwrap(wrapped, passphrase);
  w.owned_handle(MasterSecret::from_payload(payload), kMasterSecretWeight);
}

void updater_app_run(ArgReader &r, AnswerWriter &) { r.end(); }

void wrap_to_recipient(ArgReader &r, AnswerWriter &w) {
  const ByteView x25519_pk = r.bytes(), mlkem_pk = r.bytes(), key = r.bytes();
  r.end();
  expect_size(key, 32, "wrapped key must be 32 bytes");
  w.bytes(wrap::wrap_key(x25519_pk, mlkem_pk, key, wrap::Purpose::key));
  w.mark_public();
}

void x25519_public_key_from_seed(ArgReader &r, AnswerWriter &w) {
  const ByteView sk = r.bytes();
  r.end();
  expect_size(sk, x25519::kKeyBytes, "X25519 secret key must be 32 bytes");
  std::array<std::uint8_t, 32> pk;
  x25519::public_key(sk.data(), pk.data());
  w.bytes(pk);
  w.mark_public();
}

// ---- the table -----------------------------------------------------------------

using Handler = void (*)(ArgReader &, AnswerWriter &);
// One row of the table: `info` is what find shows to abi.cpp, while `handler` is reached through
// run alone.
struct Entry {
  OpInfo info;
  Handler handler;
};

constexpr auto kAsync = Mode::async;
constexpr auto kSync = Mode::sync;
constexpr auto kCrypto = ErrorType::crypto;
constexpr auto kNone = ErrorType::none;
constexpr auto kText = ErrorType::text;
constexpr std::optional<HandleKind> kNoHandle;
// kMs and kLentMs have the same value; the two names show in a row whether the master secret is
// handed over in the answer or lent with the call.
constexpr std::optional<HandleKind> kMs = HandleKind::masterSecret;
constexpr std::optional<HandleKind> kLentMs = HandleKind::masterSecret;
constexpr std::optional<HandleKind> kLentSealer = HandleKind::streamSealer;
constexpr std::optional<HandleKind> kLentOpener = HandleKind::streamOpener;

// After number and name, a row gives the dispatch mode, the error form, the kind of handle lent as
// first argument and the kind handed over in the answer. The lent kind must match the type the
// handler reads, since release_lent goes by it when the handler never runs. Mode matters for
// streams too: abi.cpp keeps order among a stream's async calls, so sync ones such as noncePrefix
// do not wait behind queued pieces.
const Entry kOps[] = {
    {{VAULTCORE_OP_DERIVE_IDENTITY, "deriveIdentity", kAsync, kCrypto, kLentMs, kNoHandle}, derive_identity},
    {{VAULTCORE_OP_SIGN_CHALLENGE, "signChallenge", kAsync, kCrypto, kLentMs, kNoHandle}, sign_challenge},
    {{VAULTCORE_OP_VERIFY_PHRASE, "verifyPhrase", kSync, kNone, kLentMs, kNoHandle}, verify_phrase},
    {{VAULTCORE_OP_WRAP_AT_REST, "wrapAtRest", kAsync, kCrypto, kLentMs, kNoHandle}, wrap_at_rest},
    {{VAULTCORE_OP_DERIVE_SECRET_KEYS, "deriveSecretKeys", kAsync, kCrypto, kLentMs, kNoHandle},
     derive_secret_keys},
    {{VAULTCORE_OP_OPEN_CHUNK, "openChunk", kAsync, kCrypto, kLentOpener, kNoHandle}, open_chunk},
    {{VAULTCORE_OP_OPEN_FINAL, "openFinal", kAsync, kCrypto, kLentOpener, kNoHandle}, open_final},
    {{VAULTCORE_OP_NONCE_PREFIX, "noncePrefix", kSync, kNone, kLentSealer, kNoHandle}, nonce_prefix},
    {{VAULTCORE_OP_SEAL_CHUNK, "sealChunk", kAsync, kCrypto, kLentSealer, kNoHandle}, seal_chunk},
    {{VAULTCORE_OP_SEAL_FINAL, "sealFinal", kAsync, kCrypto, kLentSealer, kNoHandle}, seal_final},
    {{VAULTCORE_OP_WRAPPED_KEY, "wrappedKey", kSync, kNone, kLentSealer, kNoHandle}, wrapped_key},
    {{VAULTCORE_OP_AEAD_OPEN, "aeadOpen", kAsync, kCrypto, kNoHandle, kNoHandle}, aead_open},
    {{VAULTCORE_OP_AEAD_SEAL, "aeadSeal", kAsync, kCrypto, kNoHandle, kNoHandle}, aead_seal},
    {{VAULTCORE_OP_APPLY_UPDATES_AND_RESTART, "applyUpdatesAndRestart", kAsync, kText, kNoHandle, kNoHandle},
     apply_updates_and_restart},
    {{VAULTCORE_OP_ARGON2ID, "argon2Id", kAsync, kCrypto, kNoHandle, kNoHandle}, argon2_id},
    {{VAULTCORE_OP_BEGIN_OPEN_STREAM, "beginOpenStream", kAsync, kCrypto, kNoHandle,
      HandleKind::streamOpener},
     begin_open_stream},
    {{VAULTCORE_OP_BEGIN_SEAL_STREAM, "beginSealStream", kAsync, kCrypto, kNoHandle,
      HandleKind::streamSealer},
     begin_seal_stream},
    {{VAULTCORE_OP_CHECK_FOR_UPDATES, "checkForUpdates", kAsync, kText, kNoHandle, kNoHandle},
     check_for_updates},
    {{VAULTCORE_OP_ENVELOPE_PARSE, "envelopeParse", kAsync, kCrypto, kNoHandle, kNoHandle}, envelope_parse},
    {{VAULTCORE_OP_ENVELOPE_SERIALIZE, "envelopeSerialize", kAsync, kCrypto, kNoHandle, kNoHandle},
     envelope_serialize},
    {{VAULTCORE_OP_GENERATE_MASTER_SECRET, "generateMasterSecret", kAsync, kNone, kNoHandle, kMs},
     generate_master_secret},
    {{VAULTCORE_OP_INIT_APP, "initApp", kAsync, kNone, kNoHandle, kNoHandle}, init_app},
    {{VAULTCORE_OP_KEM_DECAPSULATE, "kemDecapsulate", kAsync, kCrypto, kNoHandle, kNoHandle}, kem_decapsulate},
    {{VAULTCORE_OP_KEM_ENCAPSULATE, "kemEncapsulate", kAsync, kCrypto, kNoHandle, kNoHandle}, kem_encapsulate},
    {{VAULTCORE_OP_KEM_PUBLIC_KEY_FROM_SEED, "kemPublicKeyFromSeed", kAsync, kCrypto, kNoHandle, kNoHandle},
     kem_public_key_from_seed},
    {{VAULTCORE_OP_MASTER_RECOVERY_PHRASE, "masterRecoveryPhrase", kAsync, kCrypto, kLentMs, kNoHandle},
     master_recovery_phrase},
    {{VAULTCORE_OP_OPEN_ITEM, "openItem", kAsync, kCrypto, kNoHandle, kNoHandle}, open_item},
    {{VAULTCORE_OP_RESTORE_FROM_PHRASE, "restoreFromPhrase", kAsync, kCrypto, kNoHandle, kMs},
     restore_from_phrase},
    {{VAULTCORE_OP_SEAL_ITEM, "sealItem", kAsync, kCrypto, kNoHandle, kNoHandle}, seal_item},
    {{VAULTCORE_OP_SLIP39_WORDLIST, "slip39Wordlist", kSync, kNone, kNoHandle, kNoHandle}, slip39_wordlist},
    {{VAULTCORE_OP_UNWRAP, "unwrap", kAsync, kCrypto, kNoHandle, kNoHandle}, unwrap},
    {{VAULTCORE_OP_UNWRAP_AT_REST, "unwrapAtRest", kAsync, kCrypto, kNoHandle, kMs}, unwrap_at_rest},
    {{VAULTCORE_OP_UPDATER_APP_RUN, "updaterAppRun", kAsync, kNone, kNoHandle, kNoHandle}, updater_app_run},
    {{VAULTCORE_OP_WRAP_TO_RECIPIENT, "wrapToRecipient", kAsync, kCrypto, kNoHandle, kNoHandle},
     wrap_to_recipient},
    {{VAULTCORE_OP_X25519_PUBLIC_KEY_FROM_SEED, "x25519PublicKeyFromSeed", kAsync, kCrypto, kNoHandle,
      kNoHandle},
     x25519_public_key_from_seed},
};

// Returns null for an unknown number, which run, reject, abandon and find each have to cope with.
// Were a number listed twice, the first row would win.
const Entry *find_entry(std::int32_t op) noexcept {
  for (const Entry &e : kOps)
    if (e.info.number == op) return &e;
  return nullptr;
}

// Builds an action byte, the length in four bytes with the lowest first, and the text without a
// terminator. A message of 300 bytes gets the length bytes 44, 1, 0, 0, as 300 is 256 + 44.
// Building it takes memory and may throw, so the noexcept callers wrap it in a try block.
Answer text_answer(std::uint8_t action, std::string_view message) {
  wire::OutBuffer out;
  const std::uint8_t head[1] = {action};
  out.append(head);
  const auto n = static_cast<std::uint32_t>(message.size());
  const std::uint8_t len[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                               static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
  out.append(len);
  out.append(as_bytes(message));
  return Answer(std::move(out));
}

Answer panic_answer(std::string_view message) { return text_answer(VAULTCORE_ACTION_PANIC, message); }

// The answer is always five bytes: the action and the code, lowest byte first. The message of the
// failure is not sent, so the client has the code alone to go by.
Answer crypto_error_answer(CryptoError code) {
  const auto v = static_cast<std::uint32_t>(code);
  const std::uint8_t bytes[5] = {VAULTCORE_ACTION_ERROR, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  wire::OutBuffer out;
  out.append(bytes);
  return Answer(std::move(out));
}

Answer text_error_answer(std::string_view message) { return text_answer(VAULTCORE_ACTION_ERROR, message); }

// Gives back the reference a client lent for a call whose handler never ran.
void release_lent(const Entry *e, ByteView readable) noexcept {
  // Nothing is released for an unknown operation, one that borrows no handle, or arguments too
  // short to hold an address.
  if (!e || !e->info.lent || readable.size() < 8) return;
  std::uint64_t address = 0;
  // The lowest byte comes first: the bytes 5, 1 and six zeros give 5 + 256 = 261.
  for (int i = 0; i < 8; ++i) address |= static_cast<std::uint64_t>(readable[i]) << (8 * i);
  HandleTable::instance().release(address, *e->info.lent);
}

// For the number 999, which has no row, the label would be "operation 999".
std::string op_label(std::int32_t op, const Entry *e) {
  return e ? std::string(e->info.name) : "operation " + std::to_string(op);
}

}  // namespace

// The pointer leads into the static table, so callers may keep it and must not free it.
const OpInfo *find(std::int32_t op) noexcept {
  const Entry *e = find_entry(op);
  return e ? &e->info : nullptr;
}

wire::OutBuffer Answer::take() {
  // The test is on the pointer, not the size: an empty piece opened in place gives a view of size
  // 0 that still points into the argument buffer. An answer of its own is moved out, so take is
  // meant to be called once.
  if (!in_args_.data()) return std::move(own_);
  wire::OutBuffer copy;
  // The sync dispatcher frees the argument buffer right after this, so a view into it would
  // dangle; hence the copy, which may throw when memory runs out.
  copy.append(in_args_);
  return copy;
}

// `buffer` is the whole argument buffer with its slack, and `length` the part that holds
// arguments; it must not exceed the buffer, which OwnedArgs checks before. Nothing is thrown to
// the caller: when even an error message cannot be built, the result is an empty Answer, which
// abi.cpp replaces with out_of_memory_answer.
Answer run(std::int32_t op, MutableByteView buffer, std::size_t length, Mode mode) noexcept {
  const Entry *e = find_entry(op);
  try {
    if (!e) return panic_answer("vaultcore: unknown operation " + std::to_string(op));
    if (e->info.mode != mode) {
      // The handler will not run and take over the lent handle, so it is released here. A
      // wrappedKey sent to the async dispatcher, for example, ends here and is told that it must
      // be dispatched synchronously.
      release_lent(e, buffer.first(length));
      return panic_answer("vaultcore: " + op_label(op, e) + " must be dispatched " +
                          (e->info.mode == Mode::sync ? "synchronously" : "asynchronously"));
    }
    crypto_init();
    ArgReader reader(buffer, length);
    AnswerWriter writer;
    e->handler(reader, writer);
    // An answer written in place is passed on as a view, together with the note whether the buffer
    // needs wiping; otherwise the writer's own buffer is moved out.
    if (writer.in_args().data()) return Answer(writer.in_args(), writer.args_secret());
    return Answer(writer.take());
  } catch (const CryptoFailure &f) {
    // Building the answer can itself run out of memory. An exception leaving this noexcept
    // function would end the process, so each handler has an inner try that falls back to the
    // empty Answer.
    try {
      // The declared form decides: the same failure becomes a bare code for signChallenge, but a
      // panic with its text for verifyPhrase, which declares none.
      if (e && e->info.error == ErrorType::crypto) return crypto_error_answer(f.code());
      return panic_answer("vaultcore: " + op_label(op, e) + ": " + f.what());
    } catch (...) {
      return {};
    }
  } catch (const TextFailure &f) {
    try {
      if (e && e->info.error == ErrorType::text) return text_error_answer(f.what());
      return panic_answer("vaultcore: " + op_label(op, e) + ": " + f.what());
    } catch (...) {
      return {};
    }
  } catch (const std::exception &x) {
    try {
      // No operation declares these as its error, so running out of memory in a handler, or the
      // missing room for a tag in seal_piece, is always reported as a panic.
      return panic_answer("vaultcore: " + op_label(op, e) + " failed: " + x.what());
    } catch (...) {
      return {};
    }
  } catch (...) {
    try {
      return panic_answer("vaultcore: " + op_label(op, e) + " failed");
    } catch (...) {
      return {};
    }
  }
}

Bytes run(std::int32_t op, ByteView args, Mode mode) {
  // Works on a copy with the same slack a client's buffer has, because handlers may overwrite
  // their arguments and write a tag past them; the caller's bytes stay as they were.
  Bytes buffer(args.size() + wire::kArgSlack);
  std::copy(args.begin(), args.end(), buffer.begin());
  const Answer a = run(op, buffer, args.size(), mode);
  // The answer may lie in `buffer`, which goes when this function returns, so it is copied out
  // first. An empty Answer comes back as empty bytes here, without the out-of-memory text.
  return to_bytes(a.bytes());
}

// Answers a call whose argument buffer had a problem. The lent handle is released as far as its
// address can be read. The client sees `why` just for operations without the crypto error form;
// the others get the badInput code.
Answer reject(std::int32_t op, const char *why, ByteView readable) noexcept {
  const Entry *e = find_entry(op);
  release_lent(e, readable);
  try {
    if (e && e->info.error == ErrorType::crypto) return crypto_error_answer(CryptoError::badInput);
    return panic_answer("vaultcore: " + op_label(op, e) + ": " + why);
  } catch (...) {
    return {};
  }
}

// Gives back the lent handle and makes no answer; a caller that still owes the client one has to
// deliver it itself.
void abandon(std::int32_t op, ByteView readable) noexcept { release_lent(find_entry(op), readable); }

ByteView out_of_memory_answer() noexcept {
  // Laid out like text_answer, but constant, so it can be given when no memory is left. 13 is the
  // length of the text and has to change with it; the whole answer is 1 + 4 + 13 = 18 bytes.
  static constexpr std::uint8_t kAnswer[] = {VAULTCORE_ACTION_PANIC, 13, 0, 0, 0, 'o', 'u', 't',
                                             ' ', 'o', 'f', ' ', 'm', 'e', 'm', 'o', 'r', 'y'};
  return ByteView(kAnswer, sizeof kAnswer);
}

}  // namespace vc::dispatch
