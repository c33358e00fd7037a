// Every failure of the bindings, one row each: what the test does, the error
// it must raise and the words its message must hold.
#include "bindings_support.h"

#include "bindings/core_errors.h"
#include "bindings/core_library.h"
#include "bindings/core_onboarding.h"
#include "bindings/core_primitives.h"
#include "bindings/core_updater.h"
#include "bindings/core_vault.h"
#include "support/test_scope.h"

#include "vaultcore/vaultcore.h"

#include <functional>

namespace tav::test {
namespace {

using namespace tav::bindings;

// Declared early to break a circle: a FailureCase holds functions that take Failures&, and
// Failures needs FailureCase as its parameter type.
class Failures;

struct FailureCase {
    const char* name;
    // Must let the exception escape. Whatever the later checks need has to be stored in the
    // fixture, since local objects are gone by then.
    std::function<void(Failures&)> act; // must throw
    const char* type;                   // the TavException's type name
    // Each part must occur somewhere in the message; order and surrounding words are free.
    QStringList messageHas;
    // Runs after the error was caught and looks at the state it left behind. Rows that leave it
    // out get this empty function.
    std::function<void(Failures&)> afterwards = [](Failures&) {};
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The using-declarations make protected helpers public, because the rows' lambdas are not members
// of the class and could not call them otherwise.
class Failures : public StandinTest, public ::testing::WithParamInterface<FailureCase> {
public:
    using StandinTest::initCore;
    using StandinTest::makeMasterSecret;
    using StandinTest::makeSealer;

    // Initialises the fixture's core and answers the operation with `answer`.
    CoreLib& coreAnswering(int operation, const Bytes& answer)
    {
        // The fixture keeps the core, so the returned reference stays valid for the rest of the
        // test and a row can use it inside a single expression.
        core = initCore();
        standin::scriptAnswer(operation, answer);
        return *core;
    }

    // Lives in the fixture, not in the row's function, so that it survives the exception and can
    // be examined afterwards.
    std::unique_ptr<CoreLib> core;
    // The number of recorded calls just before the failing one; rows that check that nothing was
    // sent compare against it.
    std::size_t callsBefore = 0;
};

const QByteArray kKey(32, 'k');

const std::vector<FailureCase> kFailures = {
    // Before and during initialisation.
    {"an asynchronous call before init",
     [](Failures&) {
         // A CoreLib that was never initialised has no library to call, so the refusal must come
         // from the bindings alone, without touching a single export.
         CoreLib core;
         await(primitives::aeadSeal(core, kKey, "aad", "plain"));
     },
     "CoreStateError", {QStringLiteral("not been initialised"), QStringLiteral("CoreLib::init")},
     [](Failures&) { EXPECT_EQ(standin::totalExportCalls(), 0); }},
    {"a synchronous call before init",
     [](Failures&) {
         CoreLib core;
         onboarding::slip39Wordlist(core);
     },
     "CoreStateError", {QStringLiteral("not been initialised")},
     [](Failures&) { EXPECT_EQ(standin::totalExportCalls(), 0); }},
    {"a second init after a first that succeeded",
     [](Failures& t) {
         // The first init must succeed. The hash export is then expected to have run once only,
         // which means the second init is refused before it asks the library anything.
         t.core = t.initCore();
         await(t.core->init(CoreLibrary::open(QStringLiteral(TAV_STANDIN_CORE))));
     },
     "CoreStateError", {QStringLiteral("must not be initialised twice")},
     [](Failures& t) { EXPECT_EQ(standin::exportCalls("interface_hash"), 1); }},
    {"a core of another interface hash",
     [](Failures& t) {
         // 0x12345678 is 305419896 in decimal, the form in which the message must show it.
         standin::setInterfaceHash(0x12345678);
         t.core = std::make_unique<CoreLib>();
         await(t.core->init(CoreLibrary::open(QStringLiteral(TAV_STANDIN_CORE))));
     },
     "CoreStateError", {QStringLiteral("-1620371493"), QStringLiteral("305419896"), QStringLiteral("out of sync")},
     [](Failures& t) {
         // The hashes have to be compared before anything else is done with the core: a library
         // that does not match must receive neither a call nor the function it would answer
         // through.
         EXPECT_TRUE(standin::calls().empty()) << "initApp must never run";
         EXPECT_EQ(standin::exportCalls("store_post_object"), 0);
         EXPECT_FALSE(t.core->isInitialised());
     }},
    {"a library without the interface hash export",
     [](Failures& t) {
         // Built step by step instead of through initCore, which would destroy its CoreLib when
         // init throws and leave nothing for the check below.
         t.core = std::make_unique<CoreLib>();
         await(t.core->init(CoreLibrary::open(QStringLiteral(TAV_STANDIN_CORE_NO_HASH))));
     },
     "CoreArgumentError",
     {QStringLiteral("vaultcore_interface_hash"), QStringLiteral("not loaded correctly"),
      QStringLiteral(TAV_STANDIN_CORE_NO_HASH)},
     [](Failures& t) { EXPECT_FALSE(t.core->isInitialised()); }},
    {"a library without the post export",
     [](Failures& t) {
         // This library has the hash export but not the post export, so init gets one step further
         // than in the row before and must still leave the bindings uninitialised.
         t.core = std::make_unique<CoreLib>();
         await(t.core->init(CoreLibrary::open(QStringLiteral(TAV_STANDIN_CORE_NO_POST))));
     },
     "CoreArgumentError", {QStringLiteral("vaultcore_store_post_object"), QStringLiteral("not loaded correctly")},
     [](Failures& t) { EXPECT_FALSE(t.core->isInitialised()); }},
    {"a library without the synchronous dispatcher",
     [](Failures& t) {
         t.core = t.initCore(TAV_STANDIN_CORE_NO_SYNC);
         onboarding::slip39Wordlist(*t.core);
     },
     "ExportLookupError", {QStringLiteral("vaultcore_dispatch_sync"), QStringLiteral(TAV_STANDIN_CORE_NO_SYNC)}},
    {"a library file that does not exist",
     [](Failures&) { CoreLibrary::open(QStringLiteral("/nonexistent/folder/libvaultcore.so")); },
     "LibraryOpenError", {QStringLiteral("/nonexistent/folder/libvaultcore.so")}},
    {"a library named by a relative path",
     [](Failures&) { CoreLibrary::open(QStringLiteral("libvaultcore.so")); },
     "LibraryOpenError", {QStringLiteral("absolute path")}},
    {"an initApp that panics",
     [](Failures& t) {
         // Scripted before init, since initApp is sent during it. By the time it panics the
         // library has been checked and bound, so the bindings count as initialised, unlike after
         // the failures above.
         standin::scriptAnswer(VAULTCORE_OP_INIT_APP, panicAnswer(QStringLiteral("self-test failed")));
         t.core = std::make_unique<CoreLib>();
         await(t.core->init(CoreLibrary::open(QStringLiteral(TAV_STANDIN_CORE))));
     },
     "CorePanicError", {QStringLiteral("self-test failed")},
     [](Failures& t) { EXPECT_TRUE(t.core->isInitialised()) << "a failed initApp leaves the bindings initialised"; }},

    // Error answers.
    {"CryptoError.badInput",
     [](Failures& t) { await(primitives::aeadOpen(t.coreAnswering(VAULTCORE_OP_AEAD_OPEN, errorAnswer().i32(0)), kKey, "a", "s")); },
     "CryptoError", {QStringLiteral("badInput")}},
    {"CryptoError.authFailed",
     [](Failures& t) {
         // The error is sent as an index: 0 is badInput and 1 is authFailed. The next row sends 2,
         // the first value outside the enumeration, which must fail as a decoding error and not
         // turn into some CryptoError.
         await(vault::openItem(t.coreAnswering(VAULTCORE_OP_OPEN_ITEM, errorAnswer().i32(1)), kKey, "m", "w", "a", "c"));
     },
     "CryptoError", {QStringLiteral("authFailed")}},
    {"a CryptoError index out of range",
     [](Failures& t) { await(primitives::aeadOpen(t.coreAnswering(VAULTCORE_OP_AEAD_OPEN, errorAnswer().i32(2)), kKey, "a", "s")); },
     "CoreDecodeError", {QStringLiteral("CryptoError"), QStringLiteral("index 2")}},
    {"the update check's error text",
     [](Failures& t) {
         // For this operation the bytes after the action byte are a text, and that text becomes
         // the exception's message.
         await(updater::checkForUpdates(
             t.coreAnswering(VAULTCORE_OP_CHECK_FOR_UPDATES, errorAnswer().text(QStringLiteral("feed unreachable"))),
             QStringLiteral("feed")));
     },
     "CoreMessageError", {QStringLiteral("feed unreachable")}},
    {"the update installation's error text",
     [](Failures& t) {
         await(updater::applyUpdatesAndRestart(
             t.coreAnswering(VAULTCORE_OP_APPLY_UPDATES_AND_RESTART, errorAnswer().text(QStringLiteral("not signed"))),
             QStringLiteral("feed")));
     },
     "CoreMessageError", {QStringLiteral("not signed")}},
    {"an error answer of an operation without an error type",
     [](Failures& t) {
         // The operation declares no error type, so the payload cannot be decoded. The message
         // gives the size of the whole answer instead: one action byte and four bytes of index
         // make 5.
         await(onboarding::generateMasterSecret(t.coreAnswering(VAULTCORE_OP_GENERATE_MASTER_SECRET, errorAnswer().i32(0))));
     },
     "CoreGenericError", {QStringLiteral("operation 24"), QStringLiteral("5 bytes")}},
    {"a synchronous error answer of an operation without an error type",
     [](Failures& t) { onboarding::slip39Wordlist(t.coreAnswering(VAULTCORE_OP_SLIP39_WORDLIST, errorAnswer())); },
     "CoreGenericError", {QStringLiteral("operation 33")}},

    // Panics and protocol errors.
    {"a panic",
     [](Failures& t) {
         // The last character is not ASCII, so the row also shows that a panic's message is read
         // as UTF-8.
         await(primitives::aeadSeal(t.coreAnswering(VAULTCORE_OP_AEAD_SEAL, panicAnswer(QStringLiteral("boom ✗"))), kKey, "a", "p"));
     },
     "CorePanicError", {QStringLiteral("boom ✗")}},
    {"a synchronous panic",
     [](Failures& t) {
         // Scripting is kept per operation: makeSealer sets the answer of another one and leaves
         // this panic waiting for noncePrefix.
         t.coreAnswering(VAULTCORE_OP_NONCE_PREFIX, panicAnswer(QStringLiteral("sync boom")));
         // The temporary sealer lives until the end of the statement, long enough for the
         // synchronous call.
         t.makeSealer(*t.core)->noncePrefix();
     },
     "CorePanicError", {QStringLiteral("sync boom")}},
    {"an end of stream",
     [](Failures& t) { await(primitives::aeadSeal(t.coreAnswering(VAULTCORE_OP_AEAD_SEAL, Wire().u8(2)), kKey, "a", "p")); },
     "CoreProtocolError", {QStringLiteral("end of stream")}},
    {"an unknown action",
     [](Failures& t) { await(primitives::aeadSeal(t.coreAnswering(VAULTCORE_OP_AEAD_SEAL, Wire().u8(9)), kKey, "a", "p")); },
     "CoreProtocolError", {QStringLiteral("unknown action 9")}},
    {"an empty answer",
     [](Failures& t) { await(primitives::aeadSeal(t.coreAnswering(VAULTCORE_OP_AEAD_SEAL, Bytes{}), kKey, "a", "p")); },
     "CoreProtocolError", {QStringLiteral("empty answer")}},

    // Malformed results.
    {"an UpdateOutcome index out of range",
     [](Failures& t) {
         // A byte follows the index, so the index itself is what has to be refused and not an
         // answer that is too short.
         await(updater::checkForUpdates(t.coreAnswering(VAULTCORE_OP_CHECK_FOR_UPDATES, ok().i32(4).u8(0)), QString()));
     },
     "CoreDecodeError", {QStringLiteral("UpdateOutcome"), QStringLiteral("index 4")}},
    {"a text of malformed UTF-8",
     [](Failures& t) {
         // Written with bytes() because text() would encode a QString and always give valid UTF-8.
         // The bytes 0xff and 0xfe never occur in UTF-8, while the length prefix of 7 is correct,
         // so only the text decoding can fail.
         t.coreAnswering(VAULTCORE_OP_MASTER_RECOVERY_PHRASE, ok().bytes("word \xff\xfe"));
         // Making the handle scripts and runs a different operation, so the malformed answer above
         // is still in place for this call.
         await(onboarding::masterRecoveryPhrase(*t.core, *t.makeMasterSecret(*t.core)));
     },
     "CoreDecodeError", {QStringLiteral("UTF-8")}},
    {"a record cut short",
     [](Failures& t) {
         // The first field is complete. The second announces 32 bytes but only 10 follow, so a
         // reader that trusted the length would run 22 bytes past the end.
         t.coreAnswering(VAULTCORE_OP_DERIVE_IDENTITY, ok().bytes("ed").i32(32).raw("only ten b"));
         await(t.makeMasterSecret(*t.core)->deriveIdentity());
     },
     "CoreDecodeError", {QStringLiteral("ends before")}},
    {"a byte string of negative length",
     [](Failures& t) { await(primitives::aeadSeal(t.coreAnswering(VAULTCORE_OP_AEAD_SEAL, ok().i32(-1)), kKey, "a", "p")); },
     "CoreDecodeError", {QStringLiteral("negative")}},
    {"a null handle",
     [](Failures& t) {
         // Only the address is wrong; the size behind it is the same 64 that makeMasterSecret
         // uses.
         await(onboarding::generateMasterSecret(t.coreAnswering(VAULTCORE_OP_GENERATE_MASTER_SECRET, ok().u64(0).i32(64))));
     },
     "CoreDecodeError", {QStringLiteral("null MasterSecretHandle")}},

    // Disposed handles.
    {"a disposed handle lent to an asynchronous call",
     [](Failures& t) {
         t.core = t.initCore();
         auto master = t.makeMasterSecret(*t.core);
         master->dispose();
         // Counted after the handle was made, because making it is itself a call to the core.
         t.callsBefore = standin::calls().size();
         await(master->deriveIdentity());
     },
     "DisposedHandleError", {QStringLiteral("MasterSecretHandle")},
     [](Failures& t) {
         EXPECT_EQ(standin::calls().size(), t.callsBefore) << "nothing may be sent";
         // Each call sent so far made one argument buffer. An equal count shows that the refused
         // call did not even start one, which could never have been handed back.
         EXPECT_EQ(standin::exportCalls("bytes_new"), int(t.callsBefore));
         EXPECT_EQ(standin::retains(standin::HandleKind::masterSecret, kMasterAddress), 0);
     }},
    {"a disposed handle lent to a synchronous call",
     [](Failures& t) {
         t.core = t.initCore();
         auto sealer = t.makeSealer(*t.core);
         // wrappedKey answers synchronously, so the refusal has to come before dispatch_sync.
         // Making the sealer does not use that export, hence the expected count of 0.
         sealer->dispose();
         sealer->wrappedKey();
     },
     "DisposedHandleError", {QStringLiteral("StreamItemSealer")},
     [](Failures&) { EXPECT_EQ(standin::exportCalls("dispatch_sync"), 0); }},
    {"a disposed handle lent to a free operation",
     [](Failures& t) {
         t.core = t.initCore();
         auto master = t.makeMasterSecret(*t.core);
         master->dispose();
         // Here the handle is an argument of a free function, not the object the method is called
         // on; it must be checked in the same way.
         await(onboarding::masterRecoveryPhrase(*t.core, *master));
     },
     "DisposedHandleError", {QStringLiteral("MasterSecretHandle")}},

    // Argument buffers.
    {"the core refusing to grow an argument buffer",
     [](Failures& t) {
         t.core = t.initCore();
         t.callsBefore = standin::calls().size();
         // Set only after the core is initialised, so that the refusal meets the call under test
         // alone.
         standin::refuseResizes(true);
         // The passphrase's 4 + 2 bytes fit the first 8; the salt's length does not.
         await(primitives::argon2Id(*t.core, "pw", QByteArray(16, 's')));
     },
     "CoreArgumentError", {QStringLiteral("could not grow"), QStringLiteral("16 bytes")},
     [](Failures& t) {
         EXPECT_EQ(standin::calls().size(), t.callsBefore) << "nothing may be sent";
         // The core cannot be asked to free a buffer that is never dispatched:
         // what is left behind must hold none of the passphrase.
         const std::vector<Bytes> left = standin::takeLiveArgumentBuffers();
         ASSERT_EQ(left.size(), 1u);
         // Eight zero bytes, the whole first capacity: the 6 bytes already written, length prefix
         // and passphrase, have been overwritten. The growth failed at 6 + 4 = 10 bytes, where
         // doubling asks for the 16 named in the message.
         EXPECT_EQ(left[0], Bytes(8, 0));
     }},
};

TEST_P(Failures, RaisesItsErrorWithItsText)
{
    const FailureCase& c = GetParam();
    // Only a TavException is caught. Any other exception leaves the test body, and GoogleTest
    // reports it as a failure.
    try {
        c.act(*this);
        // FAIL returns from the test, so the later checks are skipped when nothing was raised.
        FAIL() << "no error was raised";
    } catch (const TavException& e) {
        // The exact type name is compared, so a related exception caught through the same base
        // class does not pass.
        EXPECT_EQ(e.typeName(), QLatin1String(c.type)) << e.what();
        for (const QString& part : c.messageHas)
            EXPECT_TRUE(e.message().contains(part)) << e.what() << " does not contain " << part.toStdString();
    }
    // Runs while the fixture is intact and before TearDown, so a row can still inspect its core
    // and take back buffers.
    c.afterwards(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryFailure, Failures, ::testing::ValuesIn(kFailures), [](const auto& info) {
    std::string name = info.param.name;
    // The rows are named in plain sentences, so spaces, dots and hyphens become underscores:
    // "CryptoError.badInput" turns into "CryptoError_badInput". Two rows must not end up with the
    // same name.
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

TEST(CryptoErrorText, IsTheEnumerationValue)
{
    // what() puts the type's name before the value, whereas a CoreMessageError passes on the
    // core's text without any prefix.
    EXPECT_STREQ(CryptoError(CryptoError::badInput).what(), "CryptoError.badInput");
    EXPECT_STREQ(CryptoError(CryptoError::authFailed).what(), "CryptoError.authFailed");
    EXPECT_STREQ(CoreMessageError(QStringLiteral("core says no")).what(), "core says no");
}

} // namespace
} // namespace tav::test
