// The lifecycle, release-window and witness pages in the application's window
// on the manual clock, in UTC: their rules as tables, then what each page
// shows for the reports and requests filed through the services.
#include "app/router/router.h"
#include "features/lifecycle/lifecycle_pages.h"
#include "features/lifecycle/lifecycle_scope.h"
#include "l10n/app_localizations.h"
#include "prefs/preferences.h"
#include "design/snack_messenger.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimeZone>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleAllByName;
using tav::test::visibleByName;

namespace {

// The name and relationship are taken by value, so the coroutine owns them while it waits for the
// filing. The service and the flag are references, so the caller has to keep both alive until done
// turns true.
QCoro::Task<void> fileInto(LifecycleService& service, QString name, QString relationship, bool& done)
{
    QCoro::Task<DeathReport> task = service.submitDeathReport(QStringLiteral("cert-7.pdf"), name, relationship);
    co_await std::move(task);
    done = true;
}

// One application on the manual clock and, once a page has been opened, its window. A test can
// file reports or add requests before or after opening a page. The readers item, text and texts go
// through the probe, which is null until open has run, so open has to come first.
struct Page {
    explicit Page(const QString& locale = QStringLiteral("en"))
        : t({{PrefKeys::locale, locale}}, [](AppScopeOptions& o) { o.reduceMotion = true; })
    {
    }
    LifecycleScope& lifecycle() { return t.scope->feature<LifecycleScope>(); }
    // Starts a filing, moves the manual clock over the filing delay and waits for the coroutine to
    // finish. Each call therefore costs one filing delay of clock time, so two calls in a row give
    // reports with different filing times.
    void file(const QString& name, const QString& relationship)
    {
        bool done = false;
        QCoro::Task<void> task = fileInto(lifecycle().lifecycleService(), name, relationship, done);
        // The filing waits on the manual clock, which moves only when told to; without this step
        // the wait below would run out.
        t.clock->advanceMs(LifecycleService::filingDelay.count());
        ASSERT_TRUE(test::waitUntil([&] { return done; }));
        // The provider keeps the answer it already has after a filing. Asking again here lets a
        // page opened later, or one already open, show the new report.
        lifecycle().deathReports().requery();
    }
    // Goes to the path and waits until the item named by shown is visible, so that name has to
    // belong to the state the test expects, such as the quiet card or the report card. A failed
    // wait ends only this helper, and the calling test carries on.
    void open(const QString& path, const QString& shown)
    {
        // The window is made on the first call and kept, so a second open in the same test leaves
        // the earlier page by navigation. The release window test depends on this to see its card
        // destroyed.
        if (!probe)
            probe = std::make_unique<QuickProbe>(*t.scope);
        t.scope->router().go(path);
        ASSERT_TRUE(probe->waitFor([&] { return item(shown) != nullptr; })) << path.toStdString();
        EXPECT_TRUE(probe->idle());
    }
    // Gives null when no visible item has the name, which is how the tests check that something is
    // absent.
    QQuickItem* item(const QString& name) const { return visibleByName(probe->window()->contentItem(), name); }
    QString text(const QString& name) const { return probe->text(name); }
    QStringList texts(const QString& name) const
    {
        QStringList out;
        for (QQuickItem* i : visibleAllByName(probe->window()->contentItem(), name))
            out.append(i->property("text").toString());
        return out;
    }
    // Presses Tab until the item of that name has the focus; false when it
    // never does within the page's few stops.
    bool tabTo(const QString& name)
    {
        // The limit of 20 presses stops the loop when focus goes round the page without reaching
        // the item. Events are handled after each press, so the focus is read once it has moved.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(probe->window(), Qt::Key_Tab);
            probe->idle();
            const QQuickItem* focused = probe->window()->activeFocusItem();
            if (focused && focused->objectName() == name)
                return true;
        }
        return false;
    }
    // Writes a picture of the window for people to look at. Only the writing is checked, and
    // nothing compares the picture with an earlier one.
    void save(const QString& name)
    {
        QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
        EXPECT_TRUE(probe->grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name));
    }

    // Members are destroyed in reverse order, so the probe, which was built on the scope inside t,
    // goes before that scope does. Swapping these two lines would leave the probe outliving what
    // it refers to.
    TestScope t;
    std::unique_ptr<QuickProbe> probe;
};

} // namespace

// Seconds are dropped and not rounded, so 23:59:59 stays 23:59 on the same day. Years are padded
// to four digits, so 999 becomes 0999, and one in the afternoon reads 13:00.
TEST(LifecycleRules, FilingTimeIsLocalOnATwentyFourHourClock)
{
    const QTimeZone utc = QTimeZone::utc();
    const struct {
        QDateTime at;
        const char* text;
    } rows[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(9, 7), utc), "2026-03-05 09:07"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), utc), "2026-12-31 23:59"},
        {QDateTime(QDate(999, 1, 1), QTime(0, 0), utc), "0999-01-01 00:00"},
        {QDateTime(QDate(2026, 3, 5), QTime(13, 0), utc), "2026-03-05 13:00"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(lifecycleFiledAt(row.at), QString::fromUtf8(row.text)) << row.text;
}

// Only an exact match is translated: in French "son" becomes "Fils", while "Son" and " son" come
// back as typed. Case, spaces, unknown words such as "spouse" and the empty text all pass through
// unchanged.
TEST(LifecycleRules, FiveRelationshipWordsAreTranslatedExactly)
{
    const struct {
        const char* lang;
        const char* typed;
        const char* shown;
    } rows[] = {
        {"en", "son", "Son"},          {"fr", "son", "Fils"},        {"es", "son", "Hijo"},
        {"ar", "son", "ابن"},           {"en", "nephew", "Nephew"},   {"fr", "daughter", "Fille"},
        {"es", "wife", "Esposa"},      {"ar", "friend", "صديق"},      {"ar", "nephew", "ابن الأخ"},
        {"fr", "wife", "Épouse"},      {"fr", "Son", "Son"},         {"en", "spouse", "spouse"},
        {"fr", " son", " son"},        {"en", "", ""},               {"es", "SON", "SON"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(lifecycleRelationship(lookupAppLocalizations(QString::fromLatin1(row.lang)),
                                        QString::fromUtf8(row.typed)),
                  QString::fromUtf8(row.shown))
            << row.lang << " " << row.typed;
}

// One row per status ties together four separate rules. A rejected or cancelled report keeps only
// its first step done and the rest pending, with no active step, while a released one has all four
// done.
TEST(LifecycleRules, EachStatusHasItsChipStepsAndBanner)
{
    using S = LifecycleStep;
    const struct {
        DeathReportStatus status;
        const char* label;
        const char* tone;
        std::array<LifecycleStep, 4> steps;
        bool banner;
    } rows[] = {
        {DeathReportStatus::reported, "Awaiting verification", "coral", {S::done, S::active, S::pending, S::pending}, false},
        {DeathReportStatus::releasePending, "Release pending", "gold", {S::done, S::done, S::active, S::pending}, true},
        {DeathReportStatus::released, "Released", "green", {S::done, S::done, S::done, S::done}, false},
        {DeathReportStatus::rejected, "Rejected", "danger", {S::done, S::pending, S::pending, S::pending}, false},
        {DeathReportStatus::cancelledByOwner, "Cancelled by you", "green", {S::done, S::pending, S::pending, S::pending},
         false},
    };
    const AppLocalizations& en = lookupAppLocalizations(u"en");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(en.text(lifecycleStatusLabelKey(row.status)), QString::fromUtf8(row.label));
        EXPECT_EQ(lifecycleStatusTone(row.status), QString::fromUtf8(row.tone));
        EXPECT_EQ(lifecycleSteps(row.status), row.steps);
        DeathReport report;
        report.status = row.status;
        // The report stands second, behind a default one, so the banner rule has to look through
        // the whole list. A rule that read only the first entry would fail on the release pending
        // row.
        EXPECT_EQ(lifecycleReleaseCountingDown({DeathReport{}, report}), row.banner);
    }
    // With no reports there is nothing to count down, and the empty list has to be accepted.
    EXPECT_FALSE(lifecycleReleaseCountingDown({}));
}

// An open window decides the card first, whatever the reports say. Without one, a cancelled report
// anywhere in the list gives the cancelled card, and reports in other states give none.
TEST(LifecycleRules, TheReleaseCardAssertsOnlyWhatHappened)
{
    DeathReport cancelled;
    cancelled.status = DeathReportStatus::cancelledByOwner;
    EXPECT_EQ(releaseWindowCard(std::nullopt, {}), ReleaseWindowCard::none);
    EXPECT_EQ(releaseWindowCard(std::nullopt, {DeathReport{}}), ReleaseWindowCard::none);
    EXPECT_EQ(releaseWindowCard(std::nullopt, {DeathReport{}, cancelled}), ReleaseWindowCard::cancelled);
    EXPECT_EQ(releaseWindowCard(ReleaseWindow{}, {cancelled}), ReleaseWindowCard::open);
}

namespace {

// The list is taken by value, so the coroutine holds its own copy. It answers without waiting on
// the clock, so the test using it never has to advance time.
QCoro::Task<QList<DeathReport>> answerWith(QList<DeathReport> reports)
{
    co_return reports;
}

} // namespace

// The page over reports in each status, as a service that sets them would
// hold them: the newest one's chip and steps, the banner while any release
// counts down.
TEST(LifecyclePage, EachStatusThroughAStandInList)
{
    // The steps and tone belong to the newest report, but the banner depends on both. In the third
    // row the newest is rejected and the older one is release pending, so the page shows the
    // danger tone and still has its banner.
    const struct {
        DeathReportStatus newest;
        DeathReportStatus older;
        QStringList steps;
        const char* tone;
        bool banner;
    } rows[] = {
        {DeathReportStatus::reported, DeathReportStatus::reported,
         {QStringLiteral("done"), QStringLiteral("active"), QStringLiteral("pending"), QStringLiteral("pending")}, "coral", false},
        {DeathReportStatus::releasePending, DeathReportStatus::reported,
         {QStringLiteral("done"), QStringLiteral("done"), QStringLiteral("active"), QStringLiteral("pending")}, "gold", true},
        {DeathReportStatus::rejected, DeathReportStatus::releasePending,
         {QStringLiteral("done"), QStringLiteral("pending"), QStringLiteral("pending"), QStringLiteral("pending")}, "danger", true},
        {DeathReportStatus::released, DeathReportStatus::reported,
         {QStringLiteral("done"), QStringLiteral("done"), QStringLiteral("done"), QStringLiteral("done")}, "green", false},
        {DeathReportStatus::cancelledByOwner, DeathReportStatus::rejected,
         {QStringLiteral("done"), QStringLiteral("pending"), QStringLiteral("pending"), QStringLiteral("pending")}, "green", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tone);
        DeathReport newest;
        newest.status = row.newest;
        newest.relationship = QStringLiteral("wife");
        DeathReport older;
        older.status = row.older;
        DeathReports reports;
        const QList<DeathReport> held{newest, older};
        // The lambda holds its own copy of the list and makes a new task on each call, so the
        // provider can ask more than once and get the same answer.
        reports.follow([held] { return answerWith(held); }, nullptr);
        // Declared after the provider it is attached to, so it is destroyed first.
        LifecyclePage page;
        page.setLocale(QStringLiteral("es"));
        page.attach(reports);
        ASSERT_TRUE(test::waitUntil([&] { return page.status() == LifecyclePage::Status::Ready; }));
        EXPECT_TRUE(page.hasReport());
        EXPECT_EQ(page.steps(), row.steps);
        EXPECT_EQ(page.report().tone, QString::fromLatin1(row.tone));
        // No reporter name was set, so the text begins with the separator. The stored word "wife"
        // is translated when shown, by the page's locale and not when the report is made.
        EXPECT_EQ(page.report().reportedBy, QStringLiteral(" · Esposa"));
        EXPECT_EQ(page.showsBanner(), row.banner);
    }
}

TEST(LifecyclePage, WithoutAReportOnlyTheHeadingIntroAndQuietCard)
{
    Page p;
    p.open(QStringLiteral("/en/lifecycle"), QStringLiteral("lifecycleQuietCard"));
    EXPECT_EQ(p.text(QStringLiteral("lifecycleHeading")), QStringLiteral("Legacy lifecycle"));
    EXPECT_TRUE(p.text(QStringLiteral("lifecycleIntro")).startsWith(QStringLiteral("The status of any death report")));
    EXPECT_EQ(p.text(QStringLiteral("lifecycleQuietTitle")), QStringLiteral("No active alerts"));
    // These names cover the report's parts as well as the error and loading states, so the quiet
    // card has to be the settled result and not something shown beside them.
    for (const char* absent : {"lifecycleReportCard", "lifecycleReleaseBanner", "lifecycleChecklist",
                               "lifecycleDeliveryPreview", "lifecycleError", "lifecycleLoading"})
        EXPECT_EQ(p.item(QString::fromLatin1(absent)), nullptr) << absent;
    p.save(QStringLiteral("lifecycle_quiet.png"));
}

// The rows vary the language and the texts typed. A capital "Son" or an unlisted "spouse" is shown
// as typed, an empty name leaves the separator in front, and of two filings the later one, "Last ·
// Wife", is on the card.
TEST(LifecyclePage, TheNewestReportWithItsChipChecklistAndPreviewRow)
{
    const struct {
        const char* lang;
        QStringList names;
        QStringList relationships;
        const char* reportedBy;
        const char* chip;
        QStringList tags;
    } rows[] = {
        {"en", {QStringLiteral("Tom")}, {QStringLiteral("son")}, "Tom · Son", "Awaiting verification",
         {QStringLiteral("Complete"), QStringLiteral("Active"), QStringLiteral("Pending"), QStringLiteral("Pending")}},
        {"fr", {QStringLiteral("Tom")}, {QStringLiteral("son")}, "Tom · Fils", "En attente de vérification",
         {QStringLiteral("Terminé"), QStringLiteral("En cours"), QStringLiteral("En attente"), QStringLiteral("En attente")}},
        {"ar", {QStringLiteral("Tom")}, {QStringLiteral("son")}, "Tom · ابن", "بانتظار التحقق", {}},
        {"en", {QStringLiteral("Ann")}, {QStringLiteral("Son")}, "Ann · Son", "Awaiting verification", {}},
        {"en", {QStringLiteral("Ann")}, {QStringLiteral("spouse")}, "Ann · spouse", "Awaiting verification", {}},
        {"en", {QString()}, {QStringLiteral("friend")}, " · Friend", "Awaiting verification", {}},
        {"en", {QStringLiteral("First"), QStringLiteral("Last")}, {QStringLiteral("son"), QStringLiteral("wife")},
         "Last · Wife", "Awaiting verification", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reportedBy);
        Page p(QString::fromLatin1(row.lang));
        // The clock starts half a second before the minute turns. With a filing delay of 500 ms
        // the report is dated 09:07:00, so the card reads 09:07; a time taken when the filing
        // began would read 09:06.
        p.t.clock->setMs(QDateTime(QDate(2026, 3, 5), QTime(9, 6, 59, 500), Qt::UTC).toMSecsSinceEpoch());
        for (qsizetype i = 0; i < row.names.size(); ++i)
            p.file(row.names[i], row.relationships[i]);
        p.open(QStringLiteral("/%1/lifecycle").arg(QString::fromLatin1(row.lang)), QStringLiteral("lifecycleReportCard"));
        EXPECT_EQ(p.text(QStringLiteral("lifecycleReportedBy")), QString::fromUtf8(row.reportedBy));
        EXPECT_EQ(p.text(QStringLiteral("lifecycleCertificate")), QStringLiteral("cert-7.pdf"));
        QQuickItem* chip = p.item(QStringLiteral("lifecycleStatusChip"));
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->property("text").toString(), QString::fromUtf8(row.chip));
        // Drawn in capitals whatever the message's case.
        const QQuickItem* chipText = chip->childItems().value(0);
        ASSERT_NE(chipText, nullptr);
        EXPECT_EQ(chipText->property("font").value<QFont>().capitalization(), QFont::AllUppercase);
        EXPECT_EQ(p.item(QStringLiteral("lifecycleQuietCard")), nullptr);
        EXPECT_EQ(p.item(QStringLiteral("lifecycleReleaseBanner")), nullptr);
        EXPECT_NE(p.item(QStringLiteral("lifecycleDeliveryPreview")), nullptr);
        EXPECT_EQ(p.texts(QStringLiteral("lifecycleStepText")).size(), 4);
        // An empty list in a row means its tags are not checked, not that the page shows none. The
        // count of four steps above is checked for all rows.
        if (!row.tags.isEmpty()) {
            EXPECT_EQ(p.texts(QStringLiteral("lifecycleStepTag")), row.tags);
        }
        if (QString::fromLatin1(row.lang) == u"ar")
            p.save(QStringLiteral("lifecycle_report_ar.png"));
        // The title and filing time are compared in English only. The row with two filings is left
        // out because its second report is filed half a second after the first.
        if (QString::fromLatin1(row.lang) == u"en" && row.names.size() == 1) {
            EXPECT_EQ(p.text(QStringLiteral("lifecycleReportTitle")), QStringLiteral("Death report on file"));
            EXPECT_EQ(p.text(QStringLiteral("lifecycleReportFiled")), QStringLiteral("Filed 2026-03-05 09:07"));
        }
    }
}

TEST(LifecyclePage, ThePreviewRowOpensTheDeliveryPreviewFromTheKeyboard)
{
    Page p;
    p.file(QStringLiteral("Tom"), QStringLiteral("son"));
    p.open(QStringLiteral("/en/lifecycle"), QStringLiteral("lifecycleDeliveryPreview"));
    p.save(QStringLiteral("lifecycle_report.png"));
    // The row has to be reachable by Tab alone, since Return is then sent to whatever holds the
    // focus. No mouse click is used on the way to the delivery page.
    ASSERT_TRUE(p.tabTo(QStringLiteral("lifecycleDeliveryPreview")));
    QTest::keyClick(p.probe->window(), Qt::Key_Return);
    EXPECT_TRUE(p.probe->waitFor([&] { return p.t.scope->router().location() == u"/en/release-window/delivery"; }));
}

// The card's rebuild count stands for its one-second timer: each full second adds one, and leaving
// the page has to end both the card and the timer.
TEST(ReleaseWindowPage, NoWindowShowsTheNeutralCardRebuiltEverySecondUntilLeft)
{
    Page p;
    // Counted before the window exists, so the later checks compare with the application's own
    // timers and need no fixed number.
    const std::size_t before = p.t.clock->activeTimers();
    p.open(QStringLiteral("/en/release-window"), QStringLiteral("releaseWindowCard"));
    EXPECT_EQ(p.text(QStringLiteral("releaseWindowHeading")), QStringLiteral("Release window"));
    EXPECT_EQ(p.item(QStringLiteral("releaseWindowText")), nullptr);
    EXPECT_EQ(p.text(QStringLiteral("releaseWindowCardTitle")), QStringLiteral("No release window is open"));
    EXPECT_TRUE(p.text(QStringLiteral("releaseWindowCardBody")).startsWith(QStringLiteral("A release window opens only")));
    EXPECT_EQ(p.t.clock->activeTimers(), before + 1);
    // The guarded pointer turns null when the card is destroyed, which is what the wait after
    // leaving the page looks for. A plain pointer would be left dangling there.
    QPointer<QQuickItem> card = p.item(QStringLiteral("releaseWindowCard"));
    // The card may already have been rebuilt while the page was opening, so the loop counts from
    // this value and not from zero.
    const int start = card->property("rebuilds").toInt();
    for (int second = 1; second <= 3; ++second) {
        p.t.clock->advanceMs(1000);
        EXPECT_EQ(card->property("rebuilds").toInt(), start + second);
    }
    // One millisecond short of the fourth second after the loop, so the count has to stay at three
    // above the start.
    p.t.clock->advanceMs(999);
    EXPECT_EQ(card->property("rebuilds").toInt(), start + 3);
    p.save(QStringLiteral("release_window.png"));

    p.open(QStringLiteral("/en/lifecycle"), QStringLiteral("lifecycleQuietCard"));
    // The page is taken down some time after navigation, so the timers are counted only once the
    // card is gone. The five seconds that follow would reach a timer left behind.
    EXPECT_TRUE(p.probe->waitFor([&] { return card.isNull(); }));
    EXPECT_EQ(p.t.clock->activeTimers(), before);
    p.t.clock->advanceMs(5000);
    EXPECT_NE(p.item(QStringLiteral("lifecycleQuietCard")), nullptr);
}

namespace {

// Leaving out the expiry gives an invalid date, which stands for a request that does not expire;
// its view has no line asking for an answer before a day.
WitnessRequest request(const QString& id, const QString& name, const QDateTime& expiresAt = {})
{
    return {id, QStringLiteral("owner-1"), QStringLiteral("2026-03-04"), name, QStringLiteral("Daughter"), expiresAt};
}

} // namespace

TEST(WitnessVotePage, WithoutARequestTheHeadingAndTheEmptyCard)
{
    Page p(QStringLiteral("ar"));
    p.open(QStringLiteral("/ar/confirm-passing"), QStringLiteral("witnessVoteEmpty"));
    EXPECT_EQ(p.text(QStringLiteral("witnessVoteHeading")), lookupAppLocalizations(u"ar").text(QStringLiteral("witnessVoteHeading")));
    EXPECT_EQ(p.item(QStringLiteral("witnessVoteRequest")), nullptr);
    p.save(QStringLiteral("witness_empty_ar.png"));
    // Both requests are added while the empty page is already open, so the page has to follow the
    // service by itself, without being opened again.
    p.lifecycle().witnessVotes().add(request(QStringLiteral("r1"), QStringLiteral("Mary"), p.t.clock->now().addDays(3)));
    p.lifecycle().witnessVotes().add(request(QStringLiteral("r2"), QStringLiteral("Paul")));
    ASSERT_TRUE(p.probe->waitFor([&] { return p.texts(QStringLiteral("witnessVoteReporter")).size() == 2; }));
    EXPECT_TRUE(p.probe->idle());
    p.save(QStringLiteral("witness_two_ar.png"));
}

// Only Mary's request has an expiry, so two views give two reporter lines but a single line with a
// date. The views stand in the order the requests were added.
TEST(WitnessVotePage, OneViewPerRequestAndAnAnswerTakesItOff)
{
    Page p;
    WitnessVoteService& service = p.lifecycle().witnessVotes();
    const QDateTime expires = p.t.clock->now().addDays(3);
    service.add(request(QStringLiteral("r1"), QStringLiteral("Mary"), expires));
    service.add(request(QStringLiteral("r2"), QStringLiteral("Paul")));
    p.open(QStringLiteral("/en/confirm-passing"), QStringLiteral("witnessVoteRequest"));
    EXPECT_EQ(p.texts(QStringLiteral("witnessVoteReporter")),
              (QStringList{QStringLiteral("Reported by Mary · Daughter"), QStringLiteral("Reported by Paul · Daughter")}));
    EXPECT_EQ(p.texts(QStringLiteral("witnessVoteAnswerBefore")),
              QStringList{QStringLiteral("Please answer before ") + expires.toString(QStringLiteral("yyyy-MM-dd"))});
    EXPECT_EQ(p.item(QStringLiteral("witnessVoteEmpty")), nullptr);
    EXPECT_EQ(p.lifecycle().pendingWitnessRequests().count(), 2);
    p.save(QStringLiteral("witness_two.png"));

    // Both views have a button of this name. The one found belongs to the first view, so Mary's
    // request goes and Paul's stays, as the next checks show.
    p.probe->click(p.item(QStringLiteral("witnessVoteConfirm")));
    EXPECT_TRUE(p.probe->waitFor([&] { return p.texts(QStringLiteral("witnessVoteRequest")).size() == 1; }));
    EXPECT_EQ(p.texts(QStringLiteral("witnessVoteReporter")), QStringList{QStringLiteral("Reported by Paul · Daughter")});
    EXPECT_EQ(p.lifecycle().pendingWitnessRequests().count(), 1);
    EXPECT_TRUE(p.probe->waitFor([&] { return p.t.scope->registry().get<SnackMessenger>().showing(); }));
    EXPECT_EQ(p.t.scope->registry().get<SnackMessenger>().current().title, QStringLiteral("Thank you"));

    // The remaining view is answered from the keyboard, and with a decline. Either answer takes
    // the request off, and the last one brings back the empty card.
    ASSERT_TRUE(p.tabTo(QStringLiteral("witnessVoteDecline")));
    QTest::keyClick(p.probe->window(), Qt::Key_Space);
    EXPECT_TRUE(p.probe->waitFor([&] { return p.item(QStringLiteral("witnessVoteEmpty")) != nullptr; }));
    EXPECT_EQ(p.lifecycle().pendingWitnessRequests().count(), 0);
}

TEST(WitnessVotePage, AnExpiredRequestShowsItsError)
{
    Page p;
    const QDateTime expires = p.t.clock->now().addSecs(60);
    p.lifecycle().witnessVotes().add(request(QStringLiteral("r1"), QStringLiteral("Mary"), expires));
    p.open(QStringLiteral("/en/confirm-passing"), QStringLiteral("witnessVoteRequest"));
    // Past the expiry without its timer having fired yet.
    p.t.clock->setMs(expires.toMSecsSinceEpoch() + 5);
    // The view is still on the page although the request is five milliseconds past its expiry, so
    // the click reaches the service and is refused. The error appears in the view itself, and no
    // message of thanks is shown.
    p.probe->click(p.item(QStringLiteral("witnessVoteConfirm")));
    EXPECT_TRUE(p.probe->waitText(QStringLiteral("witnessVoteRequestError"),
                           QStringLiteral("This request has expired and can no longer be answered.")));
    EXPECT_FALSE(p.t.scope->registry().get<SnackMessenger>().showing());
}
