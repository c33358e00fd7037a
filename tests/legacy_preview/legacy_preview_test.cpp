// The legacy preview in the application's window: what is delivered, what is
// only counted, how rows read, how it follows the vault while open, and how
// it comes back after a failed load.
#include "app/router/router.h"
#include "features/legacy_preview/legacy_preview.h"
#include "session/session_scope.h"
#include "support/memory_vault_repository.h"
#include "support/signed_in_page.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

using namespace tav;
using tav::test::await;
using Forced = tav::test::ServicesControl::Forced;

namespace {

// Path of the listing that failListings() forces to answer with an error; the page's load fails
// with it in the two tests of a failed load.
const QString kAssets = QStringLiteral("/assets/api/v1/assets");
const QString kPreview = QStringLiteral("/en/vault/legacy-preview");

QList<QQuickItem*> visibleNamed(QQuickItem* root, const QString& name) { return test::visibleAllByName(root, name); }

// Keeps the order and the length of the list. An item without a text property gives an empty
// string instead of being skipped, so the n-th title and the n-th subtitle still belong to the
// same row.
QStringList textsOf(const QList<QQuickItem*>& items)
{
    QStringList out;
    for (QQuickItem* item : items)
        out.append(item->property("text").toString());
    return out;
}

// The page as a reader sees it.
struct Shown {
    QStringList sections;   // header titles, top to bottom
    QStringList counts;     // their counts
    QStringList titles;     // entry titles, top to bottom
    QStringList subtitles;  // entry subtitles
    int restricted = 0;     // amber chips shown
    bool empty = false;
    QString footnote;       // "" when not shown
};

// A snapshot: every call looks through the window again, and nothing in the result follows later
// changes. Take it after a wait has succeeded, or it may catch the page between two states.
Shown read(test::QuickProbe& probe)
{
    QQuickItem* root = probe.window()->contentItem();
    Shown s;
    s.sections = textsOf(visibleNamed(root, QStringLiteral("legacyPreviewSectionTitle")));
    s.counts = textsOf(visibleNamed(root, QStringLiteral("legacyPreviewSectionCount")));
    s.titles = textsOf(visibleNamed(root, QStringLiteral("legacyPreviewEntryTitle")));
    s.subtitles = textsOf(visibleNamed(root, QStringLiteral("legacyPreviewEntrySubtitle")));
    s.restricted = int(visibleNamed(root, QStringLiteral("legacyPreviewRestricted")).size());
    s.empty = probe.shows(QStringLiteral("legacyPreviewEmpty"));
    // Read only while the note is shown, so an empty footnote in a test means that the note is
    // hidden.
    if (probe.shows(QStringLiteral("legacyPreviewDestroyedNote")))
        s.footnote = probe.text(QStringLiteral("legacyPreviewDestroyedNote"));
    return s;
}

// The list alone is not taken as enough. While the loading mark is still up, a test could judge
// rows or an empty panel that the load is about to replace.
bool ready(test::QuickProbe& probe)
{
    return probe.shows(QStringLiteral("legacyPreviewList")) && !probe.shows(QStringLiteral("legacyPreviewLoading"));
}

class LegacyPreviewTest : public test::SignedInPageTest {
protected:
    // Each entry is made one second after the one before. Rows within a section are expected
    // newest first, and two entries made at the same clock reading would have no difference in
    // time to sort by.
    VaultEntry make(const QString& section, const QString& schema, const QString& title, EntryData data = {})
    {
        scope->clock->advanceMs(1000);
        return await(repository().create(NewVaultEntry{schema, section, title, std::move(data), {}}));
    }
    // Waits for the screen only, not for its entries, so tests go on with waitFor() or wait for
    // the error. A failed ASSERT_TRUE here leaves this helper, not the test that called it; the
    // failure is recorded and the test runs on.
    void open(const QString& location = kPreview)
    {
        window();
        app().router().go(location);
        ASSERT_TRUE(probe->waitShown(QStringLiteral("legacyPreviewScreen")));
    }
    // Polls for up to 8 seconds and gives the predicate a fresh snapshot each time. ready() comes
    // first, so the predicate is not asked while the page is loading. Returns false when time runs
    // out, which the caller has to check.
    bool waitFor(const std::function<bool(const Shown&)>& pred)
    {
        return probe->waitFor([&] { return ready(*probe) && pred(read(*probe)); }, 8000);
    }

};

TEST_F(LegacyPreviewTest, AnEmptyVaultShowsTheEmptyPanelAndNoFootnote)
{
    open();
    ASSERT_TRUE(waitFor([](const Shown& s) { return s.empty; }));
    const Shown s = read(*probe);
    EXPECT_TRUE(s.sections.isEmpty());
    EXPECT_TRUE(s.footnote.isEmpty());
    EXPECT_TRUE(probe->shows(QStringLiteral("legacyPreviewBanner")));
}

TEST_F(LegacyPreviewTest, EntriesOnlyToBeDestroyedAreCountedNeverShown)
{
    // The section alone is enough to keep this entry out of delivery: it has no
    // deliveryPreference. The diary below is in an ordinary section and is kept out by that field
    // instead.
    make(QStringLiteral("to-be-destroyed"), QStringLiteral("edit-destroy-entry"), QStringLiteral("Old letters"));
    open();
    ASSERT_TRUE(waitFor([](const Shown& s) { return s.empty; }));
    EXPECT_EQ(read(*probe).footnote,
              QStringLiteral("1 item is marked to be destroyed on death and is not part of any delivery."));

    // A section whose every entry goes is left out while its entries count.
    make(QStringLiteral("home-possessions"), QStringLiteral("edit-home-item"), QStringLiteral("Diary"),
         {{QStringLiteral("deliveryPreference"), QStringLiteral("Destroy")}});
    // Made last, so a listing that contains the will also contains the diary. Once the page is no
    // longer empty, the footnote already counts both: the letters and the diary make 2.
    make(QStringLiteral("legal-financial-documents"), QStringLiteral("edit-legal-document"), QStringLiteral("Will"),
         {{QStringLiteral("documentType"), QStringLiteral("Last will")}});
    ASSERT_TRUE(waitFor([](const Shown& s) { return !s.empty; }));
    const Shown s = read(*probe);
    EXPECT_EQ(s.sections, QStringList{QStringLiteral("LEGAL AND FINANCIAL DOCUMENTS")});
    EXPECT_EQ(s.titles, QStringList{QStringLiteral("Will")});
    EXPECT_EQ(s.footnote,
              QStringLiteral("2 items are marked to be destroyed on death and are not part of any delivery."));
}

TEST_F(LegacyPreviewTest, RowsReadTheirSubtitleAndSectionsKeepCatalogueOrderAndTitlesInEveryLanguage)
{
    // The order of making is Deed, Bank, Passport, Car. The expected rows follow neither this
    // order nor its reverse, so they come out right only if sections are ordered by the catalogue
    // and times count only within a section.
    make(QStringLiteral("legal-financial-documents"), QStringLiteral("edit-legal-document"), QStringLiteral("Deed"),
         {{QStringLiteral("documentType"), QStringLiteral("Property deed")}});
    // The assetCategory field is present but empty. The expected subtitle is empty too: the row
    // does not fall back to "Statement" or to the schema's title.
    make(QStringLiteral("assets-digital-access"), QStringLiteral("edit-asset-entry"), QStringLiteral("Bank"),
         {{QStringLiteral("assetCategory"), QString()}, {QStringLiteral("documentType"), QStringLiteral("Statement")}});
    make(QStringLiteral("personal-identification"), QStringLiteral("no-such-schema"), QStringLiteral("Passport"));
    make(QStringLiteral("assets-digital-access"), QStringLiteral("edit-asset-entry"), QStringLiteral("Car"));

    open(QStringLiteral("/ar/vault/legacy-preview"));
    ASSERT_TRUE(waitFor([](const Shown& s) { return s.titles.size() == 4; }));
    EXPECT_TRUE(probe->idle());
    const Shown s = read(*probe);
    // Catalogue titles, untranslated and upper-cased, in catalogue order;
    // within a section the newest first.
    EXPECT_EQ(s.sections, (QStringList{QStringLiteral("PERSONAL AND IDENTIFICATION"),
                                       QStringLiteral("ASSETS AND DIGITAL ACCESS"),
                                       QStringLiteral("LEGAL AND FINANCIAL DOCUMENTS")}));
    EXPECT_EQ(s.titles, (QStringList{QStringLiteral("Passport"), QStringLiteral("Car"), QStringLiteral("Bank"),
                                     QStringLiteral("Deed")}));
    // Taken from the catalogue instead of being written out, so a new wording of the schema's
    // title does not break this test.
    const QString assetTitle = schemaBySlug(QStringLiteral("edit-asset-entry"))->title;
    // Row by row: Passport has an unknown schema and shows its slug, Car has no data and shows the
    // schema's title, Bank shows its empty category, and Deed shows its document type.
    EXPECT_EQ(s.subtitles, (QStringList{QStringLiteral("no-such-schema"), assetTitle, QString(),
                                        QStringLiteral("Property deed")}));
    EXPECT_EQ(s.restricted, 0);
}

// The page is opened once and not touched again, so each wait below can succeed only if the open
// page picks up the change by itself.
TEST_F(LegacyPreviewTest, FollowsEntriesMadeChangedAndDeletedWhileOpen)
{
    open();
    ASSERT_TRUE(waitFor([](const Shown& s) { return s.empty; }));
    const VaultEntry made =
        make(QStringLiteral("memories-personal-notes"), QStringLiteral("edit-memory-entry"), QStringLiteral("Letter"));
    ASSERT_TRUE(waitFor([](const Shown& s) { return s.titles == QStringList{QStringLiteral("Letter")}; }));
    await(repository().update(made.id, {}, {}, QStringLiteral("Letter to Sam")));
    ASSERT_TRUE(waitFor([](const Shown& s) { return s.titles == QStringList{QStringLiteral("Letter to Sam")}; }));
    await(repository().remove(made.id));
    EXPECT_TRUE(waitFor([](const Shown& s) { return s.empty && s.titles.isEmpty(); }));
}

// Other parts of the signed-in application list entries too, so every listing
// fails until the test resets the services.
void failListings(const tav::test::ServicesControl& control)
{
    control.force(Forced(QStringLiteral("GET"), kAssets, 500, QStringLiteral("disk on fire")).untilReset());
}

TEST_F(LegacyPreviewTest, AFailedLoadShowsTheErrorAndTheNextChangeLoadsAgain)
{
    // Set before the page opens, because the load that has to fail starts with it.
    failListings(*control);
    open();
    ASSERT_TRUE(probe->waitShown(QStringLiteral("legacyPreviewError"), 8000));
    EXPECT_EQ(probe->text(QStringLiteral("legacyPreviewError")),
              QStringLiteral("Could not load your legacy preview. Please try again."));
    // The reset has to come before the new entry. That change makes the page list again, and with
    // the failure still in force the second load would fail like the first.
    control->reset();
    make(QStringLiteral("home-possessions"), QStringLiteral("edit-home-item"), QStringLiteral("Piano"));
    EXPECT_TRUE(waitFor([](const Shown& s) { return s.titles == QStringList{QStringLiteral("Piano")}; }));
}

TEST_F(LegacyPreviewTest, AFailedLoadIsLoadedAgainWhenThePageOpensAgain)
{
    failListings(*control);
    open();
    ASSERT_TRUE(probe->waitShown(QStringLiteral("legacyPreviewError"), 8000));
    control->reset();
    // No change of the vault in between: only opening the page again asks.
    app().router().go(QStringLiteral("/en/insights"));
    // open() waits for the same screen to be shown. Without this wait it could be satisfied by the
    // old page, still on its way out, and the test would not see a second opening.
    ASSERT_TRUE(probe->waitHidden(QStringLiteral("legacyPreviewScreen")));
    open();
    EXPECT_TRUE(waitFor([](const Shown& s) { return s.empty; }));
    EXPECT_FALSE(probe->shows(QStringLiteral("legacyPreviewError")));
}

// The delivery flags as the services hold them: the repository writes neither
// on its own, so a vault in memory stands behind the session here.
TEST(LegacyPreviewFlags, RestrictedEntriesCarryTheChipAndEntriesWithBothFlagsAreOnlyCounted)
{
    // Sets both flags directly on the entry. Fields not named here, the data and the times among
    // them, keep their defaults.
    const auto entry = [](const char* id, const char* section, const char* title, bool restricted, bool destroyed) {
        VaultEntry e;
        e.id = QString::fromLatin1(id);
        e.sectionId = QString::fromLatin1(section);
        e.schemaSlug = QStringLiteral("edit-home-item");
        e.title = QString::fromLatin1(title);
        e.restrictedPostDeath = restricted;
        e.destroyOnDeath = destroyed;
        return e;
    };
    // One entry for each case: Ring is restricted only, Diary is restricted and destroyed, Lamp is
    // neither. Destruction wins for Diary, so it adds to the footnote but not to the chips or the
    // section's count.
    const QList<VaultEntry> entries{entry("a", "home-possessions", "Ring", true, false),
                                    entry("b", "home-possessions", "Diary", true, true),
                                    entry("c", "home-possessions", "Lamp", false, false)};
    test::TestScope t;
    auto seam = std::make_shared<VaultRepositorySeam>();
    std::shared_ptr<Clock> clock = t.clock;
    // The entries and the clock are captured by value, so the function does not depend on the
    // locals around it. Each call builds a new repository from the same three entries.
    seam->make = [entries, clock](const VaultSessionUnlocked&) {
        return std::make_shared<MemoryVaultRepository>(entries, clock);
    };
    // The registered function shares ownership of the seam, which keeps the returned reference
    // valid for as long as the registration holds it. It is provided before the unlock, so the
    // vault of the unlocked session is built by the function above.
    t.scope->registry().provide<VaultRepositorySeam>([seam]() -> VaultRepositorySeam& { return *seam; });
    t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                   std::make_shared<OwnerKeyMaterial>());
    test::QuickProbe probe(*t.scope);
    t.scope->router().go(kPreview);
    // Two titles are the three entries less Diary.
    ASSERT_TRUE(probe.waitFor([&] { return ready(probe) && read(probe).titles.size() == 2; }));
    const Shown s = read(probe);
    EXPECT_EQ(s.titles, (QStringList{QStringLiteral("Ring"), QStringLiteral("Lamp")}));
    EXPECT_EQ(s.counts, QStringList{QStringLiteral("2 items")});
    // One chip, for Ring. Diary is restricted as well, so a count of 2 would mean that its row is
    // shown.
    EXPECT_EQ(s.restricted, 1);
    EXPECT_EQ(s.footnote,
              QStringLiteral("1 item is marked to be destroyed on death and is not part of any delivery."));
}

} // namespace
