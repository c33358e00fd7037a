// The section page's tables (quick picks in four languages, default schemas,
// the entry subtitle, the editor paths) and its inline form over a vault in
// memory: what a save sends, what it refuses, what it keeps on failure.
#include "app/router/router.h"
#include "features/sections/section_catalog.h"
#include "features/sections/section_entry_form_controller.h"
#include "l10n/l10n.h"
#include "session/session_scope.h"
#include "support/memory_vault_repository.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <chrono>

using namespace tav;
using tav::test::await;

namespace {

// Checks the lookup functions behind the section page, then the controller of its inline form, and
// last the page itself, opened through the router. In the fixture a repository with failure
// switches wraps one held in memory, and a seam hands it to the scope for the unlocked session.
// Saves from the form pass through the wrapper, which counts them and may refuse them, while the
// tests prepare and read entries on the inner repository directly. The session must be unlocked
// for the form and the page to reach a repository.
const QStringList kLanguages{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("ar")};

// Leaves the scope in the language it was given, so each caller names the language it wants
// instead of relying on the one before. The messages are fetched after the switch, so the rows are
// in the new language.
QStringList picks(test::TestScope& t, const QString& language, const QString& section)
{
    t.scope->l10n().setLocale(language);
    return localizedSectionQuickPicks(t.scope->l10n().messages(), section);
}

} // namespace

TEST(SectionQuickPicks, EveryLanguageHasTheSameRowsAndTheFormShowsTheFirst24)
{
    test::TestScope t;
    // `rows` counts the whole table, while `lastShown` is the last row among those the form shows,
    // or null for a section without rows.
    struct Case {
        const char* section;
        int rows;
        const char* lastShown;
    };
    // Where a table has fewer than 24 rows, the last one shown is simply its last row. Of the 25
    // rows for assets the form shows indexes 0 to 23, so the row at index 24 is left out.
    const Case cases[] = {
        {"personal-identification", 18, "Other"},
        {"family-beneficiaries", 18, "Other"},
        {"assets-digital-access", 25, "Creator / monetized platform"},
        {"home-possessions", 8, "Warranty tracking"},
        {"legal-financial-documents", 37, "Codicil"},
        {"memories-personal-notes", 30, "Family guidance"},
        {"to-be-destroyed", 5, "Other destruction methods"},
        {"security-delivery", 0, nullptr},
        {"unknown-x", 0, nullptr},
    };
    for (const Case& c : cases) {
        const QString section = QString::fromLatin1(c.section);
        SCOPED_TRACE(c.section);
        // Kept as a list of its own, since the loop below switches the language and compares the
        // others with it.
        const QStringList english = picks(t, QStringLiteral("en"), section);
        EXPECT_EQ(english.size(), c.rows);
        // The sections without rows are skipped because last() must not be called on an empty
        // list. mid() takes what there is: 18 rows give 18, 37 give 24.
        if (c.lastShown)
            EXPECT_EQ(english.mid(0, kQuickPicksShown).last(), QString::fromUtf8(c.lastShown));
        for (const QString& language : kLanguages) {
            const QStringList rows = picks(t, language, section);
            EXPECT_EQ(rows.size(), c.rows) << language.toStdString();
            // A set drops duplicates, so equal sizes mean that no two rows read alike. With a
            // repeated text, a search by text such as indexOf() would find only the first of the
            // two.
            EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), rows.size()) << language.toStdString();
            for (const QString& row : rows)
                EXPECT_FALSE(row.trimmed().isEmpty()) << language.toStdString();
            // Whole lists are compared, so single words may be the same in two languages; only a
            // table equal throughout fails. English and empty tables are left out because they
            // would be equal by nature.
            if (language != u"en" && c.rows > 0)
                EXPECT_NE(rows, english) << language.toStdString();
        }
    }
    EXPECT_EQ(picks(t, QStringLiteral("en"), QStringLiteral("personal-identification")).first(), QStringLiteral("Passport"));
    EXPECT_EQ(picks(t, QStringLiteral("fr"), QStringLiteral("personal-identification")).first(), QStringLiteral("Passeport"));
}

TEST(SectionDefaults, SchemaPerSectionAndEditorPaths)
{
    EXPECT_EQ(defaultSchemaForSection(QStringLiteral("personal-identification")), QStringLiteral("edit-identity-document"));
    EXPECT_EQ(defaultSchemaForSection(QStringLiteral("to-be-destroyed")), QStringLiteral("edit-destroy-entry"));
    // Having no default schema is not an error: both a section without quick picks and an unknown
    // id give an empty string.
    EXPECT_EQ(defaultSchemaForSection(QStringLiteral("security-delivery")), QString());
    EXPECT_EQ(defaultSchemaForSection(QStringLiteral("unknown-x")), QString());

    // These paths have no language segment, unlike the locations given to the router further down,
    // which begin with /en.
    EXPECT_EQ(sectionNewEntryPath(QStringLiteral("home-possessions")),
              QStringLiteral("/vault/home-possessions/edit/edit-property"));
    // For an existing entry the schema in the path is the entry's own, and the id follows as a
    // query. The path of a new entry has no query.
    VaultEntry entry;
    entry.id = QStringLiteral("0b6f2c1e-8d1a-4a55-9a41-3f6c2b8e1a01");
    entry.schemaSlug = QStringLiteral("edit-asset-entry");
    EXPECT_EQ(sectionEntryEditorPath(QStringLiteral("assets-digital-access"), entry),
              QStringLiteral("/vault/assets-digital-access/edit/edit-asset-entry?id=0b6f2c1e-8d1a-4a55-9a41-3f6c2b8e1a01"));
}

TEST(SectionEntrySubtitle, FirstRuleThatApplies)
{
    struct Case {
        const char* name;
        const char* schema;
        EntryData data;
        const char* expected;
    };
    // The rules apply in this order: a slug outside the catalogue, asset category, document type,
    // marital status, the schema's title. The cases carry fields of lower rules to show which one
    // wins. A key that is present decides even when its value is empty: documentType "" gives "",
    // not "Married".
    const Case cases[] = {
        {"slug outside the catalogue", "edit-old-format", {{"assetCategory", "Bank"}}, "edit-old-format"},
        {"asset category over the rest", "edit-asset-entry",
         {{"maritalStatus", "Married"}, {"documentType", "Passport"}, {"assetCategory", "Bank account"}}, "Bank account"},
        {"document type over marital status", "edit-identity-document",
         {{"maritalStatus", "Married"}, {"documentType", "Passport"}}, "Passport"},
        {"marital status", "edit-person-entry", {{"maritalStatus", "Married"}}, "Married"},
        {"present but empty", "edit-identity-document", {{"documentType", ""}, {"maritalStatus", "Married"}}, ""},
        {"the schema's title", "edit-property", {{"notes", "x"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaultEntry entry;
        entry.schemaSlug = QString::fromLatin1(c.schema);
        entry.data = c.data;
        // A null expectation means the title of the entry's schema, so such a case needs a slug
        // that the catalogue knows.
        const QString expected = c.expected ? QString::fromUtf8(c.expected) : schemaBySlug(entry.schemaSlug)->title;
        EXPECT_EQ(sectionEntrySubtitle(entry), expected);
    }
}

namespace {

// A repository whose writes fail until told otherwise.
class FailingRepository final : public VaultRepository {
public:
    // Governs create() only; update() and remove() pass straight to the inner repository.
    bool fail = true;
    // Counts attempts, not entries made: a refused create counts as well.
    int creates = 0;
    // Must be set before the first call, since the methods dereference it; the fixture does so in
    // SetUp().
    std::shared_ptr<MemoryVaultRepository> inner;

    // Separate from `fail`, so that a page whose listing fails can still save.
    bool failLists = false;

    QCoro::Task<SectionListing> entriesForSection(QString id) override
    {
        // The method is a coroutine, so this exception comes out where its task is awaited.
        if (failLists)
            throw StateError(QStringLiteral("listing refused"));
        co_return co_await inner->entriesForSection(id);
    }
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override { return inner->entryById(id); }
    QCoro::Task<VaultEntry> create(NewVaultEntry entry) override
    {
        // Raised before the wait, so a test can tell at once that a save was sent, and a second
        // one sent meanwhile would show as 2.
        ++creates;
        co_await QCoro::sleepFor(std::chrono::milliseconds(5)); // answers later, as a service would
        // The message carries the title, so a diagnostic that printed it would be caught by the
        // check on logged lines below.
        if (fail)
            throw StateError(QStringLiteral("upload refused for \"%1\"").arg(entry.title));
        // The change is announced after the entry is stored, so a listener that reads again finds
        // it. A refused create never gets this far and announces nothing.
        VaultEntry made = co_await inner->create(std::move(entry));
        m_changes.send();
        co_return made;
    }
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> a, EntryData d, QString t) override
    {
        return inner->update(id, a, d, t);
    }
    QCoro::Task<void> remove(QString id) override { return inner->remove(id); }
    QCoro::Task<QHash<QString, int>> sectionCounts() override { return inner->sectionCounts(); }
    QCoro::Task<QList<VaultEntry>> recentActivity() override { return inner->recentActivity(); }
};

// GoogleTest builds a new fixture for each test, so the repository, the session and the form start
// fresh every time.
class SectionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repository->inner = std::make_shared<MemoryVaultRepository>(QList<VaultEntry>{}, t.clock);
        // Provided before the session is unlocked, because the seam's function takes an unlocked
        // session and answers with the repository.
        t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return seam; });
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("owner"), QStringLiteral("token"),
                                                       std::make_shared<OwnerKeyMaterial>());
        // Attached last, once the vault scope has an unlocked session behind it. The form's chips
        // and messages follow the language of the l10n object passed here.
        form.attach(t.scope->feature<VaultScope>(), &t.scope->l10n());
    }

    // Declared first and so destroyed last: the form, which is attached to parts of this scope,
    // goes before it.
    test::TestScope t;
    std::shared_ptr<FailingRepository> repository = std::make_shared<FailingRepository>();
    // Returns the same repository for each session, so entries are still there after signing out
    // and unlocking again.
    VaultRepositorySeam seam{[this](const VaultSessionUnlocked&) { return repository; }};
    SectionEntryFormController form;
};

} // namespace

TEST_F(SectionFormTest, BlankTitleIsRefusedBeforeAnythingIsSent)
{
    form.setSectionId(QStringLiteral("home-possessions"));
    // Spaces and a tab count as blank just as an empty title does.
    form.setTitle(QStringLiteral("   \t "));
    form.save();
    // Read without any wait: the refusal happens inside save() itself, before anything
    // asynchronous starts.
    EXPECT_EQ(form.error(), SectionEntryFormController::Error::TitleRequired);
    EXPECT_EQ(form.errorText(), QStringLiteral("Give this entry a title to save it."));
    EXPECT_FALSE(form.saving());
    EXPECT_EQ(repository->creates, 0);

    // The message follows the title: blanks keep it, a typed or picked title clears it.
    form.setTitle(QStringLiteral("  "));
    EXPECT_EQ(form.error(), SectionEntryFormController::Error::TitleRequired);
    form.pick(QStringLiteral("Jewellery"));
    EXPECT_EQ(form.error(), SectionEntryFormController::Error::None);
    EXPECT_EQ(form.errorText(), QString());
}

TEST_F(SectionFormTest, AFailedSaveKeepsBothTextsAndAllowsAnotherTry)
{
    QStringList lines;
    // Qt's message handler is a plain function pointer, so the lambda cannot capture `lines`. It
    // reaches the list through this static pointer instead, which must be set before the handler
    // is installed.
    static QStringList* sink = nullptr;
    sink = &lines;
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        sink->append(m);
    });
    form.setSectionId(QStringLiteral("home-possessions"));
    form.setTitle(QStringLiteral("Secret cellar"));
    form.setNotes(QStringLiteral("behind the wine rack"));
    form.save();
    // Still true here because the repository waits 5 ms before it answers; that gap is what lets
    // the second save() meet a running one.
    EXPECT_TRUE(form.saving());
    form.save(); // ignored while one runs
    ASSERT_TRUE(test::waitUntil([&] { return !form.saving(); }));
    // Put back once the save is over, so `lines` holds the output of the first attempt only.
    qInstallMessageHandler(previous);
    // One attempt for two calls of save().
    EXPECT_EQ(repository->creates, 1);
    EXPECT_EQ(form.errorText(), QStringLiteral("Could not save entry. Please try again."));
    EXPECT_EQ(form.title(), QStringLiteral("Secret cellar"));
    EXPECT_EQ(form.notes(), QStringLiteral("behind the wine rack"));
    // The diagnostic names the failure's kind, never what was typed.
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("Secret cellar"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("wine"))) << line.toStdString();
    }

    // Nothing is typed again before the retry, so its success shows that the form kept what it
    // needs. Only a save that succeeds empties the two fields.
    repository->fail = false;
    form.save();
    ASSERT_TRUE(test::waitUntil([&] { return !form.saving(); }));
    EXPECT_EQ(form.error(), SectionEntryFormController::Error::None);
    EXPECT_EQ(form.title(), QString());
    EXPECT_EQ(form.notes(), QString());
}

TEST_F(SectionFormTest, AChipNamesTheKindAndFillsOnlyATitleNobodyTyped)
{
    struct Case {
        const char* typed;      // the title before the chip; nullptr for none
        const char* firstChip;  // picked before `chip`, nullptr for none
        const char* chip;
        const char* title;      // the title afterwards
    };
    // The title counts as typed only if it holds more than blanks and did not come from a chip.
    // "Spouse" then "Relative" gives "Relative", while "Cousin Rania" outlasts both chips.
    const Case cases[] = {
        {nullptr, nullptr, "Relative", "Relative"},
        {"   ", nullptr, "Relative", "Relative"},
        {"Cousin Rania", nullptr, "Relative", "Cousin Rania"},
        {nullptr, "Spouse", "Relative", "Relative"},       // still a chip's text: it follows
        {"Cousin Rania", "Spouse", "Relative", "Cousin Rania"},
    };
    for (const Case& c : cases) {
        form.setSectionId(QStringLiteral("assets-digital-access")); // a new section clears the kind
        form.setSectionId(QStringLiteral("family-beneficiaries"));
        // One form serves all the cases, so a case without a typed title has to clear the one left
        // by the case before.
        form.setTitle(c.typed ? QString::fromUtf8(c.typed) : QString());
        if (c.firstChip)
            form.pick(QString::fromUtf8(c.firstChip));
        form.pick(QString::fromUtf8(c.chip));
        EXPECT_EQ(form.title(), QString::fromUtf8(c.title)) << c.chip << " after " << (c.typed ? c.typed : "nothing");
        // The kind follows the last chip even where the title stays as typed.
        EXPECT_EQ(form.kind(), QString::fromUtf8(c.chip));
    }

    // What was typed is saved as the title, and the chip as the entry's kind.
    repository->fail = false;
    form.setTitle(QStringLiteral("Cousin Rania"));
    form.pick(QStringLiteral("Relative"));
    form.save();
    ASSERT_TRUE(test::waitUntil([&] { return !form.saving(); }));
    // Read from the inner repository, so the check sees what was stored and not what the form
    // remembers.
    const SectionListing listing = await(repository->inner->entriesForSection(QStringLiteral("family-beneficiaries")));
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries.at(0).title, QStringLiteral("Cousin Rania"));
    // For this section the kind is stored under "relationship", apart from the title.
    EXPECT_EQ(listing.entries.at(0).data.get(QStringLiteral("relationship")), QStringLiteral("Relative"));
    // A successful save clears the kind too, so it does not carry over to the next entry.
    EXPECT_EQ(form.kind(), QString());

    // In another language the chip stores the same kind the English one would.
    t.scope->l10n().setLocale(QStringLiteral("fr"));
    form.setSectionId(QStringLiteral("assets-digital-access"));
    // The kind is looked up by the chip's position, not by its text: the index of "Compte
    // bancaire" in the French list leads to the English value. This needs the rows to stand in the
    // same order in each language; a row moved in one of them would store another kind.
    EXPECT_EQ(sectionQuickPickKind(form.sectionId(), form.quickPicks().indexOf(QStringLiteral("Compte bancaire")))->value,
              QStringLiteral("Bank account"));
}

TEST_F(SectionFormTest, ChipsFollowTheLanguage)
{
    form.setSectionId(QStringLiteral("legal-financial-documents"));
    // This section's table has 37 rows, so the list is cut here.
    EXPECT_EQ(form.quickPicks().size(), kQuickPicksShown);
    // The title is empty at first, so the first chip fills it and the second replaces it, as
    // nothing was typed in between.
    form.pick(form.quickPicks().at(0));
    form.pick(form.quickPicks().at(3));
    EXPECT_EQ(form.title(), QStringLiteral("Power of attorney - personal care"));
    t.scope->l10n().setLocale(QStringLiteral("es"));
    // The last chip shown is the Spanish word for "Codicil", the row that the table test finds at
    // the same place in English. The section is not set again after the switch.
    EXPECT_EQ(form.quickPicks().last(), QStringLiteral("Codicilo"));
    form.setSectionId(QStringLiteral("security-delivery"));
    EXPECT_TRUE(form.quickPicks().isEmpty());
}

TEST_F(SectionFormTest, ANarrowPageWhoseHeaderGrowsAboveItsCardsStillShowsFromItsTop)
{
    // Created on the inner repository, because create() on the outer one throws while `fail` is
    // true.
    for (const char* title : {"Bank", "Wallet", "Domain"})
        await(repository->inner->create(NewVaultEntry{QStringLiteral("edit-asset-entry"), QStringLiteral("assets-digital-access"),
                                                      QString::fromLatin1(title), {}, {}}));
    test::QuickProbe probe(*t.scope, QSize(700, 900));
    t.scope->router().go(QStringLiteral("/en/vault/assets-digital-access"));
    ASSERT_TRUE(probe.waitFor([&] { return probe.byText(QStringLiteral("Domain")) != nullptr; }));
    EXPECT_TRUE(probe.idle());
    QQuickItem* list = test::visibleByName(probe.window()->contentItem(), QStringLiteral("sectionList"));
    ASSERT_NE(list, nullptr);
    // Compared with originY and not with 0: the origin of a Qt Quick list can move when the
    // content above its items changes height, and its top is then at another coordinate.
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), list->property("originY").toDouble());
}

TEST_F(SectionFormTest, ThePageIsMadeOnlyWhileTheVaultIsUnlocked)
{
    await(repository->inner->create(NewVaultEntry{QStringLiteral("edit-property"), QStringLiteral("home-possessions"),
                                                  QStringLiteral("Cottage"), {}, {}}));
    test::QuickProbe probe(*t.scope);
    t.scope->router().go(QStringLiteral("/en/vault/home-possessions"));
    ASSERT_TRUE(probe.waitFor([&] { return probe.byText(QStringLiteral("Cottage")) != nullptr; }));

    VaultSessionController& session = t.scope->feature<SessionScope>().session();
    session.signOut();
    // byName() finding nothing means that the page is gone, not merely hidden behind the locked
    // view.
    EXPECT_TRUE(probe.waitFor([&] { return probe.byName(QStringLiteral("sectionScreen")) == nullptr; }));
    EXPECT_NE(test::visibleByName(probe.window()->contentItem(), QStringLiteral("vaultLockedView")), nullptr);

    // The route has not changed, so unlocking alone must bring the page back, with the entry that
    // the repository kept.
    session.unlock(QStringLiteral("owner"), QStringLiteral("token"), std::make_shared<OwnerKeyMaterial>());
    EXPECT_TRUE(probe.waitFor([&] { return probe.byText(QStringLiteral("Cottage")) != nullptr; }));
}

TEST_F(SectionFormTest, AFailedListingShowsErrorAndTheFormStillSaves)
{
    // Both switches are set before the window opens, so the page's first listing already fails
    // while saves go through.
    repository->failLists = true;
    repository->fail = false;
    test::QuickProbe probe(*t.scope);
    t.scope->router().go(QStringLiteral("/en/vault/home-possessions"));
    ASSERT_TRUE(probe.waitFor([&] { return test::visibleByName(probe.window()->contentItem(), QStringLiteral("sectionError")); }));
    EXPECT_EQ(probe.text(QStringLiteral("sectionError")), QStringLiteral("Error"));
    // A listing that failed must not look like a section without entries.
    EXPECT_EQ(test::visibleByName(probe.window()->contentItem(), QStringLiteral("sectionEmptyState")), nullptr);

    probe.type(QStringLiteral("sectionFormTitle"), QStringLiteral("Boat"));
    probe.click(QStringLiteral("sectionFormSave"));
    // Saved once the button acts again.
    ASSERT_TRUE(probe.waitFor([&] {
        // Both conditions are needed. The count reaches 1 before the 5 ms wait, when the save is
        // still running, and the button is also enabled before the click has had any effect.
        return repository->creates == 1 && probe.property(QStringLiteral("sectionFormSave"), "enabled").toBool();
    }));
    EXPECT_EQ(probe.text(QStringLiteral("sectionFormTitle")), QString());
    // The outer repository still refuses listings, so the entry is looked for in the inner one.
    EXPECT_EQ(await(repository->inner->entriesForSection(QStringLiteral("home-possessions"))).entries.size(), 1);
}
