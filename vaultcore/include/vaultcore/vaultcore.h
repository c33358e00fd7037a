/*
 * vaultcore.h — the C ABI of Testavia's native crypto core, libvaultcore.
 *
 * This header is the single description that a client (the app's bindings,
 * or any other program) needs to drive the core. Formats of the sealed data
 * themselves are in vaultcore/FORMATS.md; a client never parses them.
 *
 * ======================================================================
 * 1. Calling model
 * ======================================================================
 *
 * Load the library, then, once per process:
 *   - check vaultcore_interface_hash() == VAULTCORE_INTERFACE_HASH;
 *   - vaultcore_store_post_object(post): the function with which the core
 *     answers asynchronous calls;
 *   - vaultcore_init_runtime_api(anything): accepted and ignored;
 *   - obtain vaultcore_shutdown_callback() and call it once at shutdown;
 *   - dispatch operation 25 (initApp) and wait for its answer.
 *
 * Every operation is one call identified by its number (section 4):
 *   1. buf = vaultcore_bytes_new(8): an argument buffer in the core's memory;
 *   2. write the arguments into it in order (section 2); before a write of n
 *      bytes, if length + n >= capacity, grow it with
 *      vaultcore_bytes_resize(buf, capacity, max(length + n, 2 * capacity));
 *   3. dispatch it ONCE with its capacity and written length:
 *        - asynchronous operations: vaultcore_dispatch_async(op, channel, ...)
 *          returns at once; later, from one of the core's threads, the core
 *          calls post(channel, &message) exactly once with the answer bytes;
 *        - synchronous operations (3, 8, 11, 33): vaultcore_dispatch_sync(op,
 *          ...) returns the answer; read it, then ALWAYS give it back with
 *          vaultcore_free_sync_result(answer), error answers included.
 *      From the dispatch on, the buffer belongs to the core, which frees it on
 *      every path; the client never frees it and never touches it again.
 *   An operation dispatched through the wrong one of the two dispatchers is
 *   answered with a panic (and its buffer is freed).
 *
 * No C++ exception ever crosses the boundary; no malformed argument buffer
 * (short buffer, length past the end, trailing bytes, a dead handle address,
 * wrong key sizes) crashes the core: it is answered with CryptoError.badInput
 * for operations whose error type is CryptoError, with a panic otherwise.
 *
 * ======================================================================
 * 2. Argument encoding (all integers little-endian, nothing between items)
 * ======================================================================
 *
 *   byte string   i32 length n (0 <= n), then n bytes
 *   text          its UTF-8 bytes as a byte string
 *   u8            one byte
 *   handle        u64 address of a live handle of the operation's type. The
 *                 client first raises the handle's count with the type's
 *                 retain export; the core drops that reference when the call
 *                 is done (also on every failure path after the address was
 *                 read).
 *   An operation's buffer holds exactly its arguments: missing or extra
 *   bytes are malformed input.
 *
 * ======================================================================
 * 3. Answer encoding
 * ======================================================================
 *
 * An answer is one action byte followed by its payload:
 *   0  success   the result, encoded by its type (below)
 *   1  error     the operation's error type: CryptoError as an i32 index
 *                (0 badInput, 1 authFailed); for operations 14 and 19 a text.
 *                Operations without an error type never answer action 1.
 *   2  (never sent by this core: no operation streams)
 *   3  panic     a text: the core's message (internal failure, unknown
 *                operation, malformed input of an operation without
 *                CryptoError)
 *
 * Result encodings:
 *   nothing         no bytes
 *   byte string     i32 length n, then n bytes
 *   text            UTF-8 bytes as a byte string
 *   boolean         one byte, 0 false, 1 true
 *   u8              one byte
 *   enumeration     i32 index
 *   optional value  boolean; when true the value follows
 *   list of texts   i32 count, then that many texts
 *   record          its fields in order, nothing around them
 *   owned handle    u64 address, then i32 external size (an approximate
 *                   footprint in bytes, a weight for the client's garbage
 *                   collector). The client owns one reference and gives it
 *                   back with the type's release export.
 *
 * Records:
 *   SealedItem      wrapped item key (bytes); ciphertext (bytes)
 *   Identity        Ed25519 public key (bytes, 32); X25519 public key (bytes,
 *                   32); ML-KEM-1024 public key (bytes, 1568)
 *   SecretKeys      X25519 secret key (bytes, 32); ML-KEM-1024 seed d ‖ z
 *                   (bytes, 64) — the keys matching Identity
 *   Encapsulation   KEM ciphertext (bytes, 1568); shared secret (bytes, 32)
 *   EnvelopeParts   version (u8); algorithm (u8); aad (bytes); body (bytes)
 *   UpdateStatus    outcome (enumeration UpdateOutcome); version (optional
 *                   text)
 * Enumerations:
 *   CryptoError     badInput (0), authFailed (1)
 *   UpdateOutcome   updateAvailable (0), upToDate (1), feedEmpty (2),
 *                   notSupported (3)
 *
 * ======================================================================
 * 4. Operations (number: name — arguments → result; mode; error type)
 * ======================================================================
 *
 * Handle methods (the handle is always the first argument):
 *  1 deriveIdentity   MasterSecret → Identity; async; CryptoError
 *  2 signChallenge    MasterSecret, challenge (bytes) → Ed25519 signature
 *                     (bytes, 64) of exactly those bytes; async; CryptoError
 *  3 verifyPhrase     MasterSecret, phrase (text) → boolean: true exactly
 *                     when the words (split at white space, ASCII case
 *                     ignored) are the handle's phrase; sync; none
 *  4 wrapAtRest       MasterSecret, passphrase (text) → wrapped master secret
 *                     (bytes, 100); Argon2id 3 passes over 64 MiB; async;
 *                     CryptoError
 *  5 deriveSecretKeys MasterSecret → SecretKeys (the X25519 secret key and
 *                     ML-KEM seed of deriveIdentity's keys, for opening what
 *                     was sealed to the owner); async; CryptoError
 *  6 openChunk        StreamOpener, aad (bytes), sealed piece (bytes) →
 *                     piece (bytes, 16 shorter); async; CryptoError
 *  7 openFinal        StreamOpener, aad, sealed last piece → last piece
 *                     (bytes, 16 shorter); async; CryptoError
 *  8 noncePrefix      StreamSealer → nonce prefix (bytes, 17); sync; none
 *  9 sealChunk        StreamSealer, aad (bytes), piece (bytes) → sealed piece
 *                     (bytes, exactly 16 longer); async; CryptoError
 * 10 sealFinal        StreamSealer, aad, last piece (may be empty) → sealed
 *                     last piece (bytes, exactly 16 longer); async;
 *                     CryptoError
 * 11 wrappedKey       StreamSealer → wrapped stream key (bytes, 1649); sync;
 *                     none
 * Free operations:
 * 12 aeadOpen         key (32), aad, sealed (nonce(24) ‖ ct ‖ tag(16)) →
 *                     plaintext; async; CryptoError
 * 13 aeadSeal         key (32), aad, plaintext → sealed, beginning with the
 *                     24-byte nonce drawn for this call; async; CryptoError
 * 14 applyUpdatesAndRestart  feed address (text) → nothing; async; text.
 *                     This core never installs updates: it always answers an
 *                     error text.
 * 15 argon2Id         passphrase (bytes), salt (bytes, 16) → key (bytes, 32);
 *                     Argon2id 3 passes over 64 MiB; async; CryptoError
 * 16 beginOpenStream  X25519 secret key (32), ML-KEM seed (64), wrapped stream
 *                     key, nonce prefix → StreamOpener; async; CryptoError
 * 17 beginSealStream  X25519 public key (32), ML-KEM public key (1568) →
 *                     StreamSealer; async; CryptoError
 * 19 checkForUpdates  feed address (text) → UpdateStatus: feedEmpty for an
 *                     empty (or blank) address, else notSupported, no
 *                     version; async; text
 * 21 envelopeParse    envelope (bytes) → EnvelopeParts; async; CryptoError
 * 22 envelopeSerialize algorithm (u8), aad (bytes), body (bytes) → envelope
 *                     (bytes); async; CryptoError
 * 24 generateMasterSecret  → MasterSecret; async; none
 * 25 initApp          → nothing; async; none (initialises the crypto
 *                     libraries and runs a self-test; a failure panics)
 * 26 kemDecapsulate   ML-KEM seed (64), KEM ciphertext (1568) → shared
 *                     secret (32), implicit rejection; async; CryptoError
 * 27 kemEncapsulate   ML-KEM public key (1568) → Encapsulation; async;
 *                     CryptoError
 * 28 kemPublicKeyFromSeed  seed (64) → public key (1568); async; CryptoError
 * 29 masterRecoveryPhrase  MasterSecret, SLIP-39 passphrase (text, printable
 *                     ASCII) → phrase (text): 33 SLIP-39 words separated by
 *                     single blanks, the same for the same secret; async;
 *                     CryptoError
 * 30 openItem         X25519 secret key, ML-KEM seed, wrapped key, aad,
 *                     ciphertext → plaintext; async; CryptoError
 * 31 restoreFromPhrase phrase (text), SLIP-39 passphrase (text) →
 *                     MasterSecret; async; CryptoError
 * 32 sealItem         X25519 public key, ML-KEM public key, aad, plaintext →
 *                     SealedItem; async; CryptoError
 * 33 slip39Wordlist   → list of 1,024 texts; sync; none
 * 34 unwrap           X25519 secret key, ML-KEM seed, wrapped key → key
 *                     (32); async; CryptoError
 * 35 unwrapAtRest     wrapped master secret (bytes), passphrase (text) →
 *                     MasterSecret; async; CryptoError
 * 38 updaterAppRun    → nothing; async; none
 * 39 wrapToRecipient  X25519 public key, ML-KEM public key, key (bytes, 32) →
 *                     wrapped key (bytes, 1649); async; CryptoError
 * 41 x25519PublicKeyFromSeed  X25519 secret key (32) → public key (32);
 *                     async; CryptoError
 * Numbers 18, 20, 23, 36, 37, 40 and any other number answer a panic.
 *
 * ======================================================================
 * 5. Threads and lifetime
 * ======================================================================
 *
 * Asynchronous operations run on a small pool of the core's own threads
 * (2 to 4) and may complete in any order; post() is called from those
 * threads. The exception is a stream's pieces: the calls on one
 * StreamSealer or StreamOpener (operations 6, 7, 9, 10) run one after the
 * other in the order they were dispatched, so a client may dispatch a
 * stream's next pieces before the earlier ones are answered (writing the
 * next piece while the core seals the one before); their answers may still
 * be posted in any order. A call that fails (malformed, say) does not hold
 * up those behind it; whether the stream goes on after it is the
 * operation's rule (an opener that met a piece that does not authenticate
 * fails every later one). A thread that runs out of calls spins for up to 200
 * microseconds before it sleeps, and the thread that went to sleep last is
 * woken first, so calls dispatched one after the other (a stream's pieces)
 * are taken by the thread that ran the previous one, without a wake-up when
 * they follow promptly. The retain/release exports and both dispatchers are
 * thread-safe.
 * A handle lent to a running call stays valid even if its owner releases it
 * meanwhile. The shutdown callback clears the post function, drops queued
 * calls that have not started, a stream's pieces waiting for their turn
 * included (their buffers and lent handles are released, they are never
 * answered) and waits for running ones (their answers are
 * dropped). The core stays usable afterwards: store a post function again.
 */
#ifndef VAULTCORE_VAULTCORE_H
#define VAULTCORE_VAULTCORE_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VAULTCORE_BUILDING)
#define VAULTCORE_API __declspec(dllexport)
#else
#define VAULTCORE_API __declspec(dllimport)
#endif
#else
#define VAULTCORE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The interface hash: the bindings refuse a core reporting another value. */
#define VAULTCORE_INTERFACE_HASH (-1620371493) /* 0x9F6B17DB as a signed 32-bit value */

/* A posted answer; valid only during the call to the post function, which
 * must copy the bytes. */
typedef struct vaultcore_message {
  const uint8_t *data;
  int32_t len;
} vaultcore_message;

/* Posts an answer to a reply channel; returns whether it was accepted. Called
 * from the core's worker threads. */
typedef bool (*vaultcore_post_fn)(int64_t reply_channel, const vaultcore_message *msg);

/* A synchronous answer: `length` bytes at `address`, owned by the core until
 * given back with vaultcore_free_sync_result. */
typedef struct vaultcore_sync_result {
  uint64_t address;
  int32_t length;
} vaultcore_sync_result;

typedef void (*vaultcore_shutdown_fn)(void *unused);

/* Answer action bytes. */
enum {
  VAULTCORE_ACTION_SUCCESS = 0,
  VAULTCORE_ACTION_ERROR = 1,
  VAULTCORE_ACTION_END_OF_STREAM = 2,
  VAULTCORE_ACTION_PANIC = 3
};

/* CryptoError values (the i32 after action 1). */
enum { VAULTCORE_CRYPTO_ERROR_BAD_INPUT = 0, VAULTCORE_CRYPTO_ERROR_AUTH_FAILED = 1 };

/* UpdateOutcome values. */
enum {
  VAULTCORE_UPDATE_AVAILABLE = 0,
  VAULTCORE_UPDATE_UP_TO_DATE = 1,
  VAULTCORE_UPDATE_FEED_EMPTY = 2,
  VAULTCORE_UPDATE_NOT_SUPPORTED = 3
};

/* Operation numbers (section 4). */
enum vaultcore_operation {
  VAULTCORE_OP_DERIVE_IDENTITY = 1,
  VAULTCORE_OP_SIGN_CHALLENGE = 2,
  VAULTCORE_OP_VERIFY_PHRASE = 3,
  VAULTCORE_OP_WRAP_AT_REST = 4,
  VAULTCORE_OP_DERIVE_SECRET_KEYS = 5,
  VAULTCORE_OP_OPEN_CHUNK = 6,
  VAULTCORE_OP_OPEN_FINAL = 7,
  VAULTCORE_OP_NONCE_PREFIX = 8,
  VAULTCORE_OP_SEAL_CHUNK = 9,
  VAULTCORE_OP_SEAL_FINAL = 10,
  VAULTCORE_OP_WRAPPED_KEY = 11,
  VAULTCORE_OP_AEAD_OPEN = 12,
  VAULTCORE_OP_AEAD_SEAL = 13,
  VAULTCORE_OP_APPLY_UPDATES_AND_RESTART = 14,
  VAULTCORE_OP_ARGON2ID = 15,
  VAULTCORE_OP_BEGIN_OPEN_STREAM = 16,
  VAULTCORE_OP_BEGIN_SEAL_STREAM = 17,
  VAULTCORE_OP_CHECK_FOR_UPDATES = 19,
  VAULTCORE_OP_ENVELOPE_PARSE = 21,
  VAULTCORE_OP_ENVELOPE_SERIALIZE = 22,
  VAULTCORE_OP_GENERATE_MASTER_SECRET = 24,
  VAULTCORE_OP_INIT_APP = 25,
  VAULTCORE_OP_KEM_DECAPSULATE = 26,
  VAULTCORE_OP_KEM_ENCAPSULATE = 27,
  VAULTCORE_OP_KEM_PUBLIC_KEY_FROM_SEED = 28,
  VAULTCORE_OP_MASTER_RECOVERY_PHRASE = 29,
  VAULTCORE_OP_OPEN_ITEM = 30,
  VAULTCORE_OP_RESTORE_FROM_PHRASE = 31,
  VAULTCORE_OP_SEAL_ITEM = 32,
  VAULTCORE_OP_SLIP39_WORDLIST = 33,
  VAULTCORE_OP_UNWRAP = 34,
  VAULTCORE_OP_UNWRAP_AT_REST = 35,
  VAULTCORE_OP_UPDATER_APP_RUN = 38,
  VAULTCORE_OP_WRAP_TO_RECIPIENT = 39,
  VAULTCORE_OP_X25519_PUBLIC_KEY_FROM_SEED = 41
};

/* ---- the fifteen exports ------------------------------------------------ */

/* The interface hash, VAULTCORE_INTERFACE_HASH. */
VAULTCORE_API int32_t vaultcore_interface_hash(void);

/* Stores the function that posts asynchronous answers (null clears it; an
 * answer produced while none is stored is dropped). */
VAULTCORE_API void vaultcore_store_post_object(vaultcore_post_fn post);

/* Accepts the runtime's native interface data (any pointer, null included)
 * and ignores it; returns 0. */
VAULTCORE_API intptr_t vaultcore_init_runtime_api(void *runtime_data);

/* The function to call once when the application shuts down (section 5);
 * its argument is ignored. */
VAULTCORE_API vaultcore_shutdown_fn vaultcore_shutdown_callback(void);

/* A new argument buffer of `capacity` bytes (0 <= capacity); null when the
 * capacity is negative or memory is exhausted. */
VAULTCORE_API uint8_t *vaultcore_bytes_new(int32_t capacity);

/* Grows (or shrinks) an argument buffer: returns a buffer of new_capacity
 * bytes holding the first min(old, new) bytes of the old one, which is freed
 * and must not be used again. A null `address` acts as vaultcore_bytes_new;
 * an unknown address or a negative capacity gives null and frees nothing. */
VAULTCORE_API uint8_t *vaultcore_bytes_resize(uint8_t *address, int32_t old_capacity,
                                              int32_t new_capacity);

/* Dispatches an asynchronous operation; its one answer is posted to
 * reply_channel. The buffer (null allowed when length is 0) now belongs to
 * the core. */
VAULTCORE_API void vaultcore_dispatch_async(int32_t operation, int64_t reply_channel,
                                            uint8_t *buffer, int32_t capacity, int32_t length);

/* Dispatches a synchronous operation and returns its answer. The buffer now
 * belongs to the core. */
VAULTCORE_API vaultcore_sync_result vaultcore_dispatch_sync(int32_t operation, uint8_t *buffer,
                                                            int32_t capacity, int32_t length);

/* Gives a synchronous answer back (unknown addresses are ignored). */
VAULTCORE_API void vaultcore_free_sync_result(vaultcore_sync_result result);

/* Raise / lower a handle's reference count by one. The core frees the object
 * when the count reaches zero. Addresses that are not live handles of that
 * type are ignored. Thread-safe. */
VAULTCORE_API void vaultcore_retain_handle_master_secret(uint64_t address);
VAULTCORE_API void vaultcore_release_handle_master_secret(uint64_t address);
VAULTCORE_API void vaultcore_retain_handle_stream_sealer(uint64_t address);
VAULTCORE_API void vaultcore_release_handle_stream_sealer(uint64_t address);
VAULTCORE_API void vaultcore_retain_handle_stream_opener(uint64_t address);
VAULTCORE_API void vaultcore_release_handle_stream_opener(uint64_t address);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VAULTCORE_VAULTCORE_H */
