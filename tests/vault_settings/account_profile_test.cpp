// The account profile's stored form and controller, and the display profile
// merged from the account, the identity, the personal-profile entry and the
// sign-up profile.
#include "features/account/account_scope.h"
#include "features/onboarding/profile_info.h"
#include "platform/preference_store.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

// All six fields are set, in declaration order. The spaces around the first name and the accented
// letter reveal any trimming or encoding loss on the way to the store and back.
AccountProfile filled()
{
    return {QStringLiteral("  Léa "), QStringLiteral("Moreau"), QStringLiteral("+33 6 12"), QStringLiteral("fr"),
            QStringLiteral("Europe/Paris"), QStringLiteral("https://example.org/a.png")};
}

// Keys are read as Latin-1 and values as UTF-8, so keys should stay plain ASCII while values may
// hold accented text.
EntryData dataOf(std::initializer_list<std::pair<const char*, const char*>> values)
{
    EntryData data;
    for (const auto& [key, value] : values)
        data.insert(QString::fromLatin1(key), QString::fromUtf8(value));
    return data;
}

} // namespace

TEST(AccountProfile, TheStoredTextReadsAsTheProfileOrAsTheEmptyOne)
{
    // One member of the wrong type empties the whole profile: with firstName 5, the valid lastName
    // "Moreau" is lost too. A null or absent member reads as empty text and leaves the others
    // intact, and an unknown member is ignored whatever its type, as "extra":7 shows. Spaces are
    // kept as stored.
    const struct {
        const char* name;
        std::optional<QString> stored;
        AccountProfile expected;
    } cases[] = {
        {"nothing stored", std::nullopt, {}},
        {"not json", QStringLiteral("not json"), {}},
        {"a list", QStringLiteral("[\"Léa\"]"), {}},
        {"a member that is a number", QStringLiteral(R"({"firstName":5,"lastName":"Moreau"})"), {}},
        {"a member that is an object", QStringLiteral(R"({"phone":{"n":"1"}})"), {}},
        {"null and absent members", QStringLiteral(R"({"firstName":null,"locale":"fr","extra":7})"),
         {{}, {}, {}, QStringLiteral("fr"), {}, {}}},
        {"untrimmed texts", QStringLiteral(R"({"firstName":"   ","lastName":"Moreau "})"),
         {QStringLiteral("   "), QStringLiteral("Moreau "), {}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sealed as this version stores it.
        std::optional<QString> sealed;
        // Handed to the scope at construction, so the value is in place before the controller
        // first reads it. With nothing stored, both this and sealed stay empty, and the later
        // comparison then checks that reading creates no entry.
        QHash<QString, PreferenceStore::Value> initial;
        if (c.stored) {
            // The preference key goes into the sealing along with the text, and the same key is
            // passed when a sealed value is opened.
            sealed = await(sealValue(std::make_shared<MemorySealer>(), accountProfileKey, *c.stored));
            initial.insert(accountProfileKey, *sealed);
        }
        TestScope t(initial);
        AccountProfileController& account = t.scope->feature<AccountScope>().accountProfile();
        EXPECT_EQ(account.state(), c.expected);
        // Reading never rewrites what is stored.
        EXPECT_EQ(t.scope->preferences().getString(accountProfileKey), sealed);
        // Selects the four texts that can't be read as a profile. The nothing-stored case also
        // expects an empty profile but is left out by c.stored, and the last two cases expect a
        // profile with at least one field set.
        if (c.expected.isEmpty() && c.stored) // not read: a save does not write over it
            EXPECT_THROW(await(account.save(filled())), PreferenceWriteException);
    }
}

TEST(AccountProfile, AClearProfileOfAnEarlierBuildIsRewrittenSealedAndNoValueLiesOnDisk)
{
    const QString clear = QStringLiteral(R"({"firstName":"Zelda","lastName":"Quill","phone":"+44 7700 900123"})");
    TestScope t({{accountProfileKey, clear}});
    AccountProfileController& account = t.scope->feature<AccountScope>().accountProfile();
    // The clear text is usable at once; the sealed rewrite need not have finished for the state to
    // be filled.
    EXPECT_EQ(account.state().phone, QStringLiteral("+44 7700 900123"));
    // Lets pending writes reach the disk. Without this, the store reopened below could still find
    // the clear text.
    await(t.scope->preferences().flush());
    const std::optional<QString> stored = t.reopen()->getString(accountProfileKey);
    // Must be an ASSERT, since the optional is dereferenced here and opened on the next line.
    ASSERT_TRUE(stored && isSealedValue(*stored));
    // The rewrite seals the text exactly as it stood, with its three members, and doesn't expand
    // it to the six that a save writes.
    EXPECT_EQ(await(openSealedValue(t.sealer, accountProfileKey, stored)).text, clear);

    // A save takes the whole profile, so a single change starts from a copy of the current state;
    // a fresh profile would blank the other fields.
    AccountProfile next = account.state();
    next.lastName = QStringLiteral("Quill-Marsh");
    await(account.save(next));
    // Reads the raw bytes, because the check concerns what lies in the file and not what the store
    // returns. The first name and phone were carried over unchanged from the clear text, so they
    // are searched for as well.
    QFile file(t.prefsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const char* typed : {"Zelda", "Quill-Marsh", "+44 7700 900123"})
        EXPECT_FALSE(bytes.contains(typed)) << typed;
}

TEST(AccountProfile, FullNameAndEmptiness)
{
    AccountProfile spaces;
    spaces.firstName = QStringLiteral("   ");
    spaces.lastName = QStringLiteral("Moreau");
    // A first name of spaces leaves no gap before the last name.
    EXPECT_EQ(spaces.fullName(), QStringLiteral("Moreau"));
    EXPECT_FALSE(spaces.isEmpty());
    // Only the outer ends are trimmed. "  Léa " joined to "Moreau" by a space keeps two spaces in
    // the middle: the name's own trailing one and the joining one.
    EXPECT_EQ(filled().fullName(), QStringLiteral("Léa  Moreau"));
    EXPECT_TRUE(AccountProfile{}.isEmpty());
}

TEST(AccountProfile, SaveSignalsFirstThenWritesTheSixMembersInOrder)
{
    TestScope t;
    AccountProfileController& account = t.scope->feature<AccountScope>().accountProfile();
    QSignalSpy changed(&account, &AccountProfileController::changed);
    // The task is held, not awaited, so the next two checks see what save does before it first
    // suspends: the signal is out and the state is already new, whether or not the write has
    // finished.
    QCoro::Task<void> saving = account.save(filled());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(account.state(), filled());
    await(std::move(saving));
    // Comparing the exact text fixes the member names, their order and the compact layout, and
    // shows that the first name is stored untrimmed.
    EXPECT_EQ(await(openSealedValue(t.sealer, accountProfileKey, t.scope->preferences().getString(accountProfileKey))).text,
              QString::fromUtf8(R"({"firstName":"  Léa ","lastName":"Moreau","phone":"+33 6 12","locale":"fr",)"
                                R"("timezone":"Europe/Paris","avatarUrl":"https://example.org/a.png"})"));

    // A fresh run reads back what was saved, field by field.
    std::unique_ptr<PreferenceStore> reopened = t.reopen();
    // The controller works on a store passed by reference, so the store is declared first and
    // destroyed last. The same sealer is needed to open what the first controller sealed.
    AccountProfileController again(*reopened, t.sealer);
    EXPECT_EQ(again.state(), filled());
}

TEST(AccountProfile, AFailedWriteFailsTheSaveAndKeepsTheNewState)
{
    TestScope t;
    AccountProfileController& account = t.scope->feature<AccountScope>().accountProfile();
    // The file has to go first, since a directory can't be created at a path that a file occupies.
    // With the directory there, the write has nowhere to land.
    QFile::remove(t.prefsPath());
    ASSERT_TRUE(QDir().mkpath(t.prefsPath()));  // a folder where the file should go
    EXPECT_ANY_THROW(await(account.save(filled())));
    // A failed write is not rolled back: memory holds the new profile although the disk does not,
    // so a caller learns of the failure only through the exception.
    EXPECT_EQ(account.state(), filled());
}

TEST(ProfileInfo, TheDisplayNameComesFromTheFirstSourceThatHasOne)
{
    AccountProfile named;
    named.firstName = QStringLiteral("  Léa ");
    // Shared by all the cases, so each earlier one also shows its source winning over the sign-up
    // name.
    const SignupProfile signup{QStringLiteral(" Amira Haddad "), std::nullopt};
    // The order is account first name, identity preferredName, entry preferredName, first word of
    // legalFullName, then first word of the sign-up name. Each candidate is trimmed before it is
    // judged, so "  " counts as missing and the search moves on to "Pip".
    const struct {
        const char* name;
        AccountProfile account;
        EntryData identity;
        std::optional<EntryData> entry;
        std::optional<QString> displayName;
    } cases[] = {
        {"the account's first name, trimmed", named, dataOf({{"preferredName", "Ira"}}),
         dataOf({{"preferredName", "Pip"}}), QStringLiteral("Léa")},
        {"the identity's preferred name", {}, dataOf({{"preferredName", " Ira "}}), dataOf({{"preferredName", "Pip"}}),
         QStringLiteral("Ira")},
        {"a blank identity name passes on to the entry's", {}, dataOf({{"preferredName", "  "}}),
         dataOf({{"preferredName", "Pip"}}), QStringLiteral("Pip")},
        {"the first word of the full name", {}, {}, dataOf({{"legalFullName", "Noor  Bakr Salem"}}),
         QStringLiteral("Noor")},
        {"the sign-up name's first word", {}, {}, std::nullopt, QStringLiteral("Amira")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileInfo info = mergeProfileInfo({c.account, c.identity, c.entry, signup, QStringLiteral("en")});
        EXPECT_EQ(info.displayName, c.displayName);
    }
    // With no source at all the result is nullopt and not an empty string, so callers must handle
    // the missing name.
    EXPECT_EQ(mergeProfileInfo({}).displayName, std::nullopt);
}

TEST(ProfileInfo, TheOtherFieldsFollowTheirOwnOrder)
{
    AccountProfile account;
    account.locale = QStringLiteral("de");
    account.timezone = QStringLiteral(" Asia/Dubai ");
    const EntryData identity = dataOf({{"legalFullName", "Iris Vale"}, {"primaryEmail", " iris@example.org "},
                                       {"mobile", "+971 5"}});
    // The account has no name or phone here, so the identity supplies both, and its trimmed
    // address wins over the sign-up one.
    ProfileInfo info = mergeProfileInfo({account, identity, std::nullopt,
                                         {QStringLiteral("Amira"), QStringLiteral("a@example.org")}, QStringLiteral("fr")});
    EXPECT_EQ(info.fullName, QStringLiteral("Iris Vale"));
    EXPECT_EQ(info.email, QStringLiteral("iris@example.org"));
    EXPECT_EQ(info.phone, QStringLiteral("+971 5"));
    // The account's "de" comes out as "en" and not as the "fr" passed last. That last value is
    // used further down, where the account has no locale.
    EXPECT_EQ(info.languageCode, QStringLiteral("en"));
    EXPECT_EQ(info.timeZone, QStringLiteral("Asia/Dubai"));

    // Replaces all six fields, which also clears the locale and time zone set above. The account's
    // own name and phone now take precedence over the unchanged identity.
    account = {QStringLiteral("Léa"), QStringLiteral("Moreau"), QStringLiteral(" +33 "), {}, {}, {}};
    info = mergeProfileInfo({account, identity, std::nullopt, {}, QStringLiteral("fr")});
    EXPECT_EQ(info.fullName, QStringLiteral("Léa Moreau"));
    EXPECT_EQ(info.phone, QStringLiteral("+33"));
    EXPECT_EQ(info.languageCode, QStringLiteral("fr"));
}
