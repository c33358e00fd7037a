// The vault history page in the application's window as a signed-in owner
// against the real core and the local services: a listing the services
// refuse is retried on the manual clock before the error card shows, and a
// later change loads again; rows follow entries made, changed and deleted
// while the page is open; a tap opens the entry in the editor; titles show
// as written; Arabic mirrors the page.
#include "app/router/router.h"
#include "core/retry_rule.h"
#include "support/signed_in_page.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::await;
using Forced = tav::test::ServicesControl::Forced;

namespace {

const QString kAssets = QStringLiteral("/assets/api/v1/assets");

QStringList visibleTexts(test::QuickProbe& probe, const char* name)
{
    QStringList out;
    for (QQuickItem* item : test::visibleAllByName(probe.window()->contentItem(), QString::fromLatin1(name)))
        out.append(item->property("text").toString());
    return out;
}

class HistoryPageTest : public test::SignedInPageTest {
protected:
    // The clock moves a second before the write, so an entry is later than anything made before it
    // on this clock. It needs no window: the Arabic test calls it before open().
    VaultEntry make(const QString& title)
    {
        scope->clock->advanceMs(1000);
        return await(repository().create(NewVaultEntry{QStringLiteral("edit-memory-entry"),
                                                       QStringLiteral("memories-personal-notes"), title, {}, {}}));
    }
    // May be called again within a test: it then navigates once more and waits for the page as it
    // did the first time.
    void open(const QString& location = QStringLiteral("/en/history"))
    {
        window();
        app().router().go(location);
        ASSERT_TRUE(probe->waitShown(QStringLiteral("activityHistoryScreen")));
    }
    // Compares the whole list, so a missing, extra or misplaced row keeps it waiting until the
    // timeout. An empty list also matches a page that has drawn no rows yet; the caller then
    // checks historyEmpty as well.
    bool waitForRows(const QStringList& details, int timeoutMs = 8000)
    {
        return probe->waitFor([&] { return visibleTexts(*probe, "historyRowDetail") == details; }, timeoutMs);
    }
};

} // namespace

TEST_F(HistoryPageTest, ARefusedListingIsRetriedOnTheClockThenTheErrorShowsAndALaterChangeLoadsAgain)
{
    control->force(Forced(QStringLiteral("GET"), kAssets, 503, QStringLiteral("busy")).untilReset());
    open();
    ASSERT_TRUE(probe->waitShown(QStringLiteral("historyLoading")));
    // Each retry waits on the scope's clock; the error shows after the last.
    int advances = 0;
    // Each turn moves the clock by the longest wait, enough to release whichever retry is pending.
    // A turn can pass before the next wait has been set up, so more turns than retries are
    // allowed, and the bound ends the loop if the error never shows.
    while (!probe->shows(QStringLiteral("historyError")) && advances < 4 * RetryRule::maxRetries) {
        EXPECT_TRUE(probe->shows(QStringLiteral("historyLoading")));
        scope->clock->advanceMs(RetryRule::longestWait.count());
        ++advances;
        // The result is not used: this gives the request up to 250 ms of real time to fail before
        // the clock moves on.
        probe->waitFor([&] { return probe->shows(QStringLiteral("historyError")); }, 250);
    }
    ASSERT_TRUE(probe->waitShown(QStringLiteral("historyError")));
    // At least and not exactly, since some advances may find no wait to release.
    EXPECT_GE(advances, RetryRule::maxRetries);
    EXPECT_FALSE(probe->shows(QStringLiteral("historyLoading")));
    EXPECT_EQ(probe->byText(QStringLiteral("Something went wrong. Please try again.")) != nullptr, true);

    // The refusal has to end before the entry is made, as the load that its change starts would
    // fail too.
    control->reset();
    make(QStringLiteral("Letter"));
    EXPECT_TRUE(waitForRows({QStringLiteral("Created · in Memories and Personal Notes")}));
    EXPECT_FALSE(probe->shows(QStringLiteral("historyError")));
}

TEST_F(HistoryPageTest, RowsFollowEntriesMadeChangedAndDeletedWhileOpenAndATapOpensTheEditor)
{
    open();
    ASSERT_TRUE(probe->waitShown(QStringLiteral("historyEmpty"), 8000));
    EXPECT_FALSE(probe->shows(QStringLiteral("historyChips")));
    const VaultEntry made = make(QStringLiteral("<i>Letter</i> to Sam"));
    ASSERT_TRUE(waitForRows({QStringLiteral("Created · in Memories and Personal Notes")}));
    EXPECT_EQ(visibleTexts(*probe, "historyDayLabel"), QStringList{QStringLiteral("TODAY")});
    EXPECT_EQ(visibleTexts(*probe, "historyRowTitle"), QStringList{QStringLiteral("<i>Letter</i> to Sam")});
    QQuickItem* title = test::visibleAllByName(probe->window()->contentItem(), QStringLiteral("historyRowTitle")).first();
    // The text property reads the same under either format, so the format itself is checked; as
    // rich text the title's tags would turn into italics.
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));

    // The title stays as it was below, so the later time alone makes it an update. Without this
    // minute the two times could be equal and no Updated row would come.
    scope->clock->advanceMs(60'000);
    await(repository().update(made.id, {}, {}, QStringLiteral("<i>Letter</i> to Sam")));
    ASSERT_TRUE(waitForRows({QStringLiteral("Updated · in Memories and Personal Notes"),
                             QStringLiteral("Created · in Memories and Personal Notes")}));

    // Its section's chip, then a tap on the row opens the editor on the entry.
    probe->click(QStringLiteral("historyChip_memories-personal-notes"));
    ASSERT_TRUE(probe->waitProperty(QStringLiteral("historyChip_memories-personal-notes"), "selected", true));
    probe->click(test::visibleAllByName(probe->window()->contentItem(), QStringLiteral("historyRow_") + made.id).first());
    ASSERT_TRUE(probe->waitShown(QStringLiteral("entryEditorScreen")));
    EXPECT_EQ(app().router().location(),
              QStringLiteral("/en/vault/memories-personal-notes/edit/edit-memory-entry?id=") + made.id);

    // Back on the page, a deletion takes both rows.
    open();
    ASSERT_TRUE(waitForRows({QStringLiteral("Updated · in Memories and Personal Notes"),
                             QStringLiteral("Created · in Memories and Personal Notes")}));
    // One deletion removes the Updated and Created rows together, as both are derived from the
    // entry.
    await(repository().remove(made.id));
    EXPECT_TRUE(waitForRows({}));
    EXPECT_TRUE(probe->waitShown(QStringLiteral("historyEmpty")));
}

TEST_F(HistoryPageTest, ArabicMirrorsThePageAndTranslatesItsTexts)
{
    make(QStringLiteral("Letter"));
    open(QStringLiteral("/ar/history"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("historyChip_memories-personal-notes"), 8000));
    // The section's name is read off the chip and reused in the expected row, so the test fixes
    // only that it differs from the English.
    const QString section = probe->text(QStringLiteral("historyChip_memories-personal-notes"));
    EXPECT_NE(section, QStringLiteral("Memories and Personal Notes"));
    ASSERT_TRUE(waitForRows({QStringLiteral("أُنشئ · في ") + section}));
    EXPECT_EQ(visibleTexts(*probe, "historyDayLabel"), QStringList{QStringLiteral("اليوم")});
    QQuickItem* root = probe->window()->contentItem();
    QQuickItem* title = test::visibleAllByName(root, QStringLiteral("historyRowTitle")).first();
    QQuickItem* time = test::visibleAllByName(root, QStringLiteral("historyRowTime")).first();
    // Both origins are mapped to the scene because x() is relative to each item's parent.
    // Mirrored, the time has the smaller x.
    EXPECT_LT(time->mapToScene({0, 0}).x(), title->mapToScene({0, 0}).x()) << "the time stands at the left end";
}
