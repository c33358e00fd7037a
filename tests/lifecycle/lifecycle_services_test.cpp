/*
 * Drives the lifecycle and witness services, and the providers that cache their answers, on a
 * manual clock and without a window. A filing starts a coroutine, the test advances the clock over
 * the filing delay, and the report then appears at the front of the service's list. Direct
 * questions to the services show what is stored now, while the providers show what was last
 * loaded; the tests compare the two. Death reports have to be queried again by hand, whereas
 * pending witness requests follow answers and expiries on their own.
 */
#include "features/lifecycle/lifecycle_scope.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <optional>

namespace tav::test {
namespace {

struct Filing {
    QString certificateRef;
    QString reporterName;
    QString relationship;
};

// The optional stays empty until the filing has finished, so it serves as the completion signal as
// well as the result. It is held by reference and has to outlive the task.
QCoro::Task<void> fileInto(LifecycleService& service, Filing filing, std::optional<DeathReport>& out)
{
    QCoro::Task<DeathReport> task =
        service.submitDeathReport(filing.certificateRef, filing.reporterName, filing.relationship);
    out = co_await std::move(task);
}

struct Lifecycle {
    TestScope t;
    // Initialised from t, so it has to stay declared after it.
    LifecycleScope& scope = t.scope->feature<LifecycleScope>();

    DeathReport file(const Filing& filing)
    {
        std::optional<DeathReport> filed;
        QCoro::Task<void> task = fileInto(scope.lifecycleService(), filing, filed);
        t.clock->advanceMs(LifecycleService::filingDelay.count());
        EXPECT_TRUE(waitUntil([&] { return filed.has_value(); }));
        // If the wait failed, a default report is returned, so the test records the failure and
        // goes on without reading an empty optional.
        return filed.value_or(DeathReport{});
    }
    // Asks the service afresh on each call and so bypasses the provider's kept answer.
    QList<DeathReport> reports() { return await(scope.lifecycleService().deathReports()); }
    QList<WitnessRequest> pending() { return await(scope.witnessVotes().pendingRequests()); }
};

DeathReport reported(const Filing& f, const QDateTime& at)
{
    return {DeathReportStatus::reported, f.reporterName, f.relationship, at, f.certificateRef};
}

// Each row files its reports 500 ms apart and reads the list back; the texts
// are stored as given, newest first, and no window or witness request comes of
// any of it.
TEST(LifecycleService, FilingsAreListedNewestFirstAsGiven)
{
    const Filing mary{QStringLiteral("cert-1.pdf"), QStringLiteral("Mary"), QStringLiteral("daughter")};
    const Filing nameless{QStringLiteral("ref 22"), QString(), QStringLiteral("friend")};
    const Filing padded{QStringLiteral("  cert.pdf "), QStringLiteral(" Ann "), QStringLiteral(" son  ")};
    const struct {
        const char* name;
        QList<Filing> filings;
    } rows[] = {
        {"none", {}},
        {"one", {mary}},
        {"a second comes first", {mary, nameless}},
        {"an empty reporter name is kept", {nameless}},
        {"texts are not trimmed", {padded}},
        {"many", {mary, nameless, padded, mary, nameless}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Lifecycle l;
        QList<DeathReport> expected;
        for (const Filing& f : row.filings) {
            const DeathReport report = l.file(f);
            // The clock moves only inside file, so it still stands at the moment the filing
            // completed. The first report is expected 500 ms after the start and the second at
            // 1000 ms.
            const QDateTime at = l.t.clock->now().toLocalTime();
            EXPECT_EQ(report, reported(f, at));
            // Comparing two date-times compares the instants only, so a report dated in UTC would
            // pass the check above. The local time has to be checked by itself.
            EXPECT_EQ(report.filedAt.timeSpec(), Qt::LocalTime);
            expected.prepend(reported(f, at));
        }
        EXPECT_EQ(l.reports(), expected);
        EXPECT_EQ(await(l.scope.lifecycleService().activeReleaseWindow()), std::nullopt);
        EXPECT_TRUE(l.pending().isEmpty());
    }
}

TEST(LifecycleService, AFilingCompletesAfterHalfASecond)
{
    Lifecycle l;
    std::optional<DeathReport> filed;
    QCoro::Task<void> task = fileInto(l.scope.lifecycleService(), {QStringLiteral("c"), {}, QStringLiteral("r")}, filed);
    l.t.clock->advanceMs(499);
    // Lets any work that is ready run before the check, so a filing that completed at 499 ms would
    // be seen. The list must not show the report early either.
    drainEvents();
    EXPECT_FALSE(filed.has_value());
    EXPECT_TRUE(l.reports().isEmpty());
    l.t.clock->advanceMs(1);
    EXPECT_TRUE(waitUntil([&] { return filed.has_value(); }));
    EXPECT_EQ(l.reports().size(), 1);
}

TEST(LifecycleService, AListAlreadyReturnedStaysAsItWas)
{
    Lifecycle l;
    const Filing first{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("son")};
    l.file(first);
    QList<DeathReport> before = l.reports();
    l.file({QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("wife")});
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before[0].certificateRef, first.certificateRef);
    // Writing to the copy leaves the service's list alone.
    before.clear();
    EXPECT_EQ(l.reports().size(), 2);
}

TEST(LifecycleProviders, DeathReportsKeepTheirAnswerUntilReloaded)
{
    Lifecycle l;
    DeathReports& reports = l.scope.deathReports();
    ASSERT_TRUE(waitUntil([&] { return reports.value().status() == AsyncValue<QList<DeathReport>>::Status::Data; }));
    EXPECT_TRUE(reports.value().value().isEmpty());
    l.file({QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("son")});
    // Gives an unasked reload the chance to run; the kept answer has to be empty still, although
    // the service already holds the report.
    drainEvents();
    EXPECT_TRUE(reports.value().value().isEmpty());
    reports.requery();
    EXPECT_TRUE(waitUntil([&] { return reports.value().hasValue() && reports.value().value().size() == 1; }));

    ActiveReleaseWindow& window = l.scope.activeReleaseWindow();
    ASSERT_TRUE(waitUntil([&] { return window.value().status() == AsyncValue<std::optional<ReleaseWindow>>::Status::Data; }));
    EXPECT_EQ(window.value().value(), std::nullopt);
}

WitnessRequest request(const QString& id, const QDateTime& expiresAt = {})
{
    return {id, QStringLiteral("owner-1"), QStringLiteral("2025-04-01T00:00:00.000Z"), QStringLiteral("Mary"),
            QStringLiteral("daughter"), expiresAt};
}

// Returns the reason an answer was refused. If the answer is taken instead, the test fails here,
// so the default reason returned at the end cannot pass for a real one.
WitnessAnswerError::Reason refusal(WitnessVoteService& votes, const QString& id, bool confirmed)
{
    try {
        votes.answer(id, confirmed);
    } catch (const WitnessAnswerError& e) {
        return e.reason();
    }
    ADD_FAILURE() << "the answer to " << id.toStdString() << " was taken";
    return {};
}

TEST(WitnessVotes, AnAnsweredRequestLeavesAndCannotBeAnsweredAgain)
{
    Lifecycle l;
    WitnessVoteService& votes = l.scope.witnessVotes();
    PendingWitnessRequests& pending = l.scope.pendingWitnessRequests();
    votes.add(request(QStringLiteral("w-1")));
    votes.add(request(QStringLiteral("w-2")));
    // The count alone could be right while a query is still running, so the wait also asks that
    // loading is over before the next step changes the list.
    ASSERT_TRUE(waitUntil([&] { return pending.count() == 2 && !pending.value().isLoading(); }));
    votes.answer(QStringLiteral("w-1"), true);
    EXPECT_EQ(l.pending(), QList<WitnessRequest>{request(QStringLiteral("w-2"))});
    // The watcher asks again after the answer.
    EXPECT_TRUE(waitUntil([&] { return pending.count() == 1 && !pending.value().isLoading(); }));
    // An answer is final whichever way the second one goes, and an id that was added once is told
    // apart from one never seen.
    EXPECT_EQ(refusal(votes, QStringLiteral("w-1"), false), WitnessAnswerError::Reason::alreadyAnswered);
    EXPECT_EQ(refusal(votes, QStringLiteral("w-1"), true), WitnessAnswerError::Reason::alreadyAnswered);
    EXPECT_EQ(refusal(votes, QStringLiteral("w-9"), true), WitnessAnswerError::Reason::unknownRequest);
    votes.answer(QStringLiteral("w-2"), false);
    EXPECT_TRUE(l.pending().isEmpty());
}

TEST(WitnessVotes, AnExpiredRequestIsNotPendingAndCannotBeAnswered)
{
    Lifecycle l;
    WitnessVoteService& votes = l.scope.witnessVotes();
    PendingWitnessRequests& pending = l.scope.pendingWitnessRequests();
    const QDateTime expiry = l.t.clock->now().addSecs(60);
    votes.add(request(QStringLiteral("w-1"), expiry));
    ASSERT_TRUE(waitUntil([&] { return pending.count() == 1 && !pending.value().isLoading(); }));
    l.t.clock->advanceMs(60'000);
    // Due exactly at its expiry, it can still be answered; a moment later not.
    EXPECT_EQ(l.pending().size(), 1);
    l.t.clock->advanceMs(1);
    EXPECT_TRUE(l.pending().isEmpty());
    // No answer was given here: the passing of the expiry alone makes the provider ask again and
    // drop the request.
    EXPECT_TRUE(waitUntil([&] { return pending.count() == 0 && !pending.value().isLoading(); }));
    EXPECT_EQ(refusal(votes, QStringLiteral("w-1"), true), WitnessAnswerError::Reason::expired);
}

} // namespace
} // namespace tav::test
