// Each operation once through the bindings against the real core, and many
// asynchronous calls at once, all completing on the UI thread.
#include "bindings/core_errors.h"
#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "bindings/core_onboarding.h"
#include "bindings/core_primitives.h"
#include "bindings/core_updater.h"
#include "bindings/core_vault.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

namespace tav::test {
namespace {

using namespace tav::bindings;

// Builds a key, seed, salt or message of exact length from one repeated letter, so filled(100,
// 'a') is a hundred 'a' bytes and the same arguments give equal bytes again.
QByteArray filled(int n, char c) { return QByteArray(n, c); }

// GoogleTest builds a new fixture object for each test, so a test gets its own CoreLib and no
// pending call passes to the next. Handles made in a test body are locals and are destroyed before
// the core they came from.
class RealCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        core = std::make_unique<CoreLib>();
        // The operations in the tests need an initialised core, so SetUp waits for init to
        // complete before the body runs.
        await(core->init(CoreLibrary::open(QStringLiteral(TAV_REAL_CORE))));
    }

    std::unique_ptr<CoreLib> core;
};

TEST_F(RealCore, TheStartHookAndTheUpdateOperations)
{
    // There is no result to compare: the hook passes by completing, since an exception out of
    // await would fail the test.
    await(updater::updaterAppRun(*core));
    EXPECT_EQ(await(updater::checkForUpdates(*core, QStringLiteral("https://updates.example/feed/"))).outcome,
              UpdateOutcome::notSupported);
    // An empty feed address has an outcome of its own even in a core that supports no updates, so
    // callers can tell "no feed set" from "cannot update".
    EXPECT_EQ(await(updater::checkForUpdates(*core, QString())).outcome, UpdateOutcome::feedEmpty);
    // A try block instead of EXPECT_THROW, because the message inside the exception is checked
    // too. An exception of another type leaves the test body and fails it.
    try {
        await(updater::applyUpdatesAndRestart(*core, QStringLiteral("https://updates.example/feed/")));
        FAIL() << "this core installs no update";
    } catch (const CoreMessageError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST_F(RealCore, MasterSecretPhraseAndIdentity)
{
    auto master = await(onboarding::generateMasterSecret(*core));
    const Identity identity = await(master->deriveIdentity());
    EXPECT_EQ(identity.ed25519Pk.size(), 32);
    EXPECT_EQ(identity.x25519Pk.size(), 32);
    // 1568 bytes is the length of an ML-KEM-1024 public key.
    EXPECT_EQ(identity.mlkemPk.size(), 1568);

    const QString phrase = await(onboarding::masterRecoveryPhrase(*core, *master));
    QStringList words = phrase.split(QLatin1Char(' '));
    EXPECT_EQ(words.size(), 33);
    EXPECT_TRUE(master->verifyPhrase(phrase));
    // The replacement must differ from the word it replaces, hence the second choice when word 5
    // is already "academic". Both words are in the SLIP-39 list, so the phrase is refused for its
    // content and not for an unknown word.
    words[5] = words[5] == QLatin1String("academic") ? QStringLiteral("acid") : QStringLiteral("academic");
    EXPECT_FALSE(master->verifyPhrase(words.join(QLatin1Char(' '))));

    const QStringList wordlist = onboarding::slip39Wordlist(*core);
    EXPECT_EQ(wordlist.size(), 1024);

    // Equal public keys prove that the phrase carries the whole secret and that derivation is
    // deterministic. The restored secret is a handle of its own: disposing it leaves master usable
    // below.
    auto restored = await(onboarding::restoreFromPhrase(*core, phrase));
    const Identity again = await(restored->deriveIdentity());
    EXPECT_EQ(again.ed25519Pk, identity.ed25519Pk);
    EXPECT_EQ(again.x25519Pk, identity.x25519Pk);
    EXPECT_EQ(again.mlkemPk, identity.mlkemPk);
    restored->dispose();

    const QByteArray signature = await(master->signChallenge("challenge"));
    EXPECT_EQ(signature.size(), 64);

    const QByteArray wrapped = await(master->wrapAtRest(QStringLiteral("correct horse 1")));
    auto unwrapped = await(onboarding::unwrapAtRest(*core, wrapped, QStringLiteral("correct horse 1")));
    EXPECT_EQ(await(unwrapped->deriveIdentity()).ed25519Pk, identity.ed25519Pk);
    // A wrong passphrase must surface as CryptoError, not as a handle to some other secret.
    EXPECT_THROW(await(onboarding::unwrapAtRest(*core, wrapped, QStringLiteral("wrong horse 1"))), CryptoError);

    // The owner's secret keys open what was sealed to the owner.
    const SecretKeys keys = await(master->deriveSecretKeys());
    // Sealing takes the public halves of the two key pairs, opening the secret halves. The entry
    // name is bound to the ciphertext: the same bytes opened under "entry-2" are refused.
    const SealedItem sealed = await(vault::sealItem(*core, identity.x25519Pk, identity.mlkemPk, "entry-1", "payload"));
    EXPECT_EQ(await(vault::openItem(*core, keys.x25519Sk, keys.mlkemSk, sealed.wrappedKey, "entry-1", sealed.ciphertext)),
              "payload");
    EXPECT_THROW(await(vault::openItem(*core, keys.x25519Sk, keys.mlkemSk, sealed.wrappedKey, "entry-2",
                                       sealed.ciphertext)),
                 CryptoError);
    master->dispose();
}

TEST_F(RealCore, StreamsGrowEachPieceBySixteenBytes)
{
    auto master = await(onboarding::generateMasterSecret(*core));
    const Identity identity = await(master->deriveIdentity());
    const SecretKeys keys = await(master->deriveSecretKeys());
    // The keys were already copied out of the handle, so both streams below must work after the
    // master secret is gone.
    master->dispose();

    auto sealer = await(vault::beginSealStream(*core, identity.x25519Pk, identity.mlkemPk));
    // The opener is built from these two values together with the secret keys, so they have to
    // travel with the sealed pieces.
    const QByteArray wrappedKey = sealer->wrappedKey();
    const QByteArray prefix = sealer->noncePrefix();
    const QByteArray first = await(sealer->sealChunk("aad", filled(100, 'a')));
    // An empty final piece still costs its 16 bytes: 100 + 16 = 116 for the first piece, 0 + 16 =
    // 16 for this one.
    const QByteArray last = await(sealer->sealFinal("aad", {}));
    EXPECT_EQ(first.size(), 116);
    EXPECT_EQ(last.size(), 16);

    auto opener = await(vault::beginOpenStream(*core, keys.x25519Sk, keys.mlkemSk, wrappedKey, prefix));
    // Pieces are opened in the order they were sealed, with the same associated data, and the last
    // one goes through openFinal as it came from sealFinal.
    EXPECT_EQ(await(opener->openChunk("aad", first)), filled(100, 'a'));
    EXPECT_TRUE(await(opener->openFinal("aad", last)).isEmpty());
}

TEST_F(RealCore, Primitives)
{
    const QByteArray key = filled(32, 'k');
    const QByteArray sealed = await(primitives::aeadSeal(*core, key, "aad", "plain"));
    // The five bytes of "plain" grow by a fixed 40, to 45 in all, so index 30 below lies inside
    // the sealed bytes. XOR with 1 changes that byte whatever its value.
    EXPECT_EQ(sealed.size(), 24 + 5 + 16);
    EXPECT_EQ(await(primitives::aeadOpen(*core, key, "aad", sealed)), "plain");
    QByteArray flipped = sealed;
    flipped[30] = char(flipped[30] ^ 1);
    EXPECT_THROW(await(primitives::aeadOpen(*core, key, "aad", flipped)), CryptoError);

    // Not const, because wipeBytes takes the derived key itself to overwrite it.
    QByteArray derived = await(primitives::argon2Id(*core, "passphrase", filled(16, 's')));
    EXPECT_EQ(derived.size(), 32);
    wipeBytes(derived);

    const QByteArray envelope = await(primitives::envelopeSerialize(*core, 1, "header", "body"));
    const EnvelopeParts parts = await(primitives::envelopeParse(*core, envelope));
    EXPECT_EQ(parts.algorithm, 1);
    EXPECT_EQ(parts.aad, "header");
    EXPECT_EQ(parts.body, "body");

    // The 64-byte seed stands for the secret key throughout: the public key is derived from it,
    // and decapsulation and unwrap take the seed itself.
    const QByteArray seed = filled(64, 'd');
    const QByteArray kemPk = await(primitives::kemPublicKeyFromSeed(*core, seed));
    EXPECT_EQ(kemPk.size(), 1568);
    const Encapsulation encapsulation = await(primitives::kemEncapsulate(*core, kemPk));
    // ML-KEM answers a wrong ciphertext with a different secret and not with an error, so
    // comparing the two secrets is what proves the round trip.
    EXPECT_EQ(await(primitives::kemDecapsulate(*core, seed, encapsulation.ciphertext)), encapsulation.sharedSecret);

    const QByteArray x25519Sk = filled(32, 'x');
    const QByteArray x25519Pk = await(primitives::x25519PublicKeyFromSeed(*core, x25519Sk));
    EXPECT_EQ(x25519Pk.size(), 32);
    // Wrapping needs both public keys of the recipient, and unwrapping both secrets in the same
    // order: X25519 first, then the KEM seed.
    const QByteArray wrapped = await(primitives::wrapToRecipient(*core, x25519Pk, kemPk, key));
    EXPECT_EQ(await(primitives::unwrap(*core, x25519Sk, seed, wrapped)), key);
}

// Fifty calls in flight at once, answered by the core's threads in whatever
// order they finish: each completes once, with its own result, on this thread.
TEST_F(RealCore, FiftyConcurrentCallsAllCompleteOnTheUiThread)
{
    constexpr int kCalls = 50;
    QThread* const uiThread = QCoreApplication::instance()->thread();
    std::vector<QByteArray> results(kCalls);
    std::vector<int> completions(kCalls, 0);
    int offThread = 0;

    // The captures live in this lambda object and not in the coroutine frames, so it must outlive
    // the tasks; being declared before them, it does. The index is a parameter and is copied into
    // each frame.
    auto one = [&](int i) -> QCoro::Task<void> {
        // Keys repeat after 26 calls (0 and 26 both use 'a'), but the plaintext is the call's own
        // number, so a swapped answer would still show.
        QByteArray sealed = co_await primitives::aeadSeal(*core, filled(32, char('a' + i % 26)), "aad",
                                                           QByteArray::number(i));
        if (QThread::currentThread() != uiThread)
            ++offThread;
        results[std::size_t(i)] = co_await primitives::aeadOpen(*core, filled(32, char('a' + i % 26)), "aad", sealed);
        if (QThread::currentThread() != uiThread)
            ++offThread;
        ++completions[std::size_t(i)];
    };
    std::vector<QCoro::Task<void>> calls;
    for (int i = 0; i < kCalls; ++i)
        calls.push_back(one(i));
    // A QCoro task runs at once up to its first suspension, so each has its seal call pending
    // here. The answers cannot be handled yet, as this thread has not returned to its event loop.
    EXPECT_EQ(core->pendingCalls(), std::size_t(kCalls));
    // While one task is awaited the others go on too. Results are filed by index, so the order of
    // completion does not matter.
    for (QCoro::Task<void>& call : calls)
        await(std::move(call));

    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(core->pendingCalls(), 0u);
    for (int i = 0; i < kCalls; ++i) {
        EXPECT_EQ(completions[std::size_t(i)], 1) << i;
        EXPECT_EQ(results[std::size_t(i)], QByteArray::number(i)) << i;
    }
}

} // namespace
} // namespace tav::test
