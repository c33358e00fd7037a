// Every operation of the core through the bindings, once each, against the
// stand-in: the operation number and dispatcher, the exact argument bytes, and
// the decoding of a scripted answer into the operation's result.
#include "bindings_support.h"

#include "bindings/core_onboarding.h"
#include "bindings/core_primitives.h"
#include "bindings/core_updater.h"
#include "bindings/core_vault.h"
#include "support/test_scope.h"

#include "vaultcore/vaultcore.h"

#include <QThread>

#include <functional>

namespace tav::test {
namespace {

using namespace tav::bindings;

struct Handles {
    std::shared_ptr<MasterSecretHandleImpl> master;
    std::shared_ptr<StreamItemSealerImpl> sealer;
    std::shared_ptr<StreamItemOpenerImpl> opener;
};

// The handle an operation takes as its first argument.
enum class Lent { nothing, master, sealer, opener };

// A row is filled by position, so a field added in the middle shifts the values of the rows in
// kOperations.
struct OperationCase {
    const char* name;
    // Used twice: to register the scripted answer, and to check the number the bindings
    // dispatched. Rows may share a number, as the two checkForUpdates rows do, because each test
    // scripts its own answer.
    int operation;
    // True when the call must go through the blocking dispatcher. The callbacks of such rows use
    // the result directly, without await.
    bool sync;
    // Decides which of the three retain counts must be 1 after the call. With nothing, all three
    // must be 0.
    Lent lent;
    Bytes args;   // what the bindings must send
    Bytes answer; // what the stand-in answers
    // Must make exactly one call to the core and wait for its result, because the test reads the
    // recorded calls as soon as this returns. The arguments it passes must be the ones encoded in
    // args.
    std::function<void(CoreLib&, Handles&)> callAndCheck;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OperationCase. Without it a failing case would be printed as a dump of the object's raw bytes.
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

// The two keys differ in length and fill byte, so bindings that swapped them would produce
// different argument bytes. They must be defined above kOperations, whose initializer copies them:
// globals of one source file are initialized from top to bottom.
const QByteArray kSecret32(32, '\x07');
const QByteArray kSeed64(64, '\x09');

// Checks a handle the operation made, and that dropping it releases it once.
template <typename Handle>
void expectOwnedHandle(std::shared_ptr<Handle> handle, standin::HandleKind kind, std::uint64_t address,
                       std::int32_t size, const char* typeName)
{
    // A null handle ends this helper here, before the lines below dereference it. ASSERT macros
    // return from the enclosing function, which is why the helper returns void.
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->address(), address);
    EXPECT_EQ(handle->externalSize(), size);
    EXPECT_EQ(handle->type().name, QLatin1String(typeName));
    // The handle is taken by value and the callers pass the awaited result straight in, so this
    // drops the last reference they hold. A copy kept by a caller would delay the release past the
    // check below.
    handle.reset();
    EXPECT_EQ(standin::releases(kind, address), 1);
}

// A row for a lent handle starts its args with the handle's address, followed by the other
// arguments in call order. An empty byte string is expected as a bare i32(0): sealFinal("aad", {})
// must send the sealer's address, then "aad", then i32(0). Handles made by an operation get
// addresses of their own, such as 0x4444 and 0x5555, so their release counts stay apart.
const std::vector<OperationCase> kOperations = {
    {"deriveIdentity", VAULTCORE_OP_DERIVE_IDENTITY, false, Lent::master, Wire().u64(kMasterAddress),
     ok().bytes("ed25519").bytes("x25519").bytes("mlkem"),
     [](CoreLib&, Handles& h) {
         // The three fields of the answer have different contents, so a decoder that read them in
         // another order would fail one of the checks.
         const Identity identity = await(h.master->deriveIdentity());
         EXPECT_EQ(identity.ed25519Pk, "ed25519");
         EXPECT_EQ(identity.x25519Pk, "x25519");
         EXPECT_EQ(identity.mlkemPk, "mlkem");
     }},
    {"signChallenge", VAULTCORE_OP_SIGN_CHALLENGE, false, Lent::master, Wire().u64(kMasterAddress).bytes("challenge"),
     ok().bytes("signature"),
     [](CoreLib&, Handles& h) { EXPECT_EQ(await(h.master->signChallenge("challenge")), "signature"); }},
    {"verifyPhrase", VAULTCORE_OP_VERIFY_PHRASE, true, Lent::master, Wire().u64(kMasterAddress).text(QStringLiteral("academic acid")),
     ok().u8(2), // any value but 0 is true
     [](CoreLib&, Handles& h) { EXPECT_TRUE(h.master->verifyPhrase(QStringLiteral("academic acid"))); }},
    {"wrapAtRest", VAULTCORE_OP_WRAP_AT_REST, false, Lent::master,
     Wire().u64(kMasterAddress).text(QStringLiteral("pässphrase ✓ 12")), ok().bytes("wrapped"),
     [](CoreLib&, Handles& h) { EXPECT_EQ(await(h.master->wrapAtRest(QStringLiteral("pässphrase ✓ 12"))), "wrapped"); }},
    {"deriveSecretKeys", VAULTCORE_OP_DERIVE_SECRET_KEYS, false, Lent::master, Wire().u64(kMasterAddress),
     ok().bytes(kSecret32).bytes(kSeed64),
     [](CoreLib&, Handles& h) {
         // The 32-byte field comes first in the answer and the 64-byte one second, so an exchange
         // shows in both length and content.
         const SecretKeys keys = await(h.master->deriveSecretKeys());
         EXPECT_EQ(keys.x25519Sk, kSecret32);
         EXPECT_EQ(keys.mlkemSk, kSeed64);
     }},
    {"openChunk", VAULTCORE_OP_OPEN_CHUNK, false, Lent::opener, Wire().u64(kOpenerAddress).bytes("aad").bytes("sealed"),
     ok().bytes("chunk"),
     [](CoreLib&, Handles& h) { EXPECT_EQ(await(h.opener->openChunk("aad", "sealed")), "chunk"); }},
    {"openFinal", VAULTCORE_OP_OPEN_FINAL, false, Lent::opener, Wire().u64(kOpenerAddress).bytes("aad").bytes("sealed last"),
     ok().bytes(""), [](CoreLib&, Handles& h) { EXPECT_TRUE(await(h.opener->openFinal("aad", "sealed last")).isEmpty()); }},
    {"noncePrefix", VAULTCORE_OP_NONCE_PREFIX, true, Lent::sealer, Wire().u64(kSealerAddress), ok().bytes("prefix"),
     [](CoreLib&, Handles& h) { EXPECT_EQ(h.sealer->noncePrefix(), "prefix"); }},
    {"sealChunk", VAULTCORE_OP_SEAL_CHUNK, false, Lent::sealer, Wire().u64(kSealerAddress).bytes("aad").bytes("chunk"),
     ok().bytes("sealed"), [](CoreLib&, Handles& h) { EXPECT_EQ(await(h.sealer->sealChunk("aad", "chunk")), "sealed"); }},
    {"sealFinal of nothing", VAULTCORE_OP_SEAL_FINAL, false, Lent::sealer, Wire().u64(kSealerAddress).bytes("aad").i32(0),
     ok().bytes(QByteArray(16, 't')),
     [](CoreLib&, Handles& h) { EXPECT_EQ(await(h.sealer->sealFinal("aad", {})), QByteArray(16, 't')); }},
    {"wrappedKey", VAULTCORE_OP_WRAPPED_KEY, true, Lent::sealer, Wire().u64(kSealerAddress), ok().bytes("stream key"),
     [](CoreLib&, Handles& h) { EXPECT_EQ(h.sealer->wrappedKey(), "stream key"); }},
    {"aeadOpen", VAULTCORE_OP_AEAD_OPEN, false, Lent::nothing, Wire().bytes(kSecret32).bytes("aad").bytes("sealed"),
     ok().bytes("plain"),
     [](CoreLib& core, Handles&) { EXPECT_EQ(await(primitives::aeadOpen(core, kSecret32, "aad", "sealed")), "plain"); }},
    {"aeadSeal of empty byte strings", VAULTCORE_OP_AEAD_SEAL, false, Lent::nothing, Wire().i32(0).i32(0).i32(0), ok().bytes("sealed"),
     [](CoreLib& core, Handles&) { EXPECT_EQ(await(primitives::aeadSeal(core, {}, {}, {})), "sealed"); }},
    {"applyUpdatesAndRestart", VAULTCORE_OP_APPLY_UPDATES_AND_RESTART, false, Lent::nothing,
     Wire().text(QStringLiteral("https://feed.example/updates/")), ok(),
     [](CoreLib& core, Handles&) {
         // The answer has no fields to decode, so waiting for completion is the whole check here.
         // The argument bytes are compared later in the test body.
         await(updater::applyUpdatesAndRestart(core, QStringLiteral("https://feed.example/updates/")));
     }},
    {"argon2Id", VAULTCORE_OP_ARGON2ID, false, Lent::nothing, Wire().bytes("passphrase").bytes(QByteArray(16, 's')),
     ok().bytes(kSecret32),
     [](CoreLib& core, Handles&) {
         EXPECT_EQ(await(primitives::argon2Id(core, "passphrase", QByteArray(16, 's'))), kSecret32);
     }},
    {"beginOpenStream", VAULTCORE_OP_BEGIN_OPEN_STREAM, false, Lent::nothing,
     Wire().bytes(kSecret32).bytes(kSeed64).bytes("wrapped").bytes("prefix"), ok().u64(0x4444).i32(77),
     [](CoreLib& core, Handles&) {
         // The answer holds a 64-bit address and then a 32-bit size: u64(0x4444).i32(77) must
         // become a handle at 0x4444 with an external size of 77.
         expectOwnedHandle(await(vault::beginOpenStream(core, kSecret32, kSeed64, "wrapped", "prefix")),
                           standin::HandleKind::streamOpener, 0x4444, 77, "StreamItemOpener");
     }},
    {"beginSealStream", VAULTCORE_OP_BEGIN_SEAL_STREAM, false, Lent::nothing, Wire().bytes("x25519").bytes("mlkem"),
     ok().u64(0x5555).i32(78),
     [](CoreLib& core, Handles&) {
         expectOwnedHandle(await(vault::beginSealStream(core, "x25519", "mlkem")), standin::HandleKind::streamSealer,
                           0x5555, 78, "StreamItemSealer");
     }},
    {"checkForUpdates with a version", VAULTCORE_OP_CHECK_FOR_UPDATES, false, Lent::nothing, Wire().text(QStringLiteral("feed")),
     ok().i32(0).u8(1).text(QStringLiteral("2.1.0")),
     [](CoreLib& core, Handles&) {
         // The answer is an outcome index, a presence byte and then the text. Here 0 selects
         // updateAvailable, and the 1 says that a version string follows.
         const UpdateStatus status = await(updater::checkForUpdates(core, QStringLiteral("feed")));
         EXPECT_EQ(status.outcome, UpdateOutcome::updateAvailable);
         EXPECT_EQ(status.version, QStringLiteral("2.1.0"));
         // Checks the printed form too, which carries the enum's name in front of the value.
         EXPECT_EQ(toString(status.outcome), QStringLiteral("UpdateOutcome.updateAvailable"));
     }},
    {"checkForUpdates without a version", VAULTCORE_OP_CHECK_FOR_UPDATES, false, Lent::nothing, Wire().i32(0), ok().i32(3).u8(0),
     [](CoreLib& core, Handles&) {
         // A null QString must be sent like an empty text, as i32(0). In the answer, index 3 is
         // notSupported, and the presence byte 0 ends the message.
         const UpdateStatus status = await(updater::checkForUpdates(core, QString()));
         EXPECT_EQ(status.outcome, UpdateOutcome::notSupported);
         // An absent version must stay an empty optional and not turn into an empty string.
         EXPECT_FALSE(status.version.has_value());
     }},
    {"envelopeParse", VAULTCORE_OP_ENVELOPE_PARSE, false, Lent::nothing, Wire().bytes("envelope"),
     ok().u8(1).u8(7).bytes("header").bytes("body"),
     [](CoreLib& core, Handles&) {
         // Version and algorithm are single bytes with different values, 1 and 7, followed by two
         // byte strings, so an exchange within either pair is noticed.
         const EnvelopeParts parts = await(primitives::envelopeParse(core, "envelope"));
         EXPECT_EQ(parts.version, 1);
         EXPECT_EQ(parts.algorithm, 7);
         EXPECT_EQ(parts.aad, "header");
         EXPECT_EQ(parts.body, "body");
     }},
    {"envelopeSerialize", VAULTCORE_OP_ENVELOPE_SERIALIZE, false, Lent::nothing, Wire().u8(1).bytes("header").bytes("body"),
     ok().bytes("envelope"),
     [](CoreLib& core, Handles&) { EXPECT_EQ(await(primitives::envelopeSerialize(core, 1, "header", "body")), "envelope"); }},
    {"generateMasterSecret", VAULTCORE_OP_GENERATE_MASTER_SECRET, false, Lent::nothing, Wire(), ok().u64(0x6666).i32(64),
     [](CoreLib& core, Handles&) {
         // The operation takes no arguments, so the recorded argument bytes must be empty.
         expectOwnedHandle(await(onboarding::generateMasterSecret(core)), standin::HandleKind::masterSecret, 0x6666, 64,
                           "MasterSecretHandle");
     }},
    {"initApp", VAULTCORE_OP_INIT_APP, false, Lent::nothing, Wire(), ok(), [](CoreLib& core, Handles&) { await(core.api().initApp()); }},
    {"kemDecapsulate", VAULTCORE_OP_KEM_DECAPSULATE, false, Lent::nothing, Wire().bytes(kSeed64).bytes("kem ct"), ok().bytes(kSecret32),
     [](CoreLib& core, Handles&) { EXPECT_EQ(await(primitives::kemDecapsulate(core, kSeed64, "kem ct")), kSecret32); }},
    {"kemEncapsulate", VAULTCORE_OP_KEM_ENCAPSULATE, false, Lent::nothing, Wire().bytes("public key"),
     ok().bytes("kem ct").bytes(kSecret32),
     [](CoreLib& core, Handles&) {
         // The ciphertext precedes the shared secret in the answer.
         const Encapsulation e = await(primitives::kemEncapsulate(core, "public key"));
         EXPECT_EQ(e.ciphertext, "kem ct");
         EXPECT_EQ(e.sharedSecret, kSecret32);
     }},
    {"kemPublicKeyFromSeed", VAULTCORE_OP_KEM_PUBLIC_KEY_FROM_SEED, false, Lent::nothing, Wire().bytes(kSeed64), ok().bytes("pk"),
     [](CoreLib& core, Handles&) { EXPECT_EQ(await(primitives::kemPublicKeyFromSeed(core, kSeed64)), "pk"); }},
    {"masterRecoveryPhrase", VAULTCORE_OP_MASTER_RECOVERY_PHRASE, false, Lent::master, Wire().u64(kMasterAddress).i32(0),
     ok().text(QStringLiteral("academic acid acne")),
     [](CoreLib& core, Handles& h) {
         // The handle is passed to a free function here, but it is still lent: its address leads
         // the arguments and it must be retained once. The call names no further argument, yet the
         // bytes must end in i32(0) after the address.
         EXPECT_EQ(await(onboarding::masterRecoveryPhrase(core, *h.master)), QStringLiteral("academic acid acne"));
     }},
    {"openItem", VAULTCORE_OP_OPEN_ITEM, false, Lent::nothing,
     Wire().bytes(kSecret32).bytes(kSeed64).bytes("wrapped").bytes("aad").bytes("ciphertext"), ok().bytes("plain"),
     [](CoreLib& core, Handles&) {
         // The operation is reached through a function object made from the core, so this covers
         // both the factory and the call. Making the object must not itself dispatch anything, or
         // the test would count more than one call.
         const vault::OpenItemFn open = vault::openItemFn(core);
         EXPECT_EQ(await(open(kSecret32, kSeed64, "wrapped", "aad", "ciphertext")), "plain");
     }},
    {"restoreFromPhrase", VAULTCORE_OP_RESTORE_FROM_PHRASE, false, Lent::nothing, Wire().text(QStringLiteral("academic acid")).i32(0),
     ok().u64(0x7777).i32(64),
     [](CoreLib& core, Handles&) {
         // As with masterRecoveryPhrase, the expected bytes close with an i32(0) that the call
         // does not spell out.
         expectOwnedHandle(await(onboarding::restoreFromPhrase(core, QStringLiteral("academic acid"))),
                           standin::HandleKind::masterSecret, 0x7777, 64, "MasterSecretHandle");
     }},
    {"sealItem", VAULTCORE_OP_SEAL_ITEM, false, Lent::nothing, Wire().bytes("x25519").bytes("mlkem").bytes("aad").bytes("plain"),
     ok().bytes("wrapped").bytes("ciphertext"),
     [](CoreLib& core, Handles&) {
         // Two results come back in one answer, the wrapped key first and the ciphertext second.
         const vault::SealItemFn seal = vault::sealItemFn(core);
         const SealedItem item = await(seal("x25519", "mlkem", "aad", "plain"));
         EXPECT_EQ(item.wrappedKey, "wrapped");
         EXPECT_EQ(item.ciphertext, "ciphertext");
     }},
    {"slip39Wordlist", VAULTCORE_OP_SLIP39_WORDLIST, true, Lent::nothing, Wire(),
     ok().i32(3).text(QStringLiteral("academic")).text(QStringLiteral("acid")).i32(0),
     [](CoreLib& core, Handles&) {
         // The answer is a count of 3 and then three texts, the last of them empty. The empty
         // entry has to survive as an element, or the list would have two. The extra parentheses
         // around the expected list keep the macro from splitting it at its commas.
         EXPECT_EQ(onboarding::slip39Wordlist(core),
                   (QStringList{QStringLiteral("academic"), QStringLiteral("acid"), QString()}));
     }},
    {"unwrap", VAULTCORE_OP_UNWRAP, false, Lent::nothing, Wire().bytes(kSecret32).bytes(kSeed64).bytes("wrapped"), ok().bytes("key"),
     [](CoreLib& core, Handles&) { EXPECT_EQ(await(primitives::unwrap(core, kSecret32, kSeed64, "wrapped")), "key"); }},
    {"unwrapAtRest", VAULTCORE_OP_UNWRAP_AT_REST, false, Lent::nothing, Wire().bytes("wrapped").text(QStringLiteral("pass")),
     ok().u64(0x8888).i32(64),
     [](CoreLib& core, Handles&) {
         // Mixes a byte string and a text among the arguments, and the order matters: the wrapped
         // secret goes first, then the passphrase.
         expectOwnedHandle(await(onboarding::unwrapAtRest(core, "wrapped", QStringLiteral("pass"))),
                           standin::HandleKind::masterSecret, 0x8888, 64, "MasterSecretHandle");
     }},
    {"updaterAppRun", VAULTCORE_OP_UPDATER_APP_RUN, false, Lent::nothing, Wire(), ok(),
     [](CoreLib& core, Handles&) { await(updater::updaterAppRun(core)); }},
    {"wrapToRecipient", VAULTCORE_OP_WRAP_TO_RECIPIENT, false, Lent::nothing, Wire().bytes("x25519").bytes("mlkem").bytes(kSecret32),
     ok().bytes("wrapped"),
     [](CoreLib& core, Handles&) {
         EXPECT_EQ(await(primitives::wrapToRecipient(core, "x25519", "mlkem", kSecret32)), "wrapped");
     }},
    {"x25519PublicKeyFromSeed", VAULTCORE_OP_X25519_PUBLIC_KEY_FROM_SEED, false, Lent::nothing, Wire().bytes(kSecret32),
     ok().bytes("public"),
     [](CoreLib& core, Handles&) { EXPECT_EQ(await(primitives::x25519PublicKeyFromSeed(core, kSecret32)), "public"); }},
};

// StandinTest supplies the setup and WithParamInterface adds GetParam(), which is what TEST_P
// needs from a fixture.
class Operations : public StandinTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(Operations, SendsItsArgumentsAndDecodesItsAnswer)
{
    const OperationCase& c = GetParam();
    auto core = initCore();
    // The initializers follow the member order of Handles. All three handles are made for every
    // case, so a count of 0 for a handle that was not lent is checked against a real handle.
    Handles handles{makeMasterSecret(*core), makeSealer(*core), makeOpener(*core)};
    standin::scriptAnswer(c.operation, c.answer);
    // Taken after the setup, so calls made while starting the core or creating handles are left
    // out.
    const std::size_t before = standin::calls().size();

    c.callAndCheck(*core, handles);

    const std::vector<standin::Call> sent = callsSince(before);
    // Stops the test here when nothing was sent, because the lines below index the first element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].operation, c.operation);
    EXPECT_EQ(sent[0].sync, c.sync);
    EXPECT_EQ(sent[0].args, c.args);
    EXPECT_EQ(sent[0].length, std::int32_t(c.args.size()));
    // The buffer may be larger than its contents, so only a lower bound is checked.
    EXPECT_GE(sent[0].capacity, sent[0].length);
    // A lent handle was retained once for the call (the stand-in, unlike the
    // core, never gives that reference back).
    EXPECT_EQ(standin::retains(standin::HandleKind::masterSecret, kMasterAddress), c.lent == Lent::master ? 1 : 0);
    EXPECT_EQ(standin::retains(standin::HandleKind::streamSealer, kSealerAddress), c.lent == Lent::sealer ? 1 : 0);
    EXPECT_EQ(standin::retains(standin::HandleKind::streamOpener, kOpenerAddress), c.lent == Lent::opener ? 1 : 0);
}

// The last argument turns a row's name into a test name.
INSTANTIATE_TEST_SUITE_P(EveryOperation, Operations, ::testing::ValuesIn(kOperations),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "sealFinal of nothing" becomes "sealFinal_of_nothing".
                             // Names have to remain distinct after the replacement.
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

} // namespace
} // namespace tav::test
