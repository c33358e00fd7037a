// The onboarding API against the real core: phrases, identities, the at-rest
// wrap, sealing to an identity, and which failures it translates.
#include "bindings/core_errors.h"
#include "bindings/core_vault.h"
#include "features/onboarding/onboarding_api.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;
using tav::test::failureText;
using tav::test::realCore;

// Drives FfiOnboardingApi through the real core, which realCore() binds once and the tests share.
// Each test starts from a fresh master secret handle, from which the identity, the phrase, the
// at-rest wrap and the secret keys are derived. Handles are compared through the identity they
// derive, and a handle must not be used after disposal. Restoring and unwrapping fold their
// failures into one exception each, while the other operations tested let the core's own errors
// through.
TEST(OnboardingApi, APhraseOf33WordsRestoresTheSameIdentity)
{
    FfiOnboardingApi api(*realCore());
    const MasterSecretHandle handle = await(api.generateMasterSecret());
    const DerivedIdentity identity = await(api.deriveIdentity(handle));
    EXPECT_EQ(identity.userId(), QString::fromLatin1(identity.ed25519Pub.toHex()));
    // The user id is the hex of the Ed25519 public key, so 64 digits mean 32 bytes.
    EXPECT_EQ(identity.userId().size(), 64);

    const QString phrase = await(api.masterRecoveryPhrase(handle));
    // Splitting keeps empty parts, so a doubled or trailing space would raise the count above 33.
    const QStringList words = phrase.split(u' ');
    EXPECT_EQ(words.size(), 33);
    const QStringList wordlist = await(api.slip39Wordlist());
    EXPECT_EQ(wordlist.size(), 1024);
    for (const QString& word : words)
        EXPECT_TRUE(wordlist.contains(word)) << word.toStdString();
    EXPECT_TRUE(await(api.verifyPhrase(handle, phrase)));

    // The SLIP-39 passphrase is never forwarded: any given one restores the same secret.
    for (const QString& slip39 : {QString(), QStringLiteral("TREZOR")}) {
        // Under SLIP-39 a different passphrase does not fail but yields a different secret.
        // Forwarding it would silently restore another identity, which the comparison of user ids
        // would show.
        const MasterSecretHandle restored = await(api.restoreFromPhrase(phrase, slip39));
        EXPECT_EQ(await(api.deriveIdentity(restored)).userId(), identity.userId());
        // Signing is deterministic and the same for the restored secret.
        const QByteArray challenge("challenge");
        EXPECT_EQ(await(api.signChallenge(restored, challenge)), await(api.signChallenge(handle, challenge)));
        // Disposing comes after the last good use of the restored handle. The original handle is
        // separate and must stay usable, since the next round signs with it again.
        api.disposeHandle(restored);
        EXPECT_THROW(await(api.deriveIdentity(restored)), DisposedHandleError);
    }
}

TEST(OnboardingApi, RestoreAndUnwrapReportEveryFailureAsTheirOwnAndPassOthersOn)
{
    FfiOnboardingApi api(*realCore());
    const MasterSecretHandle handle = await(api.generateMasterSecret());
    const QString phrase = await(api.masterRecoveryPhrase(handle));
    // One word replaced by another of the list: the checksum no longer holds.
    QStringList words = phrase.split(u' ');
    // If the fourth word already is "academic", putting it there again would leave the phrase
    // valid, so the other word is used then.
    words[3] = words[3] == u"academic" ? QStringLiteral("acid") : QStringLiteral("academic");
    // A phrase that does not hold makes verifyPhrase answer false, whereas restoreFromPhrase
    // throws for the same words.
    EXPECT_FALSE(await(api.verifyPhrase(handle, words.join(u' '))));

    // Empty text, text that is no phrase, a broken checksum and a 34th word all give the same
    // message, so a caller cannot tell the causes apart.
    for (const QString& bad :
         {QString(), QStringLiteral("not a phrase"), words.join(u' '), phrase + QStringLiteral(" acid")})
        EXPECT_EQ(failureText<InvalidPhraseException>(api.restoreFromPhrase(bad, QString())),
                  QStringLiteral("InvalidPhraseException: Invalid recovery phrase"))
            << bad.toStdString();

    const QString passphrase = QStringLiteral("correct horse battery staple");
    const QByteArray wrapped = await(api.wrapAtRest(handle, passphrase));
    const QString identity = await(api.deriveIdentity(handle)).userId();
    EXPECT_EQ(await(api.deriveIdentity(await(api.unwrapAtRest(wrapped, passphrase)))).userId(), identity);
    QByteArray damaged = wrapped;
    // Flipping one bit keeps the length, so only the content can give the damage away.
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x01);
    // A passphrase differing in one capital, a damaged wrap and an empty wrap end in the same
    // error: a wrong passphrase report may also mean damaged data.
    for (const auto& [bytes, secret] : {std::pair{wrapped, QStringLiteral("Correct horse battery staple")},
                                        std::pair{damaged, passphrase}, std::pair{QByteArray(), passphrase}})
        EXPECT_EQ(failureText<WrongPassphraseException>(api.unwrapAtRest(bytes, secret)),
                  QStringLiteral("WrongPassphraseException: Wrong passphrase"));

    // Anything else passes unchanged: keys of the wrong size, an unbound core.
    EXPECT_THROW(await(api.sealToIdentity(QByteArray(), DerivedIdentity{}, QByteArray("x"))), CryptoError);
    CoreLib unbound;
    FfiOnboardingApi early(unbound);
    EXPECT_THROW(await(early.generateMasterSecret()), CoreStateError);
    // The phrase is valid here, yet restoring reports it as invalid because the core is unbound.
    // Callers must have the core bound first, as this exception does not reveal that cause.
    EXPECT_THROW(await(early.restoreFromPhrase(phrase, QString())), InvalidPhraseException);
}

TEST(OnboardingApi, WhatIsSealedToAnIdentityOpensWithItsSecretKeysUnderTheSameAssociatedDataOnly)
{
    FfiOnboardingApi api(*realCore());
    const MasterSecretHandle handle = await(api.generateMasterSecret());
    const DerivedIdentity identity = await(api.deriveIdentity(handle));
    const SecretKeys keys = await(api.deriveSecretKeys(handle));
    const QByteArray plaintext(R"({"name":"Amira Haddad","email":"amira@example.org"})");
    const SealedPii sealed = await(api.sealToIdentity(localProfileAad(identity.ed25519Pub), identity, plaintext));
    // Passing through the envelope makes the test open what would be read back from storage, not
    // the parts still in memory.
    const SealedPii stored = decodePiiEnvelope(encodePiiEnvelope(sealed));

    // Keys, wrapped key and ciphertext stay fixed, so a failure in the calls below can only come
    // from the associated data.
    const auto open = [&](const QByteArray& aad) {
        return bindings::vault::openItem(*realCore(), keys.x25519Sk, keys.mlkemSk, stored.wrappedKey, aad,
                                         stored.ciphertext);
    };
    EXPECT_EQ(await(open(localProfileAad(identity.ed25519Pub))), plaintext);
    EXPECT_THROW(await(open(signupPiiAad(identity.ed25519Pub))), CryptoError);
    QByteArray otherOwner = identity.ed25519Pub;
    // One flipped bit in the owner key is enough to change the associated data.
    otherOwner[0] = char(otherOwner.at(0) ^ 0x01);
    EXPECT_THROW(await(open(localProfileAad(otherOwner))), CryptoError);

    // Another identity's secret keys do not open it either.
    const SecretKeys strangers = await(api.deriveSecretKeys(await(api.generateMasterSecret())));
    // The associated data is the right one here, which leaves the foreign secret keys as the only
    // reason to fail.
    EXPECT_THROW(await(bindings::vault::openItem(*realCore(), strangers.x25519Sk, strangers.mlkemSk, stored.wrappedKey,
                                                 localProfileAad(identity.ed25519Pub), stored.ciphertext)),
                 CryptoError);
}
