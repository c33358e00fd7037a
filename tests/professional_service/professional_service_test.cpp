/*
 * Exercises the service behind the professional scope: its enumerations, its asynchronous reads,
 * its withdraw, authorize and reject operations, the providers that hold its answers, and the
 * fixture reader. Where a test needs records it builds a Seeded, which registers a seam with the
 * test's seed before the feature is first asked for, then acts through service() or scope(). Reads
 * are coroutines answered from the event loop, so a test awaits them or turns the loop itself,
 * while operations take effect at the call and refuse by throwing. Times come from the manual
 * clock of TestScope, which no test here advances, so a changed record's time is compared exactly.
 */
#include "features/professional/professional_scope.h"
#include "support/professional_fixture.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

#include <functional>
#include <optional>
#include <type_traits>

namespace tav::test {
namespace {

// A handed-out list has nothing that changes it.
template <typename L, typename T>
concept Changeable = requires(L list, T item) { list.append(item); } || requires(L list) { list.clear(); } ||
                     requires(L list, T item) { list[0] = item; } ||
                     requires(L list) { *list.begin() = *list.begin(); };
// Changeable joins four separate requirements with "or", so gaining a single one of them breaks
// the build here. Element access has to yield const: even an element returned by copy would trip
// it, since assigning to a temporary of an ordinary class type compiles.
static_assert(!Changeable<FrozenList<Professional>, Professional>);
static_assert(!Changeable<FrozenList<Connection>, Connection>);
static_assert(!Changeable<FrozenList<DeathReportReview>, DeathReportReview>);

// Builds an equal value at each call, so a test can seed the service with one and compare its
// answer against another.
Professional smith()
{
    return {QStringLiteral("p1"), ProfessionalType::lawyer, QStringLiteral("Jane Smith"), QStringLiteral("Smith & Co"),
            {QStringLiteral("Probate")}, {QStringLiteral("english")}, 4.8, QStringLiteral("jane@smith.test")};
}

// The fixed time is 2020-09-13 12:26:40 UTC. An operation that stamps the clock's time is thereby
// told apart from one that leaves the record alone, as long as the test clock stands elsewhere.
Connection connection(const QString& id, ConnectionStatus status)
{
    return {id, QStringLiteral("p1"), status, QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC), {}};
}

// Leaves the decision time and the rejection reason at their defaults, even for a review made as
// approved or rejected, so a value found there later comes from an operation.
DeathReportReview review(const QString& id, ReviewStatus status = ReviewStatus::awaitingReview)
{
    DeathReportReview r;
    r.reviewId = id;
    r.status = status;
    r.deceasedName = QStringLiteral("Omar Haddad");
    r.reporterName = QStringLiteral("Lina Haddad");
    r.documents = {QStringLiteral("certificate.pdf")};
    return r;
}

// A scope whose service holds what the seam gives.
struct Seeded {
    explicit Seeded(ProfessionalSeed seed = {})
    {
        // Has to run before scope() or service() first asks for the feature. The factory hands out
        // a reference, so the seed assigned on the next line is what a later reader of the seam
        // sees. It also captures this, so a Seeded must stay where it was built.
        t.scope->registry().provide<ProfessionalServiceSeam>([this]() -> ProfessionalServiceSeam& { return seam; });
        seam.seed = std::move(seed);
    }
    // Declared before the TestScope: members are destroyed in reverse order, so the scope goes
    // first and does not outlive the seam it was given.
    ProfessionalServiceSeam seam;
    TestScope t;
    ProfessionalScope& scope() { return t.scope->feature<ProfessionalScope>(); }
    ProfessionalService& service() { return scope().service(); }
};

TEST(ProfessionalService, EnumerationsHaveTheirIndexesAndTextForms)
{
    // Pinning a late enumerator also catches one inserted ahead of it: under implicit numbering, a
    // new status before revoked would move it from 4 to 5.
    EXPECT_EQ(static_cast<int>(ProfessionalType::accountant), 2);
    EXPECT_EQ(static_cast<int>(ProfessionalType::advisor), 3);
    EXPECT_EQ(static_cast<int>(ConnectionStatus::revoked), 4);
    EXPECT_EQ(static_cast<int>(KycStatus::pending), 1);
    EXPECT_EQ(static_cast<int>(ReviewStatus::rejected), 2);
    const std::pair<QString, const char*> rows[] = {
        {toText(ProfessionalType::lawyer), "ProfessionalType.lawyer"},
        {toText(ProfessionalType::advisor), "ProfessionalType.advisor"},
        {toText(ConnectionStatus::requested), "ConnectionStatus.requested"},
        {toText(ConnectionStatus::revoked), "ConnectionStatus.revoked"},
        {toText(KycStatus::unverified), "KycStatus.unverified"},
        {toText(ReviewStatus::awaitingReview), "ReviewStatus.awaitingReview"},
        {toText(ReviewStatus::rejected), "ReviewStatus.rejected"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(text, QString::fromLatin1(expected));
    // The two active states are the same two that withdrawConnection accepts in
    // OperationsFollowTheirRules; the three past ones are refused there.
    EXPECT_TRUE(isActive(ConnectionStatus::requested));
    EXPECT_TRUE(isActive(ConnectionStatus::accepted));
    for (ConnectionStatus past : {ConnectionStatus::rejected, ConnectionStatus::cancelled, ConnectionStatus::revoked})
        EXPECT_FALSE(isActive(past)) << toText(past).toStdString();
}

TEST(ProfessionalService, AFreshServiceIsEmptyAndVerified)
{
    // A bare TestScope instead of a Seeded, so this test supplies no seed of its own.
    TestScope t;
    ProfessionalService& service = t.scope->feature<ProfessionalScope>().service();
    EXPECT_TRUE(await(service.directory()).isEmpty());
    EXPECT_TRUE(await(service.connections()).isEmpty());
    EXPECT_TRUE(await(service.reviewQueue()).isEmpty());
    EXPECT_EQ(await(service.kycStatus()), KycStatus::verified);
    // A null id and an unknown one both read as an empty optional. Operations differ: they throw
    // for an id they do not find.
    for (const QString& id : {QString(), QStringLiteral("x")}) {
        EXPECT_FALSE(await(service.professional(id)).has_value()) << id.toStdString();
        EXPECT_FALSE(await(service.review(id)).has_value()) << id.toStdString();
    }
}

// The answer is a copy taken at the call, delivered on the next turn of the
// event loop: not before it turns, and without a timer (the manual clock never
// moves here).
TEST(ProfessionalService, AnswersOnTheNextTurnWithACopy)
{
    Seeded s({{smith()}, {connection(QStringLiteral("c1"), ConnectionStatus::requested)}, {review(QStringLiteral("r1"))}});
    std::optional<FrozenList<Connection>> delivered;
    // The closure needs a name that lives to the end of the test. A lambda coroutine reaches its
    // captures through the closure object, so resuming after a temporary closure was gone would
    // read dangling references.
    auto ask = [&]() -> QCoro::Task<void> { delivered = co_await s.service().connections(); };
    // A QCoro task starts running when it is called, so the service is asked here, ahead of the
    // withdrawal below.
    QCoro::Task<void> task = ask();
    EXPECT_FALSE(delivered.has_value());
    // Falls between the question and its delivery: the service now holds c1 as cancelled, while
    // the pending answer must still say requested.
    s.service().withdrawConnection(QStringLiteral("c1"));
    // Dispatches posted events only, so an answer that depended on a timer would leave delivered
    // empty at the next assertion.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(delivered.has_value());
    ASSERT_EQ(delivered->size(), 1);
    EXPECT_EQ(delivered->at(0).status, ConnectionStatus::requested);
    // A second read shows the withdrawal did happen, so the older status above comes from the copy
    // and not from an operation without effect.
    EXPECT_EQ(await(s.service().connections()).at(0).status, ConnectionStatus::cancelled);

    EXPECT_EQ(await(s.service().professional(QStringLiteral("p1"))), std::optional<Professional>(smith()));
    // Ids are matched with their case: "P1" does not find "p1".
    EXPECT_FALSE(await(s.service().professional(QStringLiteral("P1"))).has_value());
    EXPECT_EQ(await(s.service().review(QStringLiteral("r1")))->deceasedName, QStringLiteral("Omar Haddad"));
}

// One case of the table below. A value in connectionAfter makes it a case about a connection, a
// value in reviewAfter one about the review "waiting", and neither means that the operation must
// throw.
struct OperationRow {
    const char* name;
    std::function<void(ProfessionalService&)> operation;
    // Empty for a refusal.
    std::optional<ConnectionStatus> connectionAfter;
    std::optional<ReviewStatus> reviewAfter;
    // Left out for an approval, which then expects no reason; comparing QStrings treats null and
    // empty alike.
    QString reasonAfter;
    KycStatus kyc = KycStatus::verified;
};

TEST(ProfessionalService, OperationsFollowTheirRules)
{
    // The returned closure keeps the bare pointer, which is enough because the ids passed in are
    // string literals.
    auto withdraw = [](const char* id) {
        return [id](ProfessionalService& s) { s.withdrawConnection(QString::fromLatin1(id)); };
    };
    auto authorize = [](const char* id) {
        return [id](ProfessionalService& s) { s.authorizeReview(QString::fromLatin1(id)); };
    };
    auto reject = [](const char* id, const char* reason) {
        return [id, reason](ProfessionalService& s) {
            s.rejectReview(QString::fromLatin1(id), QString::fromLatin1(reason));
        };
    };
    // Withdrawing ends differently by state: requested becomes cancelled, accepted becomes
    // revoked. A reason is trimmed before it is judged and stored, so " fraud " is kept as "fraud"
    // and three blanks are refused.
    const OperationRow rows[] = {
        {"withdraw requested", withdraw("requested"), ConnectionStatus::cancelled, {}},
        {"withdraw accepted", withdraw("accepted"), ConnectionStatus::revoked, {}},
        {"withdraw rejected", withdraw("rejected"), {}, {}},
        {"withdraw cancelled", withdraw("cancelled"), {}, {}},
        {"withdraw revoked", withdraw("revoked"), {}, {}},
        {"withdraw unknown", withdraw("nobody"), {}, {}},
        {"authorize while verified", authorize("waiting"), {}, ReviewStatus::approved},
        {"authorize while pending", authorize("waiting"), {}, {}, {}, KycStatus::pending},
        {"authorize while unverified", authorize("waiting"), {}, {}, {}, KycStatus::unverified},
        {"reject with blanks", reject("waiting", "   "), {}, {}},
        {"reject with a reason", reject("waiting", " fraud "), {}, ReviewStatus::rejected, QStringLiteral("fraud")},
        {"authorize an approved one", authorize("approved"), {}, {}},
        {"reject an approved one", reject("approved", "late"), {}, {}},
        {"authorize a rejected one", authorize("rejected"), {}, {}},
        {"authorize unknown", authorize("nobody"), {}, {}},
        {"reject unknown", reject("nobody", "fraud"), {}, {}},
    };
    for (const OperationRow& row : rows) {
        SCOPED_TRACE(row.name);
        ProfessionalSeed seed;
        // The id of a connection is the name of its status, so a row picks a state by id.
        // std::pair decays the literals to const char*, which gives the five elements the one type
        // the list needs.
        for (auto [id, status] : {std::pair{"requested", ConnectionStatus::requested},
                                  std::pair{"accepted", ConnectionStatus::accepted},
                                  std::pair{"rejected", ConnectionStatus::rejected},
                                  std::pair{"cancelled", ConnectionStatus::cancelled},
                                  std::pair{"revoked", ConnectionStatus::revoked}})
            seed.connections.append(connection(QString::fromLatin1(id), status));
        seed.reviews = {review(QStringLiteral("waiting")), review(QStringLiteral("approved"), ReviewStatus::approved),
                        review(QStringLiteral("rejected"), ReviewStatus::rejected)};
        seed.kycStatus = row.kyc;
        // Seeded takes a copy, so the local seed remains the untouched reference for the refusal
        // checks.
        Seeded s(seed);
        const bool refused = !row.connectionAfter && !row.reviewAfter;
        if (refused) {
            // The exception leaves the operation itself, with no task to await.
            EXPECT_THROW(row.operation(s.service()), ProfessionalServiceException);
            // Whole lists are compared, so a refusal may alter neither a status, a time nor the
            // order, in the connections or in the reviews.
            EXPECT_EQ(await(s.service().connections()).toList(), seed.connections);
            EXPECT_EQ(await(s.service().reviewQueue()).toList(), seed.reviews);
            continue;
        }
        row.operation(s.service());
        if (row.connectionAfter) {
            const FrozenList<Connection> after = await(s.service().connections());
            // The id is read from the row's name: "withdraw accepted" gives "accepted". A row that
            // expects a connection's status must therefore keep the form of one word, a blank and
            // the id.
            const QString id = QString::fromLatin1(row.name).section(QLatin1Char(' '), 1);
            for (const Connection& c : after) {
                if (c.connectionId == id) {
                    EXPECT_EQ(c.status, *row.connectionAfter);
                    EXPECT_EQ(c.changedAt, s.t.clock->now());
                }
            }
        }
        if (row.reviewAfter) {
            const std::optional<DeathReportReview> after = await(s.service().review(QStringLiteral("waiting")));
            ASSERT_TRUE(after.has_value());
            EXPECT_EQ(after->status, *row.reviewAfter);
            EXPECT_EQ(after->rejectionReason, row.reasonAfter);
            EXPECT_EQ(after->decidedAt, s.t.clock->now());
            // Both decisions are final.
            EXPECT_THROW(s.service().authorizeReview(QStringLiteral("waiting")), ProfessionalServiceException);
            // The reason is not blank, so the refusal is due to the decision already taken.
            EXPECT_THROW(s.service().rejectReview(QStringLiteral("waiting"), QStringLiteral("again")),
                         ProfessionalServiceException);
        }
    }
}

TEST(ProfessionalService, RefusalsNameTheirType)
{
    TestScope t;
    // Written out instead of EXPECT_THROW because the message is needed too. Catching the base
    // class also shows that a refusal can be handled as a TavException.
    try {
        t.scope->feature<ProfessionalScope>().service().withdrawConnection(QStringLiteral("x"));
        FAIL() << "no refusal";
    } catch (const TavException& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("ProfessionalServiceException: ")))
            << e.what();
    }
}

// Providers load once and keep their value; an operation loads again those
// that show its object, and no other.
TEST(ProfessionalService, ProvidersLoadAgainAfterAnOperation)
{
    Seeded s({{smith()},
              {connection(QStringLiteral("c1"), ConnectionStatus::accepted)},
              {review(QStringLiteral("r1")), review(QStringLiteral("r2"))}});
    ProfessionalScope& scope = s.scope();
    ProfessionalConnections& connections = scope.connections();
    ReviewQueue& queue = scope.reviewQueue();
    ReviewQuery& r1 = scope.review(QStringLiteral("r1"));
    ReviewQuery& r2 = scope.review(QStringLiteral("r2"));
    ProfessionalDirectory& directory = scope.directory();
    // Holds only before the event loop turns, so it comes ahead of the first wait.
    EXPECT_TRUE(connections.value().isLoading());
    ASSERT_TRUE(waitUntil([&] {
        return connections.value().hasValue() && queue.value().hasValue() && r1.value().hasValue() &&
               r2.value().hasValue() && directory.value().hasValue();
    }));
    // The same id gives the same object, so the references taken above stay the ones that the
    // operations refresh.
    EXPECT_EQ(&scope.review(QStringLiteral("r1")), &r1);
    EXPECT_EQ(&scope.professional(QStringLiteral("p1")), &scope.professional(QStringLiteral("p1")));

    // The spies are attached after the first loads, so they count reloads alone.
    QSignalSpy queueLoaded(&queue, &LiveQueryBase::changed);
    QSignalSpy r2Loaded(&r2, &LiveQueryBase::changed);
    QSignalSpy directoryLoaded(&directory, &LiveQueryBase::changed);

    s.service().withdrawConnection(QStringLiteral("c1"));
    ASSERT_TRUE(waitUntil([&] { return connections.value().value().at(0).status == ConnectionStatus::revoked; }));
    // Checked before the rejection below, which does reload the queue.
    EXPECT_EQ(queueLoaded.count(), 0);

    s.service().rejectReview(QStringLiteral("r1"), QStringLiteral(" fraud "));
    // Two providers show r1: its own query, and the queue, where it is at index 0 by the order of
    // the seed.
    ASSERT_TRUE(waitUntil([&] {
        return r1.value().value()->status == ReviewStatus::rejected &&
               queue.value().value().at(0).status == ReviewStatus::rejected;
    }));
    // Gives a mistaken reload time to arrive; without it the zero counts could pass too early.
    drainEvents();
    EXPECT_EQ(r2Loaded.count(), 0);
    EXPECT_EQ(directoryLoaded.count(), 0);
    EXPECT_EQ(r2.value().value()->status, ReviewStatus::awaitingReview);
}

// The tools' fixture fills the service through the seam; a file of the wrong
// form is named with its fault.
TEST(ProfessionalService, AFixtureFillsTheServiceThroughTheSeam)
{
    const ProfessionalSeed seed =
        tools::readProfessionalSeed(QStringLiteral(TAV_FIXTURES_DIR "/professionals_small.json"));
    Seeded s(seed);
    const FrozenList<Professional> directory = await(s.service().directory());
    ASSERT_EQ(directory.size(), 4);
    EXPECT_EQ(directory.at(1).type, ProfessionalType::notary);
    EXPECT_EQ(directory.at(0).languages, (QStringList{"english", "french"}));
    // The fourth rating is read as NaN. NaN is unequal even to itself, so EXPECT_EQ would fail
    // here.
    EXPECT_TRUE(std::isnan(directory.at(3).rating));
    const FrozenList<Connection> connections = await(s.service().connections());
    ASSERT_EQ(connections.size(), 3);
    EXPECT_EQ(connections.at(2).status, ConnectionStatus::revoked);
    EXPECT_EQ(connections.at(0).changedAt, QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(await(s.service().review(QStringLiteral("rev-1")))->documents, QStringList{"death-certificate.pdf"});

    QTemporaryDir dir;
    // Faults number the professionals from 1, so the first entry of the list is "professional 1".
    const struct {
        const char* content;
        const char* fault;
    } rows[] = {
        {"[]", "not a JSON object of professionals"},
        {"{\"directory\": {}}", "\"directory\" is not a list"},
        {"{\"directory\": [{\"name\": \"x\"}]}", "professional 1 lacks an \"id\""},
        {"{\"directory\": [{\"id\": \"a\", \"type\": \"judge\"}]}", "professional 1: unknown type \"judge\""},
        {"{\"kycStatus\": \"late\"}", "unknown kycStatus \"late\""},
    };
    for (const auto& row : rows) {
        const QString path = dir.filePath(QStringLiteral("p.json"));
        QFile file(path);
        // The rows share one path; truncating keeps the tail of a longer earlier content out of a
        // shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.content);
        // Closing flushes the text to disk before the reader opens the same path.
        file.close();
        try {
            tools::readProfessionalSeed(path);
            // Records the failure and goes on, where FAIL would return and skip the remaining
            // rows.
            ADD_FAILURE() << "read " << row.content;
        } catch (const std::runtime_error& e) {
            // A substring is enough, so the message may say more around the fault.
            EXPECT_NE(std::string(e.what()).find(row.fault), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace tav::test
