// Legal readiness: which entries document which item, the score and the
// missing critical items, the stored object and how it reads back, and the
// documented set following a vault of the real core against the local
// services, through changes, deletion and a locked start; over a vault in
// memory, each set taken before its write lands, and a failed write told;
// where each item leads, through the router; and a failed read that keeps
// the set and reads again at the next change.
#include "app/router/router.h"
#include "features/legal/data/legal_readiness.h"
#include "features/legal/legal_scope.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "support/logged_messages.h"
#include "support/manual_clock.h"
#include "support/memory_vault_repository.h"
#include "support/routed_pages.h"
#include "support/services_scope.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tav;
using tav::test::await;
using Forced = tav::test::ServicesControl::Forced;

namespace {

const QString kLegal = QStringLiteral("legal-financial-documents");
const QString kLegalSchema = QStringLiteral("edit-legal-document");
const QString kFinancialSchema = QStringLiteral("edit-financial-document");
const QString kAssets = QStringLiteral("/assets/api/v1/assets");

// An unknown id is recorded as a failure, and the first item is returned because a reference has
// to refer to something. The test then runs on with the wrong item, so look at this failure before
// any that follow it.
const ReadinessItem& item(const QString& id)
{
    for (const ReadinessItem& i : readinessItems())
        if (i.id == id)
            return i;
    ADD_FAILURE() << "no item " << id.toStdString();
    return readinessItems().first();
}

// The id is the same for every entry, so a vault should be given only one of these. Further
// entries are made through the repository.
VaultEntry entry(const QString& section, const QString& schema, const QString& type)
{
    VaultEntry e;
    e.id = QStringLiteral("e1");
    e.sectionId = section;
    e.schemaSlug = schema;
    e.title = type;
    // A null type leaves the field out altogether, while an empty but non-null string would be
    // stored as an empty value. The rules test uses the null form for an entry without a document
    // type.
    if (!type.isNull())
        e.data.insert(QStringLiteral("documentType"), type);
    return e;
}

} // namespace

TEST(LegalReadinessRules, WhichEntryDocumentsWhichItem)
{
    // Section, schema and type all have to match, and the type has to match as a whole and in its
    // case. "Life insurance policy" counts under the financial schema but not under the legal one,
    // and "Life insurance designation form" documents beneficiary, not insurance, though both
    // begin alike.
    struct Case {
        QString section, schema, type;
        QStringList documented;
    } cases[] = {
        {kLegal, kLegalSchema, QStringLiteral("Codicil"), {QStringLiteral("will")}},
        {kLegal, kLegalSchema, QStringLiteral("codicil"), {}},
        {kLegal, kLegalSchema, QStringLiteral("Life insurance policy"), {}},
        {kLegal, kFinancialSchema, QStringLiteral("Life insurance policy"), {QStringLiteral("insurance")}},
        {kLegal, kLegalSchema, QStringLiteral("Life insurance designation form"), {QStringLiteral("beneficiary")}},
        {QStringLiteral("assets-digital-access"), kLegalSchema, QStringLiteral("Codicil"), {}},
        {kLegal, kLegalSchema, QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documentedItems({entry(c.section, c.schema, c.type)}), c.documented)
            << c.section.toStdString() << " " << c.schema.toStdString() << " " << c.type.toStdString();
}

TEST(LegalReadinessRules, ScoreAndMissingCriticalItems)
{
    // In the order of the table, which is also the order in which documented() and the stored
    // object list their items.
    const QStringList ids = {QStringLiteral("will"), QStringLiteral("poa"), QStringLiteral("healthcare"),
                             QStringLiteral("trust"), QStringLiteral("beneficiary"), QStringLiteral("insurance"),
                             QStringLiteral("digital_access"), QStringLiteral("business_succession")};
    // The score is the documented share of eight items in percent, with halves rounded up: 1 of 8
    // is 12.5 and gives 13, 3 of 8 is 37.5 and gives 38, 7 of 8 is 87.5 and gives 88.
    const std::pair<int, int> scores[] = {{0, 0}, {1, 13}, {3, 38}, {7, 88}, {8, 100}};
    for (const auto& [done, score] : scores) {
        const LegalReadinessState state(ids.mid(0, done));
        EXPECT_EQ(state.done(), done);
        EXPECT_EQ(state.score(), score) << done;
        EXPECT_EQ(state.missing().size(), 8 - done);
    }
    // Four items are critical. Trust and insurance are not among them, so all four are still
    // missing; will and poa are, so with both documented two remain.
    EXPECT_EQ(LegalReadinessState({QStringLiteral("trust"), QStringLiteral("insurance")}).criticalMissing(), 4);
    EXPECT_EQ(LegalReadinessState({QStringLiteral("will"), QStringLiteral("poa")}).criticalMissing(), 2);
    EXPECT_EQ(LegalReadinessState().criticalMissing(), 4);
    // Ids outside the table count for nothing.
    EXPECT_EQ(LegalReadinessState({QStringLiteral("pension")}).done(), 0);

    // An empty state still gives all six groups, since they come from the table and not from the
    // documented set. Items keep the table's order within a group: poa comes before trust, with
    // healthcare, which lies between them in the table, in another group.
    const auto groups = LegalReadinessState().grouped();
    ASSERT_EQ(groups.size(), 6);
    EXPECT_EQ(groups.at(1).first, ReadinessCategory::legalAuthority);
    EXPECT_EQ(groups.at(1).second.at(0).id, QStringLiteral("poa"));
    EXPECT_EQ(groups.at(1).second.at(1).id, QStringLiteral("trust"));
    EXPECT_EQ(groups.at(3).first, ReadinessCategory::financial);
    EXPECT_EQ(groups.at(3).second.at(0).id, QStringLiteral("beneficiary"));
    EXPECT_EQ(groups.at(3).second.at(1).id, QStringLiteral("insurance"));
}

TEST(LegalReadinessRules, StoredFormReadsBackOnlyTrueOfTableIds)
{
    // The members follow the table, not the argument, which names insurance first. A QJsonObject
    // sorts its keys and would write insurance first as well, so the exact text matters here.
    EXPECT_EQ(encodeLegalReadiness({QStringLiteral("insurance"), QStringLiteral("will")}),
              QStringLiteral(R"({"will":true,"insurance":true})"));
    EXPECT_EQ(encodeLegalReadiness({}), QStringLiteral("{}"));

    // Only the JSON value true counts: the string "true", the number 1 and false are dropped, and
    // so is pension, which is not in the table. The ids come back in table order. An array, broken
    // text and a null string give the empty set instead of an error.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral(R"({"will":true,"poa":"true","pension":true,"trust":1,"healthcare":false})"),
         {QStringLiteral("will")}},
        {QStringLiteral(R"({"insurance":true,"will":true})"), {QStringLiteral("will"), QStringLiteral("insurance")}},
        {QStringLiteral(R"(["will"])"), {}},
        {QStringLiteral("not json {"), {}},
        {QString(), {}},
    };
    for (const auto& [text, ids] : cases)
        EXPECT_EQ(decodeLegalReadiness(text), ids) << text.toStdString();
}

TEST(LegalReadinessRoutes, EachItemOpensWhereItsDocumentIsRecordedWithItsFirstType)
{
    using Lookup = std::function<EntrySchemaPtr(const QString&)>;
    const Lookup catalogue = [](const QString& slug) { return schemaBySlug(slug); };
    // A catalogue that lacks the legal document's schema.
    const Lookup withoutLegal = [](const QString& slug) {
        // A null schema stands for a slug the catalogue does not know. Only this slug is taken
        // away, so insurance still finds its own schema and opens the editor, while will has to
        // settle for the section page.
        return slug == u"edit-legal-document" ? EntrySchemaPtr() : schemaBySlug(slug);
    };
    // A copy, so the table itself is not changed. The first type is full of characters that have a
    // meaning in a URL or need encoding there, and it has to arrive at the page unaltered. The
    // second type must not show up in the route.
    ReadinessItem odd = item(QStringLiteral("will"));
    odd.acceptedTypes = {QStringLiteral("Wills + codicils & trusts, été 100%"), QStringLiteral("Codicil")};

    const struct {
        ReadinessItem item;
        Lookup lookup;
        const char* locale;
        const char* page;
        QString schema; // empty for the section page
        QString type;
    } cases[] = {
        {item(QStringLiteral("will")), catalogue, "en", "EntryEditorScreen", kLegalSchema, QStringLiteral("Last will and testament")},
        {item(QStringLiteral("poa")), catalogue, "en", "EntryEditorScreen", kLegalSchema,
         QStringLiteral("Power of attorney - property and finance")},
        {item(QStringLiteral("healthcare")), catalogue, "en", "EntryEditorScreen", kLegalSchema,
         QStringLiteral("Living will / medical directives")},
        {item(QStringLiteral("insurance")), catalogue, "en", "EntryEditorScreen", kFinancialSchema,
         QStringLiteral("Life insurance policy")},
        {item(QStringLiteral("healthcare")), catalogue, "fr", "EntryEditorScreen", kLegalSchema,
         QStringLiteral("Living will / medical directives")},
        {item(QStringLiteral("will")), withoutLegal, "en", "SectionScreen", {}, {}},
        {item(QStringLiteral("insurance")), withoutLegal, "fr", "EntryEditorScreen", kFinancialSchema,
         QStringLiteral("Life insurance policy")},
        {odd, catalogue, "en", "EntryEditorScreen", kLegalSchema, QStringLiteral("Wills + codicils & trusts, été 100%")},
    };
    // The preferred language is English in every case, so the French rows show that the language
    // in the path decides the page's locale.
    test::TestScope t({{PrefKeys::locale, QStringLiteral("en")}});
    Router router(t.scope->localeController(), test::everythingExists());
    for (const auto& c : cases) {
        // The route carries no language, which is why one is put in front of it before the router
        // resolves it.
        const QString route = c.item.route(c.lookup);
        SCOPED_TRACE(route.toStdString());
        const Resolution resolution = router.resolve(u'/' + QLatin1String(c.locale) + route);
        ASSERT_FALSE(resolution.notFound);
        const RoutePage& shown = resolution.page().page;
        EXPECT_EQ(shown.type, QLatin1String(c.page));
        EXPECT_EQ(resolution.page().locale, QLatin1String(c.locale));
        // A missing parameter reads as an empty string. For the section page this line and the
        // next therefore check that neither a schema nor a type is passed on.
        EXPECT_EQ(shown.params.value(QStringLiteral("schemaSlug")).toString(), c.schema);
        EXPECT_EQ(shown.params.value(QStringLiteral("documentType")).toString(), c.type);
        EXPECT_FALSE(shown.params.contains(QStringLiteral("entryId")));
        // Both lead into the legal and financial section.
        const auto section = std::find_if(resolution.stack.cbegin(), resolution.stack.cend(), [](const PageEntry& e) {
            return e.page.type == u"SectionScreen";
        });
        // An assertion that ends the test, because the iterator is dereferenced next and must not
        // be the end of the stack.
        ASSERT_NE(section, resolution.stack.cend());
        EXPECT_EQ(section->page.params.value(QStringLiteral("sectionId")).toString(), kLegal);
    }
    // The built-in catalogue knows both schemas.
    for (const ReadinessItem& i : readinessItems())
        EXPECT_EQ(i.route(), i.route(catalogue));
}

// The readiness over a vault in memory, which answers every query at once, and
// a store of its own.
class LegalReadinessStoring : public ::testing::Test {
protected:
    // Every store of a test uses this one path, in a directory that is removed together with the
    // fixture.
    QString path() const { return dir.filePath(QStringLiteral("preferences.json")); }
    std::shared_ptr<MemoryVaultRepository> vault(QList<VaultEntry> entries = {})
    {
        return std::make_shared<MemoryVaultRepository>(std::move(entries), clock);
    }
    // Schema and section are fixed, so such a document can count only for items that accept the
    // legal schema. The type serves as the title too.
    static NewVaultEntry document(const QString& type)
    {
        return NewVaultEntry{kLegalSchema, kLegal, type, EntryData{{QStringLiteral("documentType"), type}}, {}};
    }

    QTemporaryDir dir;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1'700'000'000'000);
};

// The set goes from will to will and healthcare, then healthcare, then healthcare and trust, and
// ends at trust. Each change is reflected as soon as the repository's call has been awaited.
TEST_F(LegalReadinessStoring, EachSetIsTakenBeforeItsWriteAndTheFileEndsWithTheLast)
{
    auto store = PreferenceStore::fromValues(path(), {});
    // Keeps working with the store it is given, so the store is declared first and outlives it.
    // The tests below keep to the same order.
    LegalReadiness readiness(*store);
    VaultEntry will = entry(kLegal, kLegalSchema, QStringLiteral("Codicil"));
    const auto repository = vault({will});
    // No turn of the event loop, so no write has been awaited: the set is already there.
    readiness.follow(repository);
    EXPECT_EQ(readiness.state().documented(), QStringList{QStringLiteral("will")});
    const VaultEntry proxy = await(repository->create(document(QStringLiteral("Healthcare proxy"))));
    EXPECT_EQ(readiness.state().documented(), (QStringList{QStringLiteral("will"), QStringLiteral("healthcare")}));
    await(repository->remove(will.id));
    await(repository->create(document(QStringLiteral("Trust deed"))));
    await(repository->remove(proxy.id));
    EXPECT_EQ(readiness.state().documented(), QStringList{QStringLiteral("trust")});

    // Every write queued lands in order: the file holds the last set.
    await(store->flush());
    // A second store opened on the same path shows what the file holds; asking the first one could
    // merely return what it has in memory.
    const std::unique_ptr<PreferenceStore> reread = await(PreferenceStore::open(path()));
    EXPECT_EQ(reread->getString(QString::fromLatin1(kLegalReadinessKey)), QStringLiteral(R"({"trust":true})"));
}

TEST_F(LegalReadinessStoring, AStoredTextItDoesNotReadStaysAndMembersItDoesNotKnowAreKept)
{
    // The vault documents will in every case. In the first two, will is set and guardianship,
    // which the table does not know, is kept with its value, even a nested one. In the last two,
    // the stored text is not a JSON object, so it is left exactly as it was.
    const struct {
        const char* stored;
        const char* written;
    } cases[] = {
        {R"({"will":true,"guardianship":true})", R"({"will":true,"guardianship":true})"},
        {R"({"guardianship":{"since":2030}})", R"({"will":true,"guardianship":{"since":2030}})"},
        {"not json {", "not json {"},
        {R"(["will"])", R"(["will"])"},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(kLegalReadinessKey);
        auto store = PreferenceStore::fromValues(path(), {{key, QString::fromUtf8(c.stored)}});
        LegalReadiness readiness(*store);
        readiness.follow(vault({entry(kLegal, kLegalSchema, QStringLiteral("Codicil"))}));
        // The set follows the vault even where the stored text could not be read; only the writing
        // is held back.
        EXPECT_EQ(readiness.state().documented(), QStringList{QStringLiteral("will")});
        // Lets any queued write land before the comparison. Without it, the two unreadable texts
        // could look untouched merely because a write was still waiting.
        await(store->flush());
        EXPECT_EQ(store->getString(key), QString::fromUtf8(c.written)) << c.stored;
    }
}

TEST_F(LegalReadinessStoring, AFailedWriteKeepsTheSetFollowingAndIsTold)
{
    // A file of a newer format: the store reads it and refuses every write.
    auto store = PreferenceStore::fromDocument(path(), R"({"format": 99, "values": {}})");
    ASSERT_TRUE(store && store->isReadOnly());
    LegalReadiness readiness(*store);
    // The spy and the log capture are set up before follow(), which starts the first write;
    // otherwise its failure could be missed.
    QSignalSpy failed(&readiness, &LegalReadiness::writeFailed);
    test::LoggedMessages logged;
    const auto repository = vault({entry(kLegal, kLegalSchema, QStringLiteral("Codicil"))});
    readiness.follow(repository);
    EXPECT_EQ(readiness.state().documented(), QStringList{QStringLiteral("will")});
    // The failure is told later, through the event loop, so it has to be waited for, while the set
    // above is there at once.
    ASSERT_TRUE(test::waitUntil([&] { return failed.size() == 1; }));
    EXPECT_TRUE(failed.first().first().toString().startsWith(QStringLiteral("PreferenceWriteException: ")))
        << failed.first().first().toString().toStdString();
    EXPECT_EQ(logged.startingWith(QStringLiteral("[legal-readiness] ")).size(), 1);

    // The readiness still follows the vault, and the next set is written again.
    await(repository->create(document(QStringLiteral("Trust deed"))));
    EXPECT_EQ(readiness.state().documented(), (QStringList{QStringLiteral("will"), QStringLiteral("trust")}));
    // The spy adds up its signals, so the second one belongs to the set with trust. One refused
    // write does not stop later attempts.
    EXPECT_TRUE(test::waitUntil([&] { return failed.size() == 2; }));
}

class LegalReadinessLive : public test::ServicesScopeTest {
protected:
    // Without a sign-in the vault stays locked. A test can then prepare something first and sign
    // in by itself, as the one about a failed read does.
    void start(QHash<QString, PreferenceStore::Value> prefs, bool signIn)
    {
        ServicesScopeTest::start(std::move(prefs));
        if (signIn)
            signInNewOwner(QStringLiteral("Ana"), testAddress());
    }
    LegalReadiness& readiness() { return app().feature<LegalScope>().readiness(); }
    // Fetched from the scope on every call and not kept, so the helpers use the repository the
    // scope holds at that moment, also after a sign-in.
    VaultRepository& repository() { return *app().feature<VaultScope>().repository(); }
    VaultEntry make(const QString& section, const QString& schema, const QString& type)
    {
        scope->clock->advanceMs(1000);
        return await(repository().create(
            NewVaultEntry{schema, section, type, EntryData{{QStringLiteral("documentType"), type}}, {}}));
    }
    // A missing key reads as a null string, which differs from the "{}" stored for an empty set.
    // Tests can thus tell "nothing written" from "written as empty".
    QString stored() { return app().preferences().getString(QString::fromLatin1(kLegalReadinessKey)).value_or(QString()); }
    // Waits for the set and the stored text together, because the set is taken first and its write
    // lands later. Both comparisons depend on order, so ids have to be given in the order of the
    // table.
    bool waitForSet(const QStringList& ids)
    {
        return test::waitUntil([&] { return readiness().state().documented() == ids && stored() == encodeLegalReadiness(ids); });
    }
};

TEST_F(LegalReadinessLive, FollowsEveryChangeAndStoresEachSet)
{
    start({}, true);
    // Not met by the initial state, although that set is empty as well: the preferences start
    // without the key, so the first read of the empty vault has to store "{}".
    ASSERT_TRUE(waitForSet({}));
    const VaultEntry codicil = make(kLegal, kLegalSchema, QStringLiteral("Codicil"));
    ASSERT_TRUE(waitForSet({QStringLiteral("will")}));
    // Of these three only the second counts. The first has the right type under the wrong schema,
    // and the last is in the wrong section.
    make(kLegal, kLegalSchema, QStringLiteral("Life insurance policy"));
    make(kLegal, kFinancialSchema, QStringLiteral("Life insurance policy"));
    make(QStringLiteral("assets-digital-access"), kLegalSchema, QStringLiteral("Trust deed"));
    ASSERT_TRUE(waitForSet({QStringLiteral("will"), QStringLiteral("insurance")}));
    EXPECT_EQ(stored(), QStringLiteral(R"({"will":true,"insurance":true})"));

    // Deleting the only entry that documents an item drops it from the set and the stored object.
    await(repository().remove(codicil.id));
    ASSERT_TRUE(waitForSet({QStringLiteral("insurance")}));
    // Insurance alone is 1 of 8, or 12.5 percent, rounded up to 13.
    EXPECT_EQ(readiness().state().score(), 13);
}

TEST_F(LegalReadinessLive, ALockedStartReadsTheSetOfThePreviousRun)
{
    // The stored object is there from the start and nobody signs in, so the set can come only from
    // the preferences.
    start({{QString::fromLatin1(kLegalReadinessKey), QStringLiteral(R"({"will":true,"poa":true})")}}, false);
    ASSERT_TRUE(app().feature<VaultScope>().locked());
    // The locked repository fails every read: nothing is written and the stored set stands.
    // Its reads fail at once; a write they caused would be queued before this flush ends.
    test::drainEvents();
    await(app().preferences().flush());
    EXPECT_EQ(readiness().state().documented(), (QStringList{QStringLiteral("will"), QStringLiteral("poa")}));
    EXPECT_EQ(readiness().state().criticalMissing(), 2);
    EXPECT_EQ(stored(), QStringLiteral(R"({"will":true,"poa":true})"));
}

TEST_F(LegalReadinessLive, AFailedReadKeepsTheSetAndWritesNothingAndTheNextChangeReadsAgain)
{
    // The set of a previous run, and every listing of the vault failing from
    // the sign-in on: the first read fails.
    start({{QString::fromLatin1(kLegalReadinessKey), QStringLiteral(R"({"trust":true})")}}, false);
    // Called for its effect, not its result: the readiness is there before the sign-in, holding
    // the stored set, and its first read of the opened vault meets the failure forced next.
    readiness();
    control->force(Forced(QStringLiteral("GET"), kAssets, 503, QStringLiteral("{\"error\":\"busy\"}")).untilReset());
    signInNewOwner(QStringLiteral("Ana"), testAddress());
    // The set is expected to stay as it is, so it offers nothing to wait for. The flag is what
    // shows that the read has ended.
    ASSERT_TRUE(test::waitUntil([&] { return readiness().readFailed(); }));
    await(app().preferences().flush());
    // A new owner's vault has no entries, so a successful read would give the empty set and store
    // "{}". That trust still stands shows that a failed read is not taken for an empty vault.
    EXPECT_EQ(readiness().state().documented(), QStringList{QStringLiteral("trust")});
    EXPECT_EQ(stored(), QStringLiteral(R"({"trust":true})"));

    // The readiness still follows the vault: the next change reads again, and
    // the stored object follows.
    control->reset();
    make(kLegal, kLegalSchema, QStringLiteral("Codicil"));
    // Trust is gone, because a successful read replaces the whole set with what the vault
    // documents instead of adding to the stored one.
    ASSERT_TRUE(waitForSet({QStringLiteral("will")}));
    EXPECT_FALSE(readiness().readFailed());

    // Locking ends the stream: the set stays, and it is no failure to tell.
    app().feature<SessionScope>().session().lock();
    // Confirms the lock before the events are drained, so that the checks below really look at a
    // readiness whose vault has been closed.
    ASSERT_TRUE(app().feature<VaultScope>().locked());
    test::drainEvents();
    await(app().preferences().flush());
    EXPECT_EQ(readiness().state().documented(), QStringList{QStringLiteral("will")});
    EXPECT_FALSE(readiness().readFailed());
    EXPECT_EQ(stored(), QStringLiteral(R"({"will":true})"));
}
