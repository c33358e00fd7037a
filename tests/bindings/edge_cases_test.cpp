// The bindings' behaviour around the calls themselves: buffer growth, giving
// synchronous answers back, handle lifetimes, answers in any order and on the
// UI thread, and shutdown.
#include "bindings_support.h"

#include "app/app_scope.h"
#include "bindings/core_codec.h"
#include "bindings/core_errors.h"
#include "bindings/core_onboarding.h"
#include "bindings/core_primitives.h"
#include "bindings/core_startup.h"
#include "support/test_scope.h"

#include "vaultcore/vaultcore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <functional>
#include <thread>

namespace tav::test {
namespace {

using namespace tav::bindings;

// ---- argument buffers ---------------------------------------------------------

struct GrowthCase {
    // The encoded argument is four bytes longer than this, for its length prefix.
    int byteStringSize;               // the only argument
    std::vector<standin::Resize> grows; // the buffer's resizes, in order
};

class BufferGrowth : public StandinTest, public ::testing::WithParamInterface<GrowthCase> {};

// The expected rule, from a first capacity of 8: when the bytes written so far plus the next piece
// reach the capacity, the new capacity is the larger of that sum and twice the old one. For 5
// bytes, 4 + 5 = 9 passes 8, and 16 beats 9. For 13 bytes, 4 + 13 = 17 beats 16, so the buffer
// becomes exactly 17.
TEST_P(BufferGrowth, GrowsToTheNeededLengthOrDoubleTheCapacity)
{
    const GrowthCase& c = GetParam();
    auto core = initCore();
    standin::scriptAnswer(VAULTCORE_OP_X25519_PUBLIC_KEY_FROM_SEED, ok().bytes("public"));
    await(primitives::x25519PublicKeyFromSeed(*core, QByteArray(c.byteStringSize, 'b')));

    // The record reaches back to the start of the test, so the rows that expect no resize also
    // require that initialisation caused none.
    const std::vector<standin::Resize> resizes = standin::resizes();
    // A fatal assertion, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(resizes.size(), c.grows.size());
    for (std::size_t i = 0; i < resizes.size(); ++i) {
        EXPECT_EQ(resizes[i].oldCapacity, c.grows[i].oldCapacity);
        EXPECT_EQ(resizes[i].newCapacity, c.grows[i].newCapacity);
    }
    // initApp was sent earlier, so the call under test is the last one recorded.
    const standin::Call sent = standin::calls().back();
    EXPECT_EQ(sent.length, 4 + c.byteStringSize);
    // Without a resize the buffer still has its first capacity of 8.
    EXPECT_EQ(sent.capacity, c.grows.empty() ? 8 : c.grows.back().newCapacity);
}

INSTANTIATE_TEST_SUITE_P(OneByteString, BufferGrowth,
                         ::testing::Values(GrowthCase{0, {}},         // four zero bytes fit
                                           GrowthCase{3, {}},         // 7 bytes stay below 8
                                           GrowthCase{4, {{8, 16}}},  // reaching the capacity grows it
                                           GrowthCase{5, {{8, 16}}},  // 9 bytes: doubled
                                           GrowthCase{13, {{8, 17}}}, // 17 needed, more than double
                                           GrowthCase{36, {{8, 40}}}, // 40 in one step
                                           GrowthCase{1000, {{8, 1004}}}));

// Three short byte strings take 18 bytes, yet the capacity ends at 32: the third length prefix
// brings the total to exactly 16, and reaching the capacity is enough to grow.
TEST_F(StandinTest, ArgumentsThatGrowInStepsDoubleAtEachStep)
{
    auto core = initCore();
    standin::scriptAnswer(VAULTCORE_OP_AEAD_SEAL, ok().bytes("sealed"));
    // 4+2 fits 8; 6+4 grows to 16; 10+2 fits; 12+4 grows to 32; 16+2 fits.
    await(primitives::aeadSeal(*core, "kk", "aa", "pp"));
    const std::vector<standin::Resize> resizes = standin::resizes();
    ASSERT_EQ(resizes.size(), 2u);
    EXPECT_EQ(resizes[0].newCapacity, 16);
    EXPECT_EQ(resizes[1].newCapacity, 32);
}

// ---- wiping the arguments -------------------------------------------------------

// Keeps a copy of every argument the bindings wipe while it lives.
class WipedArguments {
public:
    // The observer is a plain function without a context argument, so s_current tells it which
    // object to write to. Only one of these may live at a time: the end of an inner one would
    // clear the pointer that an outer one still needs.
    WipedArguments() : m_previous(CallArg::setWipeObserver(&record)) { s_current = this; }
    ~WipedArguments()
    {
        // The observer is put back before the pointer is cleared, so record() is never installed
        // by this object while s_current is null.
        CallArg::setWipeObserver(m_previous);
        s_current = nullptr;
    }

    // Counts wipes of exactly these bytes. A secret wiped as part of a longer piece would not be
    // found.
    qsizetype count(const QByteArray& bytes) const { return m_wiped.count(bytes); }

private:
    // A deep copy is needed, because the viewed bytes are about to be overwritten.
    static void record(QByteArrayView bytes) { s_current->m_wiped.append(bytes.toByteArray()); }

    static inline WipedArguments* s_current = nullptr;
    CallArg::WipeObserver m_previous;
    QList<QByteArray> m_wiped;
};

struct SecretCase {
    const char* name;
    // Each entry is compared with whole wiped arguments, so a text is listed as its UTF-8 bytes,
    // without the length prefix.
    QList<QByteArray> secrets; // the encodings that must be wiped
    int operation;             // scripted with `answer`
    Bytes answer;
    // Receives a fresh core and master handle for each row. Rows that need only one of them leave
    // the other unnamed.
    std::function<void(CoreLib&, MasterSecretHandleImpl&)> call;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the row's name instead of a
// dump of its bytes.
void PrintTo(const SecretCase& c, std::ostream* os) { *os << c.name; }

// The non-ASCII characters make the encoding differ from the text: 15 UTF-16 units become 18
// bytes, as "ä" takes two and "✓" three. Both constants must stay above kSecretCases, whose
// initialiser reads them; objects in one source file are initialised in the order they are
// defined.
const QString kPassphrase = QStringLiteral("pässphrase ✓ 12");
const QString kPhrase = QStringLiteral("academic acid acne");

const std::vector<SecretCase> kSecretCases = {
    {"wrapAtRest", {kPassphrase.toUtf8()}, VAULTCORE_OP_WRAP_AT_REST, ok().bytes("wrapped"),
     [](CoreLib&, MasterSecretHandleImpl& m) { await(m.wrapAtRest(kPassphrase)); }},
    {"verifyPhrase, answered at once", {kPhrase.toUtf8()}, VAULTCORE_OP_VERIFY_PHRASE, ok().u8(1),
     [](CoreLib&, MasterSecretHandleImpl& m) { EXPECT_TRUE(m.verifyPhrase(kPhrase)); }},
    {"masterRecoveryPhrase", {kPassphrase.toUtf8()}, VAULTCORE_OP_MASTER_RECOVERY_PHRASE, ok().text(kPhrase),
     [](CoreLib& core, MasterSecretHandleImpl& m) { await(onboarding::masterRecoveryPhrase(core, m, kPassphrase)); }},
    {"restoreFromPhrase", {kPhrase.toUtf8(), kPassphrase.toUtf8()}, VAULTCORE_OP_RESTORE_FROM_PHRASE,
     ok().u64(0x7777).i32(64),
     [](CoreLib& core, MasterSecretHandleImpl&) { await(onboarding::restoreFromPhrase(core, kPhrase, kPassphrase)); }},
    {"unwrapAtRest", {kPassphrase.toUtf8()}, VAULTCORE_OP_UNWRAP_AT_REST, ok().u64(0x8888).i32(64),
     [](CoreLib& core, MasterSecretHandleImpl&) { await(onboarding::unwrapAtRest(core, "wrapped", kPassphrase)); }},
    {"argon2Id", {"correct horse"}, VAULTCORE_OP_ARGON2ID, ok().bytes(QByteArray(32, 'd')),
     [](CoreLib& core, MasterSecretHandleImpl&) {
         // The secret is built anew inside the call, so the bindings receive the only reference to
         // it. A copy shared with someone else is left alone, as ACallersOwnCopyOfAKeyIsLeftIntact
         // shows, and this row would then count no wipe.
         await(primitives::argon2Id(core, QByteArray("correct horse"), QByteArray(16, 's')));
     }},
    {"aeadOpen, whose answer is an error", {QByteArray(32, 'K')}, VAULTCORE_OP_AEAD_OPEN, errorAnswer().i32(1),
     [](CoreLib& core, MasterSecretHandleImpl&) {
         // An error answer must not skip the wipe. The exception is caught here so that the count
         // is still checked.
         EXPECT_THROW(await(primitives::aeadOpen(core, QByteArray(32, 'K'), "aad", "sealed")), CryptoError);
     }},
    {"unwrap", {QByteArray(32, 'X'), QByteArray(64, 'M')}, VAULTCORE_OP_UNWRAP, ok().bytes(QByteArray(32, 'k')),
     [](CoreLib& core, MasterSecretHandleImpl&) {
         // Two secrets travel in one call. They differ in content and length, so each is counted
         // on its own.
         await(primitives::unwrap(core, QByteArray(32, 'X'), QByteArray(64, 'M'), "wrapped"));
     }},
    {"a call refused before it is sent", {kPassphrase.toUtf8()}, VAULTCORE_OP_MASTER_RECOVERY_PHRASE, ok(),
     [](CoreLib& core, MasterSecretHandleImpl& m) {
         // Disposing the handle makes the bindings refuse the call after the passphrase has been
         // handed over, so the wipe has to happen on the throwing path too. The scripted answer is
         // not needed.
         m.dispose();
         EXPECT_THROW(await(onboarding::masterRecoveryPhrase(core, m, kPassphrase)), DisposedHandleError);
     }},
};

class SecretArguments : public StandinTest, public ::testing::WithParamInterface<SecretCase> {};

// The arguments' buffers in the application are freed by the application, so
// the wipe is watched through the bindings' own observer: each passphrase's
// UTF-8 encoding or secret key handed over is overwritten exactly once.
TEST_P(SecretArguments, AreWipedExactlyOnce)
{
    const SecretCase& c = GetParam();
    auto core = initCore();
    auto master = makeMasterSecret(*core);
    standin::scriptAnswer(c.operation, c.answer);
    {
        // Starts observing only after the core and the handle exist, so wipes made during the
        // preparation are not counted.
        WipedArguments wiped;
        c.call(*core, *master);
        for (const QByteArray& secret : c.secrets)
            EXPECT_EQ(wiped.count(secret), 1) << secret.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(CallsWithSecrets, SecretArguments, ::testing::ValuesIn(kSecretCases), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in a test name, so "unwrap" stays as
    // it is and "verifyPhrase, answered at once" becomes "verifyPhrase__answered_at_once". Names
    // must remain distinct after the replacement. The cast matters because std::isalnum is
    // undefined for negative char values.
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

TEST_F(StandinTest, ACallersOwnCopyOfAKeyIsLeftIntact)
{
    auto core = initCore();
    standin::scriptAnswer(VAULTCORE_OP_AEAD_OPEN, ok().bytes("plain"));
    // This variable keeps its own reference to the bytes during the call. QByteArray shares its
    // data between copies, so a wipe in place through the argument would destroy the caller's key
    // as well.
    const QByteArray key(32, 'K');
    WipedArguments wiped;
    EXPECT_EQ(await(primitives::aeadOpen(*core, key, "aad", "sealed")), "plain");
    EXPECT_EQ(key, QByteArray(32, 'K'));
    // The key must not even reach the observer: a shared key is skipped, not copied and then
    // wiped.
    EXPECT_EQ(wiped.count(key), 0);
}

// ---- synchronous answers ---------------------------------------------------------

TEST_F(StandinTest, SynchronousAnswersAreGivenBackOnEveryPath)
{
    auto core = initCore();
    auto sealer = makeSealer(*core);
    // One answer for each way out of the decoder: a good result, an error, a panic, a length of
    // 100 with no bytes behind it, and an action byte that is not known.
    const std::vector<Bytes> answers = {ok().bytes("prefix"), errorAnswer(), panicAnswer(QStringLiteral("no")),
                                        ok().i32(100), Wire().u8(7)};
    int given = 0;
    for (const Bytes& answer : answers) {
        standin::scriptAnswer(VAULTCORE_OP_NONCE_PREFIX, answer);
        // Whether the call throws does not matter here; only the return of the answer's memory is
        // checked, so the exception is dropped.
        try {
            sealer->noncePrefix();
        } catch (const TavException&) {
        }
        // The counter runs over the whole test and must rise by exactly one for each answer. It
        // starts from zero because making the sealer uses an asynchronous call.
        EXPECT_EQ(standin::exportCalls("free_sync_result"), ++given);
        EXPECT_EQ(standin::outstandingSyncAnswers(), 0);
    }
}

// ---- handles -------------------------------------------------------------------

TEST_F(StandinTest, DisposeReleasesOnceAndTheDroppedHandleNoMore)
{
    auto core = initCore();
    auto master = makeMasterSecret(*core);
    master->dispose();
    // The second call must do nothing: the address is already 0, and another release would drop a
    // reference the handle no longer owns.
    master->dispose();
    EXPECT_TRUE(master->isDisposed());
    EXPECT_EQ(master->address(), 0u);
    EXPECT_EQ(standin::releases(standin::HandleKind::masterSecret, kMasterAddress), 1);
    // Destroying a disposed handle must not release it again.
    master.reset();
    EXPECT_EQ(standin::releases(standin::HandleKind::masterSecret, kMasterAddress), 1);
}

TEST_F(StandinTest, ADroppedHandleIsReleasedOnceByTheLastOwner)
{
    auto core = initCore();
    auto opener = makeOpener(*core);
    std::shared_ptr<StreamItemOpenerImpl> second = opener;
    // Only one of two owners goes, so the core's object must stay.
    opener.reset();
    EXPECT_EQ(standin::releases(standin::HandleKind::streamOpener, kOpenerAddress), 0);
    // The last owner may be on another thread.
    std::thread([last = std::move(second)]() mutable { last.reset(); }).join();
    EXPECT_EQ(standin::releases(standin::HandleKind::streamOpener, kOpenerAddress), 1);
}

TEST_F(StandinTest, AHandleLentToARunningCallIsRetainedBeforeItIsSent)
{
    auto core = initCore();
    auto master = makeMasterSecret(*core);
    standin::scriptAnswer(VAULTCORE_OP_SIGN_CHALLENGE, ok().bytes("signature"));
    // Keeps the answer back, so that the call is still running while its handle is disposed.
    standin::holdAnswers(true);

    // A QCoro task starts at once and runs to its first suspension, so the call has been sent when
    // this line returns.
    QCoro::Task<QByteArray> signing = master->signChallenge("challenge");
    // The owner lets go while the call runs: the call's own reference remains.
    master->dispose();
    master.reset();
    // One reference from the handle and one retained for the call, less the one dispose()
    // released, leaves one for the core to work with. Without the retain, the object could be
    // freed during the call.
    EXPECT_EQ(standin::retains(standin::HandleKind::masterSecret, kMasterAddress), 1);
    EXPECT_EQ(standin::releases(standin::HandleKind::masterSecret, kMasterAddress), 1);

    // The call must still complete normally although its handle object no longer exists.
    standin::releaseHeld(false);
    EXPECT_EQ(await(std::move(signing)), "signature");
}

// ---- asynchronous answers ----------------------------------------------------------

TEST_F(StandinTest, AnswersInAnyOrderCompleteTheirOwnCallsOnceOnTheUiThread)
{
    auto core = initCore();
    standin::scriptAnswer(VAULTCORE_OP_X25519_PUBLIC_KEY_FROM_SEED, ok().bytes("x25519"));
    standin::scriptAnswer(VAULTCORE_OP_KEM_PUBLIC_KEY_FROM_SEED, ok().bytes("mlkem"));
    standin::scriptAnswer(VAULTCORE_OP_AEAD_SEAL, panicAnswer(QStringLiteral("only this one fails")));
    standin::holdAnswers(true);

    std::vector<QString> completions;
    std::vector<QThread*> threads;
    // The lambda must outlive the tasks it starts: a coroutine reaches its captures through the
    // lambda object. The name and the task are taken by value, which puts them in the coroutine's
    // own frame.
    auto record = [&](QString name, auto task) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
            completions.push_back(name);
        } catch (const CorePanicError&) {
            completions.push_back(name + QStringLiteral(" failed"));
        }
        // Placed after the try block, so that the failing call's thread is recorded as well.
        threads.push_back(QThread::currentThread());
    };
    auto a = record(QStringLiteral("x25519"), primitives::x25519PublicKeyFromSeed(*core, "s"));
    auto b = record(QStringLiteral("aead"), primitives::aeadSeal(*core, "k", "a", "p"));
    auto c = record(QStringLiteral("mlkem"), primitives::kemPublicKeyFromSeed(*core, "s"));
    EXPECT_EQ(core->pendingCalls(), 3u);
    // With true, the held answers go out last call first; the order expected below depends on it.
    EXPECT_EQ(standin::releaseHeld(true), 3);

    await(std::move(a));
    await(std::move(b));
    await(std::move(c));
    // The reverse of the starting order, although the tasks are awaited first to last: each call
    // finishes on its own answer, and the panic reaches only the call it belongs to.
    EXPECT_EQ(completions, (std::vector<QString>{QStringLiteral("mlkem"), QStringLiteral("aead failed"),
                                                 QStringLiteral("x25519")}));
    for (QThread* thread : threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(core->pendingCalls(), 0u);

    // The failure touched nothing else: the bindings go on working.
    standin::holdAnswers(false);
    // A scripted answer stays in force, so this call gets the one set at the top of the test.
    EXPECT_EQ(await(primitives::x25519PublicKeyFromSeed(*core, "s")), "x25519");
}

TEST_F(StandinTest, AChannelAcceptsOneAnswerAndUnknownChannelsNone)
{
    auto core = initCore();
    standin::holdAnswers(true);
    QCoro::Task<QByteArray> call = primitives::x25519PublicKeyFromSeed(*core, "s");
    // The channel number was sent along with the call; an answer posted to it finds its way back
    // to that call.
    const std::int64_t channel = standin::calls().back().channel;

    EXPECT_TRUE(standin::post(channel, ok().bytes("first")));
    // Refused although the test has not yet awaited the first answer: a channel closes when it
    // accepts an answer, not when the answer is read.
    EXPECT_FALSE(standin::post(channel, ok().bytes("second")));
    EXPECT_FALSE(standin::post(channel + 1000, ok().bytes("stray")));
    EXPECT_EQ(await(std::move(call)), "first");
    standin::releaseHeld(false); // the held copy of the answer finds its channel closed
    // Gives a wrongly queued answer the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(core->pendingCalls(), 0u);
}

// ---- shutdown -------------------------------------------------------------------

TEST_F(StandinTest, TheCoreShutsDownOnceWhenItsBindingsGo)
{
    {
        // The inner block destroys the core at its end. Up to then, the shutdown callback must be
        // registered but the shutdown itself not yet run.
        auto core = initCore();
        EXPECT_EQ(standin::exportCalls("shutdown_callback"), 1);
        EXPECT_EQ(standin::exportCalls("shutdown"), 0);
    }
    EXPECT_EQ(standin::exportCalls("shutdown"), 1);
    // With the post function cleared, the stand-in has nowhere to answer.
    EXPECT_FALSE(standin::post(1, ok()));
}

// ---- start-up -------------------------------------------------------------------

TEST_F(StandinTest, StartUpBindsTheCoreAfterItsInitialiserAndUpdateHook)
{
    const std::shared_ptr<CoreLib> core = await(bindNativeCore(QStringLiteral(TAV_STANDIN_CORE)));
    ASSERT_TRUE(core);
    EXPECT_TRUE(core->isInitialised());
    const std::vector<standin::Call> sent = standin::calls();
    // Exactly two calls, and fatal if not, because both are indexed next.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].operation, VAULTCORE_OP_INIT_APP);
    EXPECT_EQ(sent[1].operation, VAULTCORE_OP_UPDATER_APP_RUN);
}

TEST_F(StandinTest, AFailingUpdateHookLeavesStartUpWithoutACore)
{
    // initApp still succeeds here; only the second step of start-up panics, and the caller gets
    // the exception instead of a core.
    standin::scriptAnswer(VAULTCORE_OP_UPDATER_APP_RUN, panicAnswer(QStringLiteral("hook failed")));
    EXPECT_THROW(await(bindNativeCore(QStringLiteral(TAV_STANDIN_CORE))), CorePanicError);
}

TEST(CoreLibraryPath, IsTheCoreBesideTheRunningExecutable)
{
    const QString path = coreLibraryPathBesideExecutable();
    EXPECT_TRUE(QDir::isAbsolutePath(path));
    // canonicalPath() resolves symbolic links, so the expected folder is the one that really holds
    // the executable.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("libvaultcore.so"));
}

TEST(ScopeWithoutACore, GivesBindingsThatAreNotInitialised)
{
    // The scope is built without any init. Its CoreLib exists and can be asked for its state, but
    // a call through it must throw.
    TestScope t;
    EXPECT_FALSE(t.scope->coreLib().isInitialised());
    EXPECT_THROW(onboarding::slip39Wordlist(t.scope->coreLib()), CoreStateError);
}

} // namespace
} // namespace tav::test
