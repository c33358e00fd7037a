// The assistant's providers over a vault in memory behind an unlocked
// session, on the scope's manual clock in the time zone of Paris (the test's
// environment); the dismissals over preference stores of their own.
#include "assistant_world.h"
#include "features/assistant/assistant_scope.h"
#include "platform/preference_store.h"
#include "prefs/sealed_value.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/logged_messages.h"
#include "support/memory_vault_repository.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_scope.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;
using tav::test::AssistantWorld;
using tav::test::entry;
using tav::test::identity;
using tav::test::localMicros;

namespace {

// Keeps the order of the entries, so comparing the result with a QStringList checks their order as
// well as which ones are there.
QStringList titles(const QList<EntrySnapshot>& entries)
{
    QStringList out;
    for (const EntrySnapshot& e : entries)
        out.append(e.title);
    return out;
}

TEST(AssistantProviders, AnEmptyVaultIsNotReadyAndMissesEveryIdentityGroup)
{
    // Without even an identity entry the providers still answer: readiness is zero rather than a
    // division that fails, and each identity group counts as missing instead of the list staying
    // empty.
    AssistantWorld world({});
    AssistantProviders& p = world.providers();
    EXPECT_TRUE(p.vaultEntries().isEmpty());
    EXPECT_DOUBLE_EQ(p.readiness().overall, 0.0);
    // The order matters here, because the comparison is of whole lists and the page's answer to
    // "what is missing?" names the groups in this same order.
    EXPECT_EQ(p.missingGroups(),
              (QStringList{QStringLiteral("Identity"), QStringLiteral("Contact"), QStringLiteral("Legal anchors"),
                           QStringLiteral("Government IDs")}));
    EXPECT_TRUE(p.expiries().isEmpty());
    EXPECT_TRUE(p.contradictions().isEmpty());
}

TEST(AssistantProviders, ListsTheIdentityFirstThenTheSectionsInCatalogueOrderAndMeasuresThem)
{
    const QString profile = QStringLiteral("edit-personal-profile");
    // The car goes in first and the identity last, the opposite of their places in the list
    // expected below, so entries passed on in the order given would fail the test.
    AssistantWorld world({
        entry(QStringLiteral("Car"), SectionIds::homePossessions, QStringLiteral("edit-vehicle"),
              {{QStringLiteral("registrationExpiry"), QStringLiteral("2026-07-15")}}),
        entry(QStringLiteral("Profile"), SectionIds::personalIdentification, profile,
              {{QStringLiteral("primaryNationality"), QStringLiteral("British")}}),
        entry(QStringLiteral("Sister"), SectionIds::familyBeneficiaries, QStringLiteral("edit-family-member")),
        identity({},
                 {{QStringLiteral("primaryNationality"), QStringLiteral("French")},
                  {QStringLiteral("primaryIdExpiresOn"), QStringLiteral("2026-06-14")}}),
    });
    AssistantProviders& p = world.providers();
    EXPECT_EQ(titles(p.vaultEntries()),
              (QStringList{QStringLiteral("me"), QStringLiteral("Profile"), QStringLiteral("Sister"),
                           QStringLiteral("Car")}));
    // The complete identity brings its full half, 0.5. The remaining 0.1875 comes from the three
    // sections that hold an entry, which is 3/8 of the other half: 0.5 + 0.5 * 3/8 = 0.6875.
    EXPECT_DOUBLE_EQ(p.readiness().overall, 0.6875);
    EXPECT_TRUE(p.missingGroups().isEmpty());
    // Alerts come from the identity as well as from ordinary entries, earliest date first. A date
    // that has passed stays in the list with a negative count, here -1 for the day before today,
    // 15 June.
    EXPECT_EQ(p.expiries(),
              (QList<ExpiryAlert>{{QStringLiteral("me"), QStringLiteral("2026-06-14"), -1},
                                  {QStringLiteral("Car"), QStringLiteral("2026-07-15"), 29}}));
    ASSERT_EQ(p.contradictions().size(), 1);
    // The signature does not depend on which entry was read first: the identity says French and is
    // listed before the British profile, yet the values appear in lower case and in alphabetical
    // order. A dismissal stored under this text therefore still matches if the entries change
    // places.
    EXPECT_EQ(p.contradictions()[0].signature(), QStringLiteral("Nationality:british|french"));
}

TEST(AssistantProviders, NamesOnlyTheIncompleteGroups)
{
    // The argument names the group to leave incomplete; the other groups are filled in.
    AssistantWorld world({identity({QStringLiteral("Contact")})});
    EXPECT_EQ(world.providers().missingGroups(), QStringList{QStringLiteral("Contact")});
    // No section holds an entry, so the identity's half is all there is. Leaving out Contact
    // brings it down to 13 parts of 16, which gives 0.40625 in total.
    EXPECT_DOUBLE_EQ(world.providers().readiness().overall, 0.5 * 13.0 / 16.0);
}

TEST(AssistantProviders, OneWriteChangesTheEntriesAndTheExpiriesOnce)
{
    // The ring already fills the section the van will join. Without it the write would fill a new
    // section and move the readiness too.
    AssistantWorld world(
        {identity(), entry(QStringLiteral("Ring"), SectionIds::homePossessions, QStringLiteral("edit-home-item"))});
    AssistantProviders& p = world.providers();
    // The spies are attached before the write, so they count what the write causes. The one on the
    // expiries also makes that list watched.
    QSignalSpy entries(&p, &AssistantProviders::vaultEntriesChanged);
    QSignalSpy expiries(&p, &AssistantProviders::expiriesChanged);
    QSignalSpy readiness(&p, &AssistantProviders::readinessChanged);
    QSignalSpy contradictions(&p, &AssistantProviders::contradictionsChanged);
    // Awaiting the write says the vault has taken it, not that the providers have caught up; the
    // wait below covers that second step.
    test::await(world.vault->create({QStringLiteral("edit-vehicle"),
                                     SectionIds::homePossessions,
                                     QStringLiteral("Van"),
                                     {{QStringLiteral("policyExpiry"), QStringLiteral("2026-06-20")}},
                                     {}}));
    ASSERT_TRUE(test::waitUntil([&] { return p.vaultEntries().size() == 3; }));
    // The third entry can be visible while further signals are still queued. Running the event
    // loop dry first lets a second, superfluous change show up in the counts.
    test::drainEvents();
    EXPECT_EQ(entries.size(), 1);
    EXPECT_EQ(expiries.size(), 1);
    EXPECT_EQ(p.expiries(), (QList<ExpiryAlert>{{QStringLiteral("Van"), QStringLiteral("2026-06-20"), 4}}));
    // Same sections filled, same identity, no contradiction: nothing else moves.
    EXPECT_EQ(readiness.size(), 0);
    EXPECT_EQ(contradictions.size(), 0);
}

// One broken section must not empty the whole list: the will from a section that loads stays
// visible, while the car and its expiry date are left out.
TEST(AssistantProviders, ASectionThatFailsToLoadAddsNothing)
{
    AssistantWorld world({entry(QStringLiteral("Will"), SectionIds::legalFinancialDocuments,
                                QStringLiteral("edit-legal-document")),
                          entry(QStringLiteral("Car"), SectionIds::homePossessions, QStringLiteral("edit-vehicle"),
                                {{QStringLiteral("registrationExpiry"), QStringLiteral("2026-07-15")}})},
                         {SectionIds::homePossessions});
    // The checks below would also hold while the section is still loading, so the test first waits
    // until the load has really ended in an error.
    ASSERT_TRUE(test::waitUntil([&] {
        return world.t.scope->feature<VaultScope>().sectionEntries(SectionIds::homePossessions).value().hasError();
    }));
    EXPECT_EQ(titles(world.providers().vaultEntries()), QStringList{QStringLiteral("Will")});
    EXPECT_TRUE(world.providers().expiries().isEmpty());
}

TEST(AssistantProviders, TheExpiriesMoveOnJustAfterMidnightOnlyWhileSomeoneWatches)
{
    // Two dates in one entry give two alerts. The reminder is today's date and the expiry five
    // days ahead, and the earlier one comes first although it is given second.
    AssistantWorld world(
        {entry(QStringLiteral("Passport"), SectionIds::personalIdentification, QStringLiteral("edit-identity-document"),
               {{QStringLiteral("expiryDate"), QStringLiteral("2026-06-20")},
                {QStringLiteral("renewalReminderDate"), QStringLiteral("2026-06-15")}})});
    AssistantProviders& p = world.providers();
    // Reads the list afresh at each call, so the same helper shows both the stale and the renewed
    // numbers.
    const auto daysLeft = [&p] {
        QList<int> out;
        for (const ExpiryAlert& a : p.expiries())
            out.append(a.daysLeft);
        return out;
    };
    // The numbers fit the time from now to the date's local midnight, counted in days and cut
    // towards zero: during 15 June the same day's midnight is less than one day past and gives 0,
    // and 20 June is between four and five days away and gives 4.
    EXPECT_EQ(daysLeft(), (QList<int>{0, 4}));
    // A date k days ahead shows k - 1 during the day, 0 for tomorrow.
    // Nobody watches: a night passes and the list waits for its sources.
    world.t.clock->setMs(localMicros(2026, 6, 16, 9) / 1000);
    // A fresh count on 16 June would give -1 and 3; the old numbers show that reading the list
    // does not by itself recount it.
    EXPECT_EQ(daysLeft(), (QList<int>{0, 4}));
    {
        // The spy's connection is what counts as someone watching. It lives until the end of this
        // block, and the midnight updates stop with it.
        QSignalSpy watching(&p, &AssistantProviders::expiriesChanged);
        // 23:59 today; one minute later nothing has moved yet.
        world.t.clock->advanceMs(14 * 3600 * 1000 + 59 * 60 * 1000);
        EXPECT_EQ(watching.size(), 0);
        // This lands exactly on midnight, where 20 June is still three full days away. One
        // millisecond later it is less than three, so a recount at midnight itself would show 3
        // for the whole of the next day.
        world.t.clock->advanceMs(60 * 1000);
        EXPECT_EQ(watching.size(), 0);
        // It is now just past the start of 17 June: 15 June lies two days back and 20 June a
        // little under three ahead, hence -2 and 2.
        world.t.clock->advanceMs(1);
        EXPECT_EQ(watching.size(), 1);
        EXPECT_EQ(daysLeft(), (QList<int>{-2, 2}));
        // And again the night after.
        world.t.clock->advanceMs(24 * 3600 * 1000);
        // A second change without a new watcher shows that the timer is set again after each
        // midnight.
        EXPECT_EQ(watching.size(), 2);
        EXPECT_EQ(daysLeft(), (QList<int>{-3, 1}));
    }
    // With the spy gone, another night leaves the list as it was; a recount would have given -4
    // and 0.
    world.t.clock->advanceMs(24 * 3600 * 1000);
    EXPECT_EQ(daysLeft(), (QList<int>{-3, 1}));
}

// --- Dismissals ---------------------------------------------------------

class Dismissals : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("preferences.json")); }
    // The signatures the store holds, each opened.
    QStringList stored(PreferenceStore& store)
    {
        QStringList out;
        // A missing list reads as empty, so this can be polled before the first write has arrived.
        for (const QString& element : store.getStringList(kAssistantDismissalsKey).value_or(QStringList())) {
            // EXPECT rather than ASSERT, since gtest allows its fatal checks only in functions
            // that return void.
            EXPECT_TRUE(isSealedValue(element)) << element.toStdString();
            out.append(test::await(openSealedValue(sealer, kAssistantDismissalsKey, element)).text);
        }
        return out;
    }

    QTemporaryDir dir;
    // Shared by the controllers and the helper above: what one controller sealed can be opened by
    // the test, and by a later controller standing for the restarted application.
    std::shared_ptr<MemorySealer> sealer = std::make_shared<MemorySealer>();
};

TEST_F(Dismissals, StoresEachSignatureOnceSortedAndSealedAndReadsThemBackAfterARestart)
{
    auto store = PreferenceStore::fromValues(path(), {});
    {
        AssistantDismissalsController dismissals(*store, sealer);
        // With nothing stored there is nothing to open, so the controller is ready on construction
        // and no wait is needed.
        ASSERT_TRUE(dismissals.isLoaded());
        QSignalSpy changed(&dismissals, &AssistantDismissalsController::changed);
        dismissals.dismiss(QStringLiteral("Nationality:british|french"));
        EXPECT_TRUE(dismissals.isDismissed(QStringLiteral("Nationality:british|french"))); // at once
        dismissals.dismiss(QStringLiteral("Email:a@example.org|b@example.org"));
        // A repeat of the first signature: it must neither add an element nor announce a change,
        // which leaves two signals for three calls.
        dismissals.dismiss(QStringLiteral("Nationality:british|french"));
        EXPECT_EQ(changed.size(), 2);
        // Memory is updated at once but sealing finishes later, so the stored list has to be
        // waited for. Email comes first although it was dismissed second.
        ASSERT_TRUE(test::waitUntil([&] {
            return stored(*store)
                == QStringList{QStringLiteral("Email:a@example.org|b@example.org"),
                               QStringLiteral("Nationality:british|french")};
        }));
        // The file is read directly below, so the pending write must reach the disk first.
        test::await(store->flush());
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks at the raw bytes, since opening the values through the store could not tell whether a
    // signature had been written in the clear.
    EXPECT_FALSE(file.readAll().contains("french"));
    const std::unique_ptr<PreferenceStore> reread = test::await(PreferenceStore::open(path()));
    AssistantDismissalsController again(*reread, sealer);
    // This time there are elements to open, which takes a turn of the event loop or more, unlike
    // the empty start above.
    ASSERT_TRUE(test::waitUntil([&] { return again.isLoaded(); }));
    EXPECT_EQ(again.signatures(),
              (QStringList{QStringLiteral("Email:a@example.org|b@example.org"),
                           QStringLiteral("Nationality:british|french")}));
}

TEST_F(Dismissals, ReadsWhatIsNotAListOfTextsAsNoneAndKeepsWhatItCannotOpen)
{
    // Has the outward form of a sealed value but does not open with the fixture's sealer.
    const QString damaged = QStringLiteral("sealed/1/device:AAAA");
    // Each case gives the stored value, the signatures read from it, and the elements a later
    // write must carry over untouched. The text in the clear is read and then sealed by that
    // write, while the damaged one yields no signature but is not lost.
    const struct {
        const char* what;
        std::optional<PreferenceStore::Value> value;
        QStringList signatures;   // read
        QStringList keptAsStored; // left in the list after a dismissal
    } cases[] = {
        {"missing", std::nullopt, {}, {}},
        {"a single text", PreferenceStore::Value(QStringLiteral("Email:a|b")), {}, {}},
        {"a flag", PreferenceStore::Value(true), {}, {}},
        {"an earlier form in the clear",
         PreferenceStore::Value(QStringList{QStringLiteral("Email:a|b")}),
         {QStringLiteral("Email:a|b")},
         {}},
        {"an element that does not open", PreferenceStore::Value(QStringList{damaged}), {}, {damaged}},
    };
    for (const auto& c : cases) {
        QHash<QString, PreferenceStore::Value> values;
        if (c.value)
            values.insert(kAssistantDismissalsKey, *c.value);
        auto store = PreferenceStore::fromValues(path(), values);
        AssistantDismissalsController dismissals(*store, sealer);
        ASSERT_TRUE(test::waitUntil([&] { return dismissals.isLoaded(); })) << c.what;
        EXPECT_EQ(dismissals.signatures(), c.signatures) << c.what;
        dismissals.dismiss(QStringLiteral("Nationality:b|a"));
        test::await(store->flush());
        // The expected size is the signatures read, plus the new one, plus the elements kept. For
        // the damaged element that is 0 + 1 + 1 = 2; for the text in the clear 1 + 1 + 0 = 2.
        ASSERT_TRUE(test::waitUntil([&] {
            return store->getStringList(kAssistantDismissalsKey).value_or(QStringList()).size()
                == c.signatures.size() + 1 + c.keptAsStored.size();
        })) << c.what;
        const QStringList list = *store->getStringList(kAssistantDismissalsKey);
        // Kept elements stand at the end of the list, so cutting off that many leaves the sealed
        // ones, which alone can be opened below.
        QStringList sealedOnes = list.mid(0, list.size() - c.keptAsStored.size());
        EXPECT_EQ(list.mid(sealedOnes.size()), c.keptAsStored) << c.what;
        QStringList opened;
        for (const QString& element : sealedOnes)
            opened.append(test::await(openSealedValue(sealer, kAssistantDismissalsKey, element)).text);
        QStringList expected = c.signatures + QStringList{QStringLiteral("Nationality:b|a")};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(opened, expected) << c.what;
    }
}

TEST_F(Dismissals, AFailedWriteKeepsTheSignatureAndTheNextDismissalWritesAgain)
{
    // A file of a newer format: the store reads it and refuses every write.
    auto store = PreferenceStore::fromDocument(path(), R"({"format": 99, "values": {}})");
    // Checked first, because with a writable store the dismissals would succeed and the waits for
    // a log line would run out.
    ASSERT_TRUE(store && store->isReadOnly());
    test::LoggedMessages logged;
    AssistantDismissalsController dismissals(*store, sealer);
    dismissals.dismiss(QStringLiteral("Email:a|b"));
    // The failure arrives after dismiss has returned, and the log line is the sign of it.
    ASSERT_TRUE(test::waitUntil([&] { return logged.startingWith(QStringLiteral("[assistant] ")).size() == 1; }));
    EXPECT_TRUE(dismissals.isDismissed(QStringLiteral("Email:a|b")));
    dismissals.dismiss(QStringLiteral("Nationality:a|b"));
    // The second line shows that an earlier failure does not stop later attempts; each dismissal
    // tries to write.
    ASSERT_TRUE(test::waitUntil([&] { return logged.startingWith(QStringLiteral("[assistant] ")).size() == 2; }));
    EXPECT_EQ(dismissals.signatures(), (QStringList{QStringLiteral("Email:a|b"), QStringLiteral("Nationality:a|b")}));
    // A signature carries values from the vault, so the log may report the failure but not the
    // signature.
    for (const QString& line : logged.startingWith(QStringLiteral("[assistant] ")))
        EXPECT_FALSE(line.contains(QStringLiteral("Email:"))) << line.toStdString();
}

// The tests above hand the controller its sealer themselves; this one checks the controller that
// the scope builds.
TEST(AssistantScopeDismissals, SealsWithTheDevicesKey)
{
    test::TestScope t;
    AssistantDismissalsController& dismissals = t.scope->feature<AssistantScope>().dismissals();
    dismissals.dismiss(QStringLiteral("Email:a|b"));
    PreferenceStore& store = t.scope->registry().get<PreferenceStore>();
    ASSERT_TRUE(test::waitUntil([&] { return store.getStringList(kAssistantDismissalsKey).has_value(); }));
    const QStringList list = *store.getStringList(kAssistantDismissalsKey);
    ASSERT_EQ(list.size(), 1);
    // Opening with the scope's own sealer succeeds only if the controller sealed with that same
    // one.
    EXPECT_EQ(test::await(openSealedValue(t.sealer, kAssistantDismissalsKey, list[0])).text,
              QStringLiteral("Email:a|b"));
}

} // namespace
