// What onboarding reads and writes without the core: the personal-data
// envelope, the associated data, the user id, the stored base64 values and
// the display profile drawn from the sign-up profile.
#include "core/tav_exception.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_store.h"
#include "features/onboarding/profile_info.h"
#include "platform/preference_store.h"
#include "session/pii_envelope.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

// Compares small conversion functions with tables of inputs and expected results, without binding
// a core. The envelope rows go through decoding and, where that succeeds, back through encoding;
// the stored-value rows reach the decoder both directly and through the getters of
// OnboardingStore. In the envelope and base64 tables an absent expectation means that a
// FormatException must come, while in the profile table it is an ordinary value. Raw inputs are
// built from integer lists, so zero bytes and bytes above 127 can stand in the middle.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

TEST(PiiEnvelope, EncodesAndDecodesTheLayoutAndRefusesWhatDoesNotFit)
{
    // Encoding: the version, L big-endian, the key, the ciphertext.
    EXPECT_EQ(encodePiiEnvelope({QByteArray(), QByteArray("ct")}), bytes({1, 0, 0, 0, 0, 'c', 't'}));
    // 258 is 0x0102, so big-endian order gives 0, 0, 1, 2 after the version byte; the opposite
    // order would give 2, 1, 0, 0.
    EXPECT_EQ(encodePiiEnvelope({QByteArray(258, 'k'), QByteArray()}).left(5), bytes({1, 0, 0, 1, 2}));

    // The header takes 5 bytes and L may at most equal the number of bytes after it: with L = 3
    // and only 'a', 'b' following, decoding must fail. The two huge lengths catch narrow
    // arithmetic: read as signed 32-bit numbers they are negative, and 5 + (2^32 - 1) wraps to 4
    // in 32 bits, so either slip could let them past a length check.
    const struct {
        const char* name;
        QByteArray envelope;
        std::optional<SealedPii> decoded; // nothing: "bad pii envelope"
    } cases[] = {
        {"an empty wrapped key", bytes({1, 0, 0, 0, 0, 'c', 't'}), SealedPii{QByteArray(), QByteArray("ct")}},
        {"exactly 5 bytes with L = 0", bytes({1, 0, 0, 0, 0}), SealedPii{}},
        {"L one more than what follows", bytes({1, 0, 0, 0, 3, 'a', 'b'}), std::nullopt},
        {"L equal to what follows", bytes({1, 0, 0, 0, 2, 'a', 'b'}), SealedPii{QByteArray("ab"), QByteArray()}},
        {"L and a ciphertext", bytes({1, 0, 0, 0, 1, 'a', 'b', 'c'}), SealedPii{QByteArray("a"), QByteArray("bc")}},
        {"4 bytes", bytes({1, 0, 0, 0}), std::nullopt},
        {"no bytes", QByteArray(), std::nullopt},
        {"a first byte of 2", bytes({2, 0, 0, 0, 0}), std::nullopt},
        {"an L of 2^32 - 1", bytes({1, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}), std::nullopt},
        {"an L with its top bit set", bytes({1, 0x80, 0, 0, 0, 'a'}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.decoded) {
            EXPECT_EQ(decodePiiEnvelope(c.envelope), *c.decoded);
            // Encoding the decoded parts must give back the very same bytes, so nothing in an
            // accepted envelope is dropped or normalised.
            EXPECT_EQ(encodePiiEnvelope(*c.decoded), c.envelope);
        } else {
            // Caught by hand because the text is checked as well as the type. An exception of
            // another type leaves the test body and fails it.
            try {
                decodePiiEnvelope(c.envelope);
                ADD_FAILURE() << "decoded";
            } catch (const FormatException& e) {
                EXPECT_EQ(e.text(), QStringLiteral("FormatException: bad pii envelope"));
            }
        }
    }
}

TEST(PiiEnvelope, AssociatedDataIsTheLabelThenTheRawOwnerKey)
{
    // 3 + 29 = 32 bytes. The leading zero would cut the key short if it were handled as a C
    // string, and 0xFF would change if it passed through UTF-8 text.
    const QByteArray key = bytes({0x00, 0x0A, 0xFF}) + QByteArray(29, '\x42');
    const QByteArray local = localProfileAad(key);
    // 25 bytes of label and 32 of key, with no separator or length between them.
    EXPECT_EQ(local.size(), 57);
    EXPECT_EQ(local, QByteArray("testavia.local-profile.v1") + key);
    EXPECT_EQ(signupPiiAad(key), QByteArray("testavia.signup-pii.v1") + key);
    EXPECT_EQ(deliverySettingsAad(key), QByteArray("testavia.delivery-settings.v1") + key);
    EXPECT_EQ(aad("testavia.recipient-pii.v1", key), QByteArray("testavia.recipient-pii.v1") + key);
}

TEST(DerivedIdentity, UserIdIsLowerCaseHexWithTwoDigitsEachByte)
{
    DerivedIdentity identity;
    // 0x0A and 0x00 show that a leading zero digit is kept: each byte must give two digits or ids
    // would differ in length.
    identity.ed25519Pub = bytes({0x0A, 0xFF, 0x00, 0x7B});
    EXPECT_EQ(identity.userId(), QStringLiteral("0aff007b"));
    EXPECT_EQ(DerivedIdentity{}.userId(), QString());
}

TEST(OnboardingStore, OnboardedByPresenceAloneAndGettersRefuseWhatIsNotBase64)
{
    const QString path = QStringLiteral("/nonexistent/preferences.json");
    const struct {
        const char* name;
        QHash<QString, PreferenceStore::Value> values;
        bool onboarded;
    } cases[] = {
        {"nothing", {}, false},
        {"the wrapped secret alone", {{OnboardingKeys::wrappedSecret, QStringLiteral("AQI=")}}, false},
        {"the Ed25519 key alone", {{OnboardingKeys::ed25519Pub, QStringLiteral("AQI=")}}, false},
        {"both",
         {{OnboardingKeys::wrappedSecret, QStringLiteral("AQI=")},
          {OnboardingKeys::ed25519Pub, QStringLiteral("AQI=")}},
         true},
        {"both, neither base64",
         {{OnboardingKeys::wrappedSecret, QStringLiteral("%%")}, {OnboardingKeys::ed25519Pub, QStringLiteral("-_")}},
         true},
    };
    // "%%" and "-_" are not standard base64, yet they count as present. A damaged value therefore
    // still reads as onboarded, and the error appears only when a getter decodes it.
    for (const auto& c : cases) {
        auto preferences = PreferenceStore::fromValues(path, c.values);
        EXPECT_EQ(OnboardingStore(*preferences).isOnboarded(), c.onboarded) << c.name;
    }

    auto preferences = PreferenceStore::fromValues(path,
                                                   {{OnboardingKeys::wrappedSecret, QStringLiteral("AQI=")},
                                                    {OnboardingKeys::sealedProfile, QStringLiteral("AQI")}});
    OnboardingStore store(*preferences);
    // The getters keep three outcomes apart: a good value is decoded, a missing one gives nothing,
    // and a malformed one throws, here "AQI" for want of its padding.
    EXPECT_EQ(store.wrappedSecret(), bytes({1, 2}));
    EXPECT_EQ(store.ed25519Pub(), std::nullopt);
    EXPECT_THROW(store.sealedProfile(), FormatException);
}

TEST(OnboardingStore, StoredBase64IsTheStandardAlphabetWithPadding)
{
    // Each text must be the one canonical form of its bytes. "AQI=" carries 18 bits, of which 16
    // are the bytes 1 and 2 and the last two are zero; in "AQP=" those two bits are 11, so it is
    // refused rather than read as 1, 3. Empty text is valid and gives no bytes.
    const struct {
        const char* text;
        std::optional<QByteArray> decoded; // nothing: a format error
    } cases[] = {
        {"", QByteArray()},
        {"AQ==", bytes({1})},
        {"AQI=", bytes({1, 2})},
        {"AQID", bytes({1, 2, 3})},
        {"+/+/", bytes({0xFB, 0xFF, 0xBF})},
        {"AQ", std::nullopt},   // unpadded
        {"AQ=", std::nullopt},  // padded short
        {"A===", std::nullopt}, // three padding letters
        {"====", std::nullopt},
        {"AQ==AQ==", std::nullopt}, // padding inside
        {"AQP=", std::nullopt},     // bits left over by the padding not zero
        {"AR==", std::nullopt},
        {"-_-_", std::nullopt}, // the URL alphabet
        {"AQ I", std::nullopt}, // white space
        {"AQI\n", std::nullopt},
        {"éQI=", std::nullopt},
    };
    for (const auto& c : cases) {
        // Read as UTF-8, the accented letter is one character, so that text has the right length
        // of four and must be refused for the letter itself.
        const QString text = QString::fromUtf8(c.text);
        if (c.decoded)
            EXPECT_EQ(decodeStoredBase64(text), *c.decoded) << c.text;
        else
            EXPECT_THROW(decodeStoredBase64(text), FormatException) << c.text;
    }
}

TEST(ProfileInfo, TheSignupProfileGivesTheTrimmedNameItsFirstWordAndTheTrimmedEmail)
{
    // Trimming touches only the ends, so the double space inside the first name row stays, and the
    // first word ends at any white space, a tab included. A name of blanks gives an empty full
    // name but no first name at all, and a missing e-mail becomes an empty string.
    const struct {
        std::optional<QString> name;
        std::optional<QString> email;
        QString fullName;
        std::optional<QString> firstName;
        QString trimmedEmail;
    } cases[] = {
        {QStringLiteral("  Élodie  Marie Martin "), QStringLiteral(" e@example.org\n"),
         QStringLiteral("Élodie  Marie Martin"), QStringLiteral("Élodie"), QStringLiteral("e@example.org")},
        {QStringLiteral("Amira"), std::nullopt, QStringLiteral("Amira"), QStringLiteral("Amira"), QString()},
        {QStringLiteral("Ana\tLópez"), std::nullopt, QStringLiteral("Ana\tLópez"), QStringLiteral("Ana"), QString()},
        {QStringLiteral("   "), QStringLiteral("x@y"), QString(), std::nullopt, QStringLiteral("x@y")},
        {std::nullopt, std::nullopt, QString(), std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        const ProfileInfo info = profileInfoFromSignup({c.name, c.email});
        EXPECT_EQ(info.fullName, c.fullName);
        EXPECT_EQ(info.displayName, c.firstName);
        EXPECT_EQ(info.email, c.trimmedEmail);
    }
}
