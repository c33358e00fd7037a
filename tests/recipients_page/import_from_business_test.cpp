// The import from the business recipients, its dialog driven in a window
// over an inheritor service in memory and the real core: what the filter
// shows, the selection through it, the import loop and its stops, and what
// the dialog answers on each way out.
#include "features/recipients/import_from_business.h"
#include "features/recipients/recipients_repository.h"
#include "support/manual_clock.h"
#include "support/memory_recipients_transport.h"
#include "support/quick_probe.h"
#include "support/test_owner.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

using namespace tav;
using tav::test::await;
using tav::test::MemoryRecipientsTransport;

namespace {

// Made on the first call and then shared by the cases. Nothing carries over between them through
// it, because each case stores its recipients in a new memory transport.
const test::TestOwner& owner()
{
    static const test::TestOwner made = test::makeOwner(*test::realCore());
    return made;
}

// The address is optional so that a missing one and a blank one can be told apart; the tests need
// both.
DemoRecipient candidate(const QString& id, const QString& name, std::optional<QString> email,
                        std::optional<QString> role = std::nullopt, std::optional<QString> language = std::nullopt)
{
    DemoRecipient r;
    r.id = id;
    r.scope = QStringLiteral("business");
    r.name = name;
    r.email = std::move(email);
    r.role = std::move(role);
    r.preferredLanguage = std::move(language);
    r.company = QStringLiteral("Acme");
    return r;
}

// Two optionals, one in the other: the outer is set once the dialog has closed, the inner is its
// answer and may be empty. A plain optional could not tell "still open" from "closed without an
// answer".
QCoro::Task<void> collect(QCoro::Task<std::optional<int>> dialog, std::optional<std::optional<int>>* into)
{
    *into = co_await std::move(dialog);
}

// How the owner leaves the dialog.
enum class Leave { Done, Close, Cancel, Escape };

// One run of the dialog. The fields follow the order of the steps in the loop below: select,
// search, import, look at the result, leave.
struct Case {
    const char* what;
    QList<DemoRecipient> candidates;
    QSet<QString> existing;
    QStringList select;        // ids, clicked in this order
    QString search;            // typed after selecting
    QStringList shownAfter;    // row ids the filter then shows, in the order of their names
    // Counts the adds that reach the transport, not the rows selected; 0 means none is refused. In
    // the last case Ann is add 1, Dee is skipped for want of an address, and Bob is add 2: he gets
    // the 429 and Cy is not tried.
    int rateLimitedAdd = 0;    // the add answered 429
    bool importPresses = true; // the import button is pressed
    QString phase;             // after the import
    int imported = 0;
    QString error;
    QStringList stored;        // names the owner then has, in order
    QString language;          // of the first stored one; empty: not checked
    Leave leave = Leave::Done;
    // Done answers the number imported, Close and Cancel answer 0 even when something was
    // imported, and Escape gives no answer at all.
    std::optional<int> answer;
};

} // namespace

TEST(ImportFromBusinessTest, TheDialogImportsWhatIsSelectedAndAnswersByHowItCloses)
{
    const auto ann = candidate(QStringLiteral("b-ann"), QStringLiteral("Ann"), QStringLiteral("ANN@Example.com"));
    // The role is what the search for "accountant" finds in the second case; neither the name nor
    // the address contains it.
    const auto bob = candidate(QStringLiteral("b-bob"), QStringLiteral("Bob"), QStringLiteral("bob@example.com"),
                               QStringLiteral("Accountant"), QStringLiteral("French"));
    // A language of spaces counts as none, so the stored recipient gets English.
    const auto cy = candidate(QStringLiteral("b-cy"), QStringLiteral("Cy"), QStringLiteral("cy@example.com"),
                              std::nullopt, QStringLiteral("   "));
    // Dee has no address and Eli only blanks. Both can be listed and selected, but the import
    // passes over them without an error, which gives a success with 0 imported.
    const auto dee = candidate(QStringLiteral("b-dee"), QStringLiteral("Dee"), std::nullopt);
    const auto eli = candidate(QStringLiteral("b-eli"), QStringLiteral("Eli"), QStringLiteral("  "));
    const QString rateText = QStringLiteral("Too many requests — please wait a moment and try again.");
    // In the first case Bob is selected and "ann" is then typed. Bob's row is hidden by the filter
    // and Ann's is left out as existing, so no row shows, yet Bob is imported: the selection does
    // not depend on what is visible.
    const Case cases[] = {
        {"an existing address in other letter case is never listed", {ann, bob}, {QStringLiteral("ann@example.com")},
         {QStringLiteral("b-bob")}, QStringLiteral("ann"), {}, 0, true, QStringLiteral("success"), 1, {},
         {QStringLiteral("Bob")}, QStringLiteral("French"), Leave::Done, 1},
        {"a selection hidden by the filter is imported", {ann, bob}, {}, {QStringLiteral("b-ann"), QStringLiteral("b-bob")},
         QStringLiteral("accountant"), {QStringLiteral("b-bob")}, 0, true, QStringLiteral("success"), 2, {},
         {QStringLiteral("Ann"), QStringLiteral("Bob")}, {}, Leave::Done, 2},
        {"only candidates without an address: success with 0, Done answers 0", {dee, eli}, {},
         {QStringLiteral("b-dee"), QStringLiteral("b-eli")}, {}, {QStringLiteral("b-dee"), QStringLiteral("b-eli")}, 0, true,
         QStringLiteral("success"), 0, {}, {}, {}, Leave::Done, 0},
        {"a blank language imports as English", {cy}, {}, {QStringLiteral("b-cy")}, {}, {QStringLiteral("b-cy")}, 0, true,
         QStringLiteral("success"), 1, {}, {QStringLiteral("Cy")}, QStringLiteral("English"), Leave::Close, 0},
        {"no business recipients: nothing to import, Cancel answers 0", {}, {}, {}, {}, {}, 0, true,
         QStringLiteral("select"), 0, {}, {}, {}, Leave::Cancel, 0},
        {"a rate limit in the middle keeps the earlier imports", {ann, dee, bob, cy}, {},
         {QStringLiteral("b-ann"), QStringLiteral("b-dee"), QStringLiteral("b-bob"), QStringLiteral("b-cy")}, {},
         {QStringLiteral("b-ann"), QStringLiteral("b-bob"), QStringLiteral("b-cy"), QStringLiteral("b-dee")}, 2, true,
         QStringLiteral("select"), 0, rateText, {QStringLiteral("Ann")}, {}, Leave::Escape, std::nullopt},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scope, window and transport for each case, so no popup or stored recipient is left
        // over from the one before.
        test::TestScope scope({}, [](AppScopeOptions& o) { o.coreLib = test::realCore(); });
        test::QuickProbe probe(*scope.scope, "import QtQuick\nWindow { Item { objectName: \"host\"; anchors.fill: parent } }\n",
                               {900, 800});
        auto transport = std::make_shared<MemoryRecipientsTransport>();
        transport->rateLimitedAdd = c.rateLimitedAdd;
        ManualClock clock{1'700'000'000'000};
        auto repository = std::make_shared<RecipientsRepository>(sha256EmailHasher(), owner().keys, owner().userId, transport,
                                                                 VaultCryptoService(*test::realCore()), clock);
        std::optional<std::optional<int>> answered;
        // A QCoro task starts running when it is made, so the dialog opens while the test goes on
        // driving it. The task is kept in a variable so it stays alive until the dialog has
        // answered, and answered is declared first so that it outlives the task.
        QCoro::Task<void> run = collect(showImportFromBusinessDialog(probe.require(QStringLiteral("host")), c.candidates,
                                                                     c.existing, repository, QStringLiteral("en")),
                                        &answered);
        ASSERT_TRUE(probe.waitShown(QStringLiteral("importTitle")));
        // The title can be on screen while the popup is still opening; the clicks wait until it is
        // fully open.
        ASSERT_TRUE(probe.waitFor([&] { return test::QuickProbe::popupOpened(probe.require(QStringLiteral("importTitle"))); }));
        if (c.candidates.isEmpty())
            EXPECT_TRUE(probe.shows(QStringLiteral("importNoMatch")));

        // Selecting comes before searching because a row hidden by the filter could not be
        // clicked.
        for (const QString& id : c.select)
            probe.click(QStringLiteral("importRow_") + id);
        if (!c.search.isEmpty())
            probe.type(QStringLiteral("importSearch"), c.search);
        // The rows are asked for in a fixed order, so this checks which of them show and not how
        // they are arranged on screen.
        QStringList shown;
        for (const QString& id : {QStringLiteral("b-ann"), QStringLiteral("b-bob"), QStringLiteral("b-cy"),
                                  QStringLiteral("b-dee"), QStringLiteral("b-eli")})
            if (probe.shows(QStringLiteral("importRow_") + id))
                shown.append(id);
        if (!c.search.isEmpty() || !c.select.isEmpty())
            EXPECT_EQ(shown, c.shownAfter);
        // Counts the whole selection, including rows the filter hides and those without an
        // address: "2 selected" in the second case, where one row shows.
        EXPECT_EQ(probe.text(QStringLiteral("importSelectedCount")), QStringLiteral("%1 selected").arg(c.select.size()));

        probe.click(QStringLiteral("importRun"));
        // Three outcomes: the success page, an error text, or, with nothing selected, no change,
        // where waiting for the window to fall idle is all there is to wait for.
        if (c.phase == QLatin1String("success"))
            ASSERT_TRUE(probe.waitShown(QStringLiteral("importDone")));
        else if (!c.error.isEmpty())
            ASSERT_TRUE(probe.waitText(QStringLiteral("importError"), c.error));
        else
            EXPECT_TRUE(probe.idle());
        // Without a success the dialog is still at the selection, with its import button there for
        // another attempt.
        if (c.phase == QLatin1String("success"))
            EXPECT_EQ(probe.text(QStringLiteral("importImportedCount")), QStringLiteral("%1 imported").arg(c.imported));
        else
            EXPECT_TRUE(probe.shows(QStringLiteral("importRun")));

        QStringList names;
        QString language;
        // Read back through the repository, so the names have gone through encryption and
        // decryption and are not just what the dialog handed over.
        for (const Recipient& r : await(repository->list())) {
            names.append(r.name);
            // Takes the first language that is not empty. The cases that check it store a single
            // recipient, so it is that one's.
            if (language.isEmpty())
                language = r.preferredLanguage;
        }
        EXPECT_EQ(names, c.stored);
        if (!c.language.isEmpty())
            EXPECT_EQ(language, c.language);

        switch (c.leave) {
        case Leave::Done: probe.click(QStringLiteral("importDone")); break;
        case Leave::Close: probe.click(QStringLiteral("importClose")); break;
        case Leave::Cancel: probe.click(QStringLiteral("importCancel")); break;
        case Leave::Escape: QTest::keyClick(probe.window(), Qt::Key_Escape); break;
        }
        // Waits for the outer optional: after Escape the inner one stays empty, and a wait for a
        // value there would run out.
        ASSERT_TRUE(probe.waitFor([&] { return answered.has_value(); }));
        EXPECT_EQ(*answered, c.answer);
    }
}
