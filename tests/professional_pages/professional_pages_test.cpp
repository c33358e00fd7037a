// The connections, review queue, review ceremony and share-case-packet pages
// in the root view, over a professional service filled through its seam or
// replaced there by a double that refuses, fails or holds an answer back:
// the sections and the withdrawal with its dialog and notices, the KYC
// banner and the counter, the column's width, the case file's decisions and
// the busy spell, and the case packet's empty state and form.
#include "design/snack_messenger.h"
#include "design/tav_palette.h"
#include "features/professional/professional_scope.h"
#include "support/fixed_time_zone.h"
#include "support/keyboard_page.h"
#include "support/logged_messages.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace tav::test {
namespace {

// The base of the dates in the seeds, given in UTC. The card test reads bare dates without fixing
// a time zone; 10:00 UTC is still March 1 from UTC-10 to UTC+13. The test that reads a time of day
// fixes the zone itself.
const QDateTime kMarch = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);

// Sets just the four fields the pages under test show; the others keep their defaults.
Professional professional(const char* id, const char* name, ProfessionalType type, const char* firm)
{
    Professional p;
    p.professionalId = QString::fromLatin1(id);
    p.name = QString::fromLatin1(name);
    p.type = type;
    p.firm = QString::fromLatin1(firm);
    return p;
}

// The request date is kMarch and no date of change is given. A test that wants the "Updated" part
// of the card's dates assigns changedAt itself.
Connection connection(const char* id, const char* professionalId, ConnectionStatus status)
{
    return {QString::fromLatin1(id), QString::fromLatin1(professionalId), status, kMarch, {}};
}

// Keeps the fields consistent with the status: a decided review gets a decision date two days
// after filing (March 3), and a rejected one also gets a reason. The id ends the deceased's name,
// so "r1" gives "Samuel Reed r1" and the rows of a queue can be told apart.
DeathReportReview review(const char* id, ReviewStatus status = ReviewStatus::awaitingReview)
{
    DeathReportReview r;
    r.reviewId = QString::fromLatin1(id);
    r.status = status;
    r.deceasedName = QStringLiteral("Samuel Reed ") + QString::fromLatin1(id);
    r.reporterName = QStringLiteral("Ruth Reed");
    r.reporterRelationship = QStringLiteral("daughter");
    r.filedAt = kMarch;
    r.documents = {QStringLiteral("death-certificate.pdf")};
    if (status != ReviewStatus::awaitingReview)
        r.decidedAt = kMarch.addDays(2);
    if (status == ReviewStatus::rejected)
        r.rejectionReason = QStringLiteral("Wrong person");
    return r;
}

// Two known professionals. Tests that need a connection or a link to somebody the directory lacks
// use ids outside this pair, such as "pro-gone" or "x", so adding those here would defeat them.
ProfessionalSeed directorySeed()
{
    ProfessionalSeed seed;
    seed.directory = {professional("pro-smith", "Jane Smith", ProfessionalType::lawyer, "Harbor Law"),
                      professional("pro-haddad", "Omar Haddad", ProfessionalType::notary, "Smithfield Notaries")};
    return seed;
}

// The in-memory service with what a test changes: a withdrawal or decision
// that throws, an answer of the KYC status or of a review held until the
// gate opens, a KYC status that fails, and a count of professional lookups.
class DoubleService : public MockProfessionalService {
public:
    using MockProfessionalService::MockProfessionalService;

    // Counts before it waits, so a lookup still held at the gate is already included in the
    // number. The call to the base is qualified by class name; a plain call would dispatch back to
    // this override and recurse.
    QCoro::Task<std::optional<Professional>> professional(QString professionalId) const override
    {
        ++lookups;
        // Waits for the next signal from the gate. An earlier send is not remembered, so a test
        // has to send after the page has asked. Clearing the flag doesn't release a call that
        // already waits here.
        if (holdLookups)
            co_await qCoro(&gate, &ChangeStream::event);
        co_return co_await MockProfessionalService::professional(std::move(professionalId));
    }
    // The hold comes before the failure, and failKyc is read after the wait. With both flags set
    // the page would first see no answer and then, once the gate opens, the exception.
    QCoro::Task<KycStatus> kycStatus() const override
    {
        if (holdKyc)
            co_await qCoro(&gate, &ChangeStream::event);
        if (failKyc)
            throw ProfessionalServiceException(QStringLiteral("the check is out of reach"));
        co_return co_await MockProfessionalService::kycStatus();
    }
    // The id is taken by value and so lives in the coroutine's frame. It is still valid when the
    // call resumes after the gate, however long ago the caller's own string went away.
    QCoro::Task<std::optional<DeathReportReview>> review(QString reviewId) const override
    {
        if (holdReviews)
            co_await qCoro(&gate, &ChangeStream::event);
        co_return co_await MockProfessionalService::review(std::move(reviewId));
    }
    // The hook runs before the base call, so when it throws the stored connection stays as it was.
    // That lets a test expect the card to remain in the active section after a failure.
    void withdrawConnection(const QString& connectionId) override
    {
        if (failure)
            failure();
        MockProfessionalService::withdrawConnection(connectionId);
    }
    void authorizeReview(const QString& reviewId) override
    {
        if (failure)
            failure();
        MockProfessionalService::authorizeReview(reviewId);
    }
    // Shares the one hook with the withdrawal and the authorization, so setting failure makes all
    // three fail alike; the reason never reaches the store in that case.
    void rejectReview(const QString& reviewId, const QString& reason) override
    {
        if (failure)
            failure();
        MockProfessionalService::rejectReview(reviewId, reason);
    }

    // Mutable because the const overrides count here and wait on the gate.
    mutable int lookups = 0;
    bool holdKyc = false;
    bool failKyc = false;
    bool holdReviews = false;
    bool holdLookups = false;
    // Empty means the calls go through. The hook itself decides which exception is thrown, which
    // lets a test tell the service's own refusal from an unrelated error.
    std::function<void()> failure;
    // Held answers go on when it sends.
    mutable ChangeStream gate;
};

// A page of the root view over the double filled with `seed`; `prepare`
// sets the double up before any page asks it.
struct ProPage {
    // Order matters here: the scope and the probe come up first, then the service seam is
    // registered, and the page is opened last, so its first request already reaches the double.
    // The lambdas capture this, so a ProPage must stay at the address where it was built.
    explicit ProPage(ProfessionalSeed seed, const QString& path, const QString& locale = QStringLiteral("en"),
                     std::function<void(DoubleService&)> prepare = {}, QSize size = {1280, 900})
        : t(KeyboardPage::withLook({}, locale, true), [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, size)
    {
        // Runs when the scope makes its service. Seed and prepare are captured by value because
        // the constructor's parameters may be gone by then. The double is seeded first and
        // prepared second, so prepare finds the data in place and its flags hold from the first
        // query.
        seam.makeService = [this, seed, prepare](Clock& clock) {
            auto made = std::make_unique<DoubleService>(clock);
            made->seed(seed);
            if (prepare)
                prepare(*made);
            // Ownership goes to the caller with the returned pointer; service is a plain observer,
            // null until this has run and usable while the scope keeps the service.
            service = made.get();
            return made;
        };
        t.scope->registry().provide<ProfessionalServiceSeam>([this]() -> ProfessionalServiceSeam& { return seam; });
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        go(QLatin1Char('/') + locale + path);
    }
    // Expects rather than asserts that the page settles, so a page that stays busy is reported and
    // the test goes on to show what it did display.
    void go(const QString& location)
    {
        t.scope->router().go(location);
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* item(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    // An absent item gives "<absent>" and not an empty string, so a comparison with an empty text
    // can't pass merely because the item is missing.
    QString text(const QString& name) const
    {
        QQuickItem* it = item(name);
        return it ? it->property("text").toString() : QStringLiteral("<absent>");
    }
    bool shows(const QString& name) const { return item(name) != nullptr; }
    // An absent item counts as not enabled. Tests that expect a disabled action therefore wait for
    // the surrounding page part before they ask.
    bool enabled(const QString& name) const
    {
        QQuickItem* it = item(name);
        return it && it->isEnabled();
    }
    // The item is looked up before the idle wait in the other overload, so it has to be on show
    // already. Wait for it first when a click or a load brings it in.
    void click(const QString& name) { click(item(name), name); }
    // The name serves the failure message alone. A failed ASSERT leaves this helper and not the
    // calling test, which carries on with the failure recorded. The idle wait at the end lets
    // callers check the outcome straight after a click.
    void click(QQuickItem* it, const QString& name = {})
    {
        ASSERT_TRUE(probe.idle());
        ASSERT_TRUE(it) << name.toStdString();
        probe.reveal(it);
        probe.click(it);
        ASSERT_TRUE(probe.idle());
    }
    // The dialog is recognised by its accept button, so this holds for the shared confirmation and
    // not for the rejection form, which has names of its own.
    bool dialogShown() const { return shows(QStringLiteral("tavConfirmAccept")); }
    void escape()
    {
        QTest::keyClick(probe.window(), Qt::Key_Escape);
        EXPECT_TRUE(probe.idle());
    }
    // The names on the cards of a section, in order.
    QStringList cards(const char* section) const
    {
        QStringList names;
        const QString prefix = QStringLiteral("connectionCard_");
        // Starts from the name labels and climbs the parents to the enclosing card, since the
        // section is known by a property of the card: a past card has an empty withdrawLabel. For
        // "past" the label must be empty, for any other argument it must not. A label outside a
        // card ends the climb at null and is skipped.
        for (QQuickItem* name : visibleAllByName(probe.window()->contentItem(), QStringLiteral("connectionCardName"))) {
            QQuickItem* card = name;
            while (card && !card->objectName().startsWith(prefix))
                card = card->parentItem();
            if (card && card->property("withdrawLabel").toString().isEmpty() == (qstrcmp(section, "past") == 0))
                names.append(name->property("text").toString());
        }
        return names;
    }
    // Searches inside one card because the button has the same object name on every card. Null
    // means either no such card or a card without the button; passing that null to click fails
    // with a message.
    QQuickItem* withdrawOn(const char* connectionId) const
    {
        QQuickItem* card = item(QStringLiteral("connectionCard_") + QLatin1String(connectionId));
        return card ? visibleByName(card, QStringLiteral("connectionWithdraw")) : nullptr;
    }
    SnackMessenger& snacks() { return t.scope->registry().get<SnackMessenger>(); }
    // Gives an empty string when no notice is showing, which is what tests compare with to state
    // that nothing was told.
    QString notice() { return snacks().showing() ? snacks().current().title : QString(); }

    // Declared before the scope and so destroyed after it: the registry's provider hands out a
    // reference to this member, which must stay valid as long as the scope may use it.
    ProfessionalServiceSeam seam;
    DoubleService* service = nullptr;
    TestScope t;
    // Built from the scope and therefore declared after it, so that it is torn down first.
    QuickProbe probe;
};

// Paths without a locale; ProPage puts it in front, giving "/en/professional/connections" for
// English.
const QString kConnections = QStringLiteral("/professional/connections");
const QString kQueue = QStringLiteral("/professional-review");

// Covers none, only past and only active connections. The "pro-gone" connection has no directory
// entry, so its card falls back to the id as its name. Within a section the cards keep the order
// of the seed.
TEST(ConnectionsPage, TheSectionsFollowWhatTheOwnerHas)
{
    const struct {
        const char* name;
        QList<Connection> connections;
        bool empty;
        QStringList active;
        QStringList past;
    } rows[] = {
        {"none", {}, true, {}, {}},
        {"only past",
         {connection("c1", "pro-smith", ConnectionStatus::revoked),
          connection("c2", "pro-haddad", ConnectionStatus::rejected),
          connection("c3", "pro-gone", ConnectionStatus::cancelled)},
         false, {}, {"Jane Smith", "Omar Haddad", "pro-gone"}},
        {"only active",
         {connection("c1", "pro-haddad", ConnectionStatus::requested),
          connection("c2", "pro-smith", ConnectionStatus::accepted)},
         false, {"Omar Haddad", "Jane Smith"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProfessionalSeed seed = directorySeed();
        seed.connections = row.connections;
        ProPage p(seed, kConnections);
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("connectionsTitle")));
        EXPECT_EQ(p.text(QStringLiteral("connectionsTitle")), QStringLiteral("Your professional connections"));
        EXPECT_TRUE(p.shows(QStringLiteral("connectionsIntro")));
        EXPECT_TRUE(p.shows(QStringLiteral("connectionsFind")));
        EXPECT_EQ(p.shows(QStringLiteral("connectionsEmpty")), row.empty);
        // The message spreads across the panel, a few lines high, instead of
        // a column one word wide.
        if (row.empty)
            EXPECT_LT(p.item(QStringLiteral("connectionsEmpty"))->height(), 240);
        // The active heading stays even when all connections are past, with a line saying there
        // are no active ones. The past heading, by contrast, appears only when there is something
        // under it.
        EXPECT_EQ(p.shows(QStringLiteral("connectionsActiveLabel")), !row.empty);
        EXPECT_EQ(p.shows(QStringLiteral("connectionsNoActive")), !row.empty && row.active.isEmpty());
        EXPECT_EQ(p.shows(QStringLiteral("connectionsPastLabel")), !row.past.isEmpty());
        EXPECT_EQ(p.cards("active"), row.active);
        EXPECT_EQ(p.cards("past"), row.past);
        // Past cards offer no withdrawal.
        for (const Connection& c : row.connections)
            EXPECT_EQ(p.withdrawOn(c.connectionId.toLatin1().constData()) != nullptr, isActive(c.status));
    }
}

TEST(ConnectionsPage, ACardShowsTheProfessionalTheStatusAndTheDates)
{
    ProfessionalSeed seed = directorySeed();
    seed.connections = {connection("c1", "pro-smith", ConnectionStatus::accepted),
                        connection("c2", "pro-unknown", ConnectionStatus::requested)};
    // One day after the request, which gives the "Updated March 2, 2026" half of the dates line.
    seed.connections[0].changedAt = kMarch.addDays(1);
    ProPage p(seed, kConnections);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("connectionCard_c1")));
    QQuickItem* known = p.item(QStringLiteral("connectionCard_c1"));
    EXPECT_EQ(visibleByName(known, QStringLiteral("connectionCardType"))->property("text").toString(),
              QStringLiteral("Lawyer · Harbor Law"));
    EXPECT_EQ(visibleByName(known, QStringLiteral("statusChipText"))->property("text").toString(),
              QStringLiteral("Connected"));
    EXPECT_EQ(visibleByName(known, QStringLiteral("connectionCardDates"))->property("text").toString(),
              QStringLiteral("Requested March 1, 2026 · Updated March 2, 2026"));
    // A professional the directory lacks: the connection's own fields only.
    QQuickItem* unknown = p.item(QStringLiteral("connectionCard_c2"));
    EXPECT_EQ(visibleByName(unknown, QStringLiteral("connectionCardName"))->property("text").toString(),
              QStringLiteral("pro-unknown"));
    EXPECT_EQ(visibleByName(unknown, QStringLiteral("connectionCardType")), nullptr);
    EXPECT_EQ(visibleByName(unknown, QStringLiteral("statusChipText"))->property("text").toString(),
              QStringLiteral("Connection requested"));
}

// The wording follows the status: a request that was not yet answered is cancelled, an accepted
// connection is revoked. Both connections are seeded in each round, so the one not touched shows
// that the withdrawal hits the right card.
TEST(ConnectionsPage, WithdrawingAsksByKindAndOnlyYesChangesTheList)
{
    const struct {
        const char* id;
        ConnectionStatus status;
        const char* title;
        const char* confirm;
        const char* done;
        ConnectionStatus after;
    } rows[] = {
        {"c1", ConnectionStatus::requested, "Cancel this request?", "Cancel request", "Request cancelled",
         ConnectionStatus::cancelled},
        {"c2", ConnectionStatus::accepted, "Revoke this connection?", "Revoke", "Connection revoked",
         ConnectionStatus::revoked},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ProfessionalSeed seed = directorySeed();
        seed.connections = {connection("c1", "pro-haddad", ConnectionStatus::requested),
                            connection("c2", "pro-smith", ConnectionStatus::accepted)};
        ProPage p(seed, kConnections);
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("connectionCard_c1")));
        // Taken before any dialog opens, as the list to compare with after each declined attempt.
        const QStringList active = p.cards("active");

        // "Cancel", then a dismissal: nothing changes and nothing is told.
        for (const bool byEscape : {false, true}) {
            p.click(p.withdrawOn(row.id));
            ASSERT_TRUE(p.probe.waitFor([&] { return p.dialogShown(); }));
            EXPECT_EQ(p.text(QStringLiteral("tavConfirmTitle")), QLatin1String(row.title));
            if (byEscape)
                p.escape();
            else
                p.click(QStringLiteral("tavConfirmCancel"));
            // The checks below would prove little while the dialog is still up, so its closing is
            // awaited first.
            ASSERT_TRUE(p.probe.waitFor([&] { return !p.dialogShown(); }));
            EXPECT_EQ(p.cards("active"), active);
            EXPECT_TRUE(p.cards("past").isEmpty());
            EXPECT_EQ(p.notice(), QString());
        }

        p.click(p.withdrawOn(row.id));
        ASSERT_TRUE(p.probe.waitFor([&] { return p.dialogShown(); }));
        EXPECT_EQ(p.item(QStringLiteral("tavConfirmAccept"))->property("label").toString(), QLatin1String(row.confirm));
        p.click(QStringLiteral("tavConfirmAccept"));
        // No card is past at the start, so the appearance of this heading signals that the
        // withdrawal went through and the list was read again.
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("connectionsPastLabel")));
        // Of the two seeded cards one has moved, which leaves one in each section, and the moved
        // card no longer offers a withdrawal.
        EXPECT_EQ(p.cards("active").size(), 1);
        EXPECT_EQ(p.cards("past").size(), 1);
        EXPECT_EQ(p.withdrawOn(row.id), nullptr);
        EXPECT_EQ(p.notice(), QLatin1String(row.done));
    }
}

// Two kinds of failure take separate paths. The service's own exception becomes a notice for the
// user; any other exception goes to the log under "[professional]" and shows no notice. In both
// cases the connection stays active.
TEST(ConnectionsPage, ARefusalIsToldAndAnyOtherFailureIsLoggedOnce)
{
    ProfessionalSeed seed = directorySeed();
    seed.connections = {connection("c1", "pro-haddad", ConnectionStatus::requested)};
    {
        ProPage p(seed, kConnections, QStringLiteral("en"), [](DoubleService& s) {
            s.failure = [] { throw ProfessionalServiceException(QStringLiteral("refused")); };
        });
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("connectionCard_c1")));
        p.click(p.withdrawOn("c1"));
        ASSERT_TRUE(p.probe.waitFor([&] { return p.dialogShown(); }));
        p.click(QStringLiteral("tavConfirmAccept"));
        ASSERT_TRUE(p.probe.waitFor([&] { return p.notice() == QStringLiteral("Something went wrong. Please try again."); }));
        EXPECT_EQ(p.cards("active"), QStringList{QStringLiteral("Omar Haddad")});
        EXPECT_FALSE(p.shows(QStringLiteral("connectionsPastLabel")));
    }
    // Created after the first page is gone and before the second exists, so it can't pick up
    // messages of the first and does catch those of the second from the start.
    const LoggedMessages logged;
    ProPage p(seed, kConnections, QStringLiteral("en"),
              [](DoubleService& s) { s.failure = [] { throw std::runtime_error("the disk is gone"); }; });
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("connectionCard_c1")));
    p.click(p.withdrawOn("c1"));
    ASSERT_TRUE(p.probe.waitFor([&] { return p.dialogShown(); }));
    p.click(QStringLiteral("tavConfirmAccept"));
    ASSERT_TRUE(p.probe.waitFor([&] { return !logged.startingWith(QStringLiteral("[professional]")).isEmpty(); }));
    // Comparing the whole list, and not just searching it, is what proves the message was logged
    // exactly once.
    EXPECT_EQ(logged.startingWith(QStringLiteral("[professional]")),
              QStringList{QStringLiteral("[professional] the disk is gone")});
    EXPECT_EQ(p.notice(), QString());
    // The page lives on.
    EXPECT_EQ(p.cards("active"), QStringList{QStringLiteral("Omar Haddad")});
}

// Opened in French with an empty seed to show that the link keeps the current locale and works
// with no connections at all.
TEST(ConnectionsPage, FindAProfessionalOpensTheFinder)
{
    ProPage p({}, kConnections, QStringLiteral("fr"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("connectionsFind")));
    p.click(QStringLiteral("connectionsFind"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("findProfessionalScreen")));
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/fr/professional/find"));
}

// The counter takes in just the reviews that await a decision, while the rows list all of them: r1
// to r4 with two decided give a count of 2 and four rows. Until the KYC status arrives, or when
// asking for it fails, the banner reads as in progress, even though the seed says verified.
TEST(ReviewQueuePage, TheBannerTheCounterAndTheRows)
{
    const QColor amber(0xE0, 0xA3, 0x3A);
    const struct {
        const char* name;
        QList<DeathReportReview> reviews;
        std::function<void(DoubleService&)> prepare;
        KycStatus kyc;
        const char* title;
        bool gold;
        int count;
    } rows[] = {
        {"fresh", {}, {}, KycStatus::verified, "Verified professional", true, 0},
        {"three statuses",
         {review("r1"), review("r2", ReviewStatus::approved), review("r3"), review("r4", ReviewStatus::rejected)},
         {}, KycStatus::verified, "Verified professional", true, 2},
        {"kyc not arrived", {review("r1")}, [](DoubleService& s) { s.holdKyc = true; }, KycStatus::verified,
         "Verification in progress", false, 1},
        {"kyc failed", {review("r1")}, [](DoubleService& s) { s.failKyc = true; }, KycStatus::verified,
         "Verification in progress", false, 1},
        {"pending", {}, {}, KycStatus::pending, "Verification in progress", false, 0},
        {"unverified", {}, {}, KycStatus::unverified, "Verification required", false, 0},
        {"beyond the known", {}, {}, static_cast<KycStatus>(7), "Verification required", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProfessionalSeed seed;
        seed.reviews = row.reviews;
        seed.kycStatus = row.kyc;
        // In the "kyc not arrived" round nobody opens the gate, so the page is also torn down with
        // that request still waiting.
        ProPage p(seed, kQueue, QStringLiteral("en"), row.prepare);
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewQueueStat")));
        EXPECT_EQ(p.text(QStringLiteral("reviewQueueKycTitle")), QLatin1String(row.title));
        // Gold is kept for a verified professional. A status value outside the named ones must
        // fall to "Verification required" in amber and never pass as verified.
        EXPECT_EQ(p.item(QStringLiteral("reviewQueueKycIcon"))->property("color").value<QColor>(),
                  row.gold ? darkPalette().gold : amber);
        EXPECT_EQ(p.text(QStringLiteral("reviewQueueCount")), QString::number(row.count));
        EXPECT_EQ(p.shows(QStringLiteral("reviewQueueEmpty")), row.reviews.isEmpty());
        if (row.reviews.isEmpty())
            EXPECT_LT(p.item(QStringLiteral("reviewQueueEmpty"))->height(), 240);
        // Collected in display order and compared with the seed's order, so a queue that sorted or
        // dropped decided reviews would fail.
        QStringList shown;
        for (QQuickItem* name : visibleAllByName(p.probe.window()->contentItem(), QStringLiteral("reviewRowName")))
            shown.append(name->property("text").toString());
        QStringList expected;
        for (const DeathReportReview& r : row.reviews)
            expected.append(r.deceasedName);
        EXPECT_EQ(shown, expected);
    }
}

TEST(ReviewQueuePage, TheColumnIsCentredAtMost720WideAndARowOpensItsCaseFile)
{
    ProfessionalSeed seed;
    // The slash in "a/b" is deliberate: unescaped it would split the route into two segments and
    // the case file would not be found.
    seed.reviews = {review("r1"), review("a/b")};
    ProPage p(seed, kQueue);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewRow_a/b")));
    QQuickItem* column = p.item(QStringLiteral("reviewQueueColumn"));
    QQuickItem* scroll = p.item(QStringLiteral("reviewQueueScroll"));
    ASSERT_TRUE(column && scroll);
    EXPECT_EQ(column->width(), 720);
    // Compares the margin on the left with what remains on the right. In a scroll area 1000 wide
    // the column would start at 140, leaving 1000 - 140 - 720 = 140. The tolerance of 1 allows for
    // rounding to whole pixels.
    const qreal left = column->mapToItem(scroll, {0, 0}).x();
    EXPECT_NEAR(left, scroll->width() - left - column->width(), 1);

    // The open button's name repeats in each row, so it is looked up inside the row wanted.
    p.click(visibleByName(p.item(QStringLiteral("reviewRow_a/b")), QStringLiteral("reviewRowOpen")));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewCeremonyScreen")));
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/en/professional-review/a%2Fb"));
    EXPECT_TRUE(p.probe.waitText(QStringLiteral("reviewCaseFileName"), QStringLiteral("Samuel Reed a/b")));
}

// The case file of review "r1" (or of `id`) over a service with `seed`.
struct Ceremony : ProPage {
    // Puts the id into the path as it stands, so it suits ids that need no escaping, unlike the
    // "a/b" of the queue test.
    explicit Ceremony(ProfessionalSeed seed, std::function<void(DoubleService&)> prepare = {},
                      const char* id = "r1")
        : ProPage(std::move(seed), QStringLiteral("/professional-review/") + QLatin1String(id), QStringLiteral("en"),
                  std::move(prepare))
    {
    }
    // The case file is on show while the review is undecided; the certificate or the rejection
    // replaces it afterwards.
    bool waiting() const { return shows(QStringLiteral("reviewCaseFile")); }
    // Returns once the form has closed, which says nothing yet about the decision: the caller
    // still waits for the rejected state, a notice or an unchanged case file.
    void rejectWith(const QString& reason)
    {
        click(QStringLiteral("reviewReject"));
        ASSERT_TRUE(probe.waitShown(QStringLiteral("reviewRejectReason")));
        QQuickItem* field = item(QStringLiteral("reviewRejectReason"));
        ASSERT_TRUE(field);
        probe.retype(field, reason);
        click(QStringLiteral("reviewRejectConfirm"));
        ASSERT_TRUE(probe.waitHidden(QStringLiteral("reviewRejectReason")));
    }
};

// One review "r1", by default awaiting a decision by a verified professional, which is the state
// where both actions are available.
ProfessionalSeed oneReview(ReviewStatus status = ReviewStatus::awaitingReview, KycStatus kyc = KycStatus::verified)
{
    ProfessionalSeed seed;
    seed.reviews = {review("r1", status)};
    seed.kycStatus = kyc;
    return seed;
}

TEST(ReviewCeremonyPage, WhatShowsFollowsTheReview)
{
    // The outcome shows a time of day. With the zone held at UTC, a decision at 10:00 UTC two days
    // after March 1 reads "March 3, 2026, 10:00 AM" on any machine.
    const FixedTimeZone utc("UTC");
    {
        Ceremony c(oneReview(), {}, "nobody");
        ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewCeremonyNotFound")));
        EXPECT_EQ(c.text(QStringLiteral("reviewCeremonyNotFound")), QStringLiteral("This case file could not be found."));
        EXPECT_FALSE(c.waiting());
    }
    const struct {
        ReviewStatus status;
        const char* shown;
        const char* hidden;
    } rows[] = {{ReviewStatus::approved, "reviewCertificate", "reviewRejected"},
                {ReviewStatus::rejected, "reviewRejected", "reviewCertificate"}};
    // Each outcome must exclude the other and remove both actions, so a decided review can't be
    // decided again from this page. A reason appears for a rejection alone.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        Ceremony c(oneReview(row.status));
        ASSERT_TRUE(c.probe.waitShown(QLatin1String(row.shown)));
        EXPECT_FALSE(c.shows(QLatin1String(row.hidden)));
        EXPECT_FALSE(c.waiting());
        EXPECT_FALSE(c.shows(QStringLiteral("reviewAuthorize")));
        EXPECT_FALSE(c.shows(QStringLiteral("reviewReject")));
        EXPECT_EQ(c.text(QStringLiteral("reviewOutcomeDecided")), QStringLiteral("Decided March 3, 2026, 10:00 AM"));
        EXPECT_EQ(c.shows(QStringLiteral("reviewOutcomeReason")), row.status == ReviewStatus::rejected);
    }
}

// A status that has not arrived counts as not verified: the first row is seeded as verified, yet
// authorizing stays blocked while the answer is held. Rejecting is open in all four rows.
TEST(ReviewCeremonyPage, OnlyAVerifiedProfessionalMayAuthorizeAndRejectingIsNeverGated)
{
    const struct {
        const char* name;
        KycStatus kyc;
        bool hold;
        bool authorize;
    } rows[] = {{"kyc loading", KycStatus::verified, true, false},
                {"pending", KycStatus::pending, false, false},
                {"unverified", KycStatus::unverified, false, false},
                {"verified", KycStatus::verified, false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Ceremony c(oneReview(ReviewStatus::awaitingReview, row.kyc), [&](DoubleService& s) { s.holdKyc = row.hold; });
        ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewCaseFile")));
        EXPECT_EQ(c.enabled(QStringLiteral("reviewAuthorize")), row.authorize);
        EXPECT_TRUE(c.enabled(QStringLiteral("reviewReject")));
        EXPECT_EQ(c.shows(QStringLiteral("reviewAuthorizeBlocked")), !row.authorize);
        // Pressing the unavailable action opens nothing.
        c.click(QStringLiteral("reviewAuthorize"));
        // Read straight after the click, which has already waited for the page to settle, so a
        // dialog wrongly opened by the disabled button would be seen here.
        EXPECT_EQ(c.dialogShown(), row.authorize);
        if (c.dialogShown())
            c.escape();
    }
}

// Goes through the dialog twice: dismissing it with Escape must leave the review undecided, and
// just the second pass, ended with the accept button, brings the certificate.
TEST(ReviewCeremonyPage, AuthorizingNeedsAYes)
{
    Ceremony c(oneReview());
    ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewCaseFile")));
    EXPECT_EQ(c.text(QStringLiteral("reviewCaseFileEyebrow")), QStringLiteral("ESTATE VERIFICATION PORTAL"));
    c.click(QStringLiteral("reviewAuthorize"));
    ASSERT_TRUE(c.probe.waitFor([&] { return c.dialogShown(); }));
    EXPECT_EQ(c.text(QStringLiteral("tavConfirmTitle")), QStringLiteral("Authorize delivery and send?"));
    EXPECT_EQ(c.item(QStringLiteral("tavConfirmAccept"))->property("labelColor").value<QColor>(),
              darkPalette().goldSecondary);
    c.escape();
    ASSERT_TRUE(c.probe.waitFor([&] { return !c.dialogShown(); }));
    EXPECT_TRUE(c.waiting());

    c.click(QStringLiteral("reviewAuthorize"));
    ASSERT_TRUE(c.probe.waitFor([&] { return c.dialogShown(); }));
    c.click(QStringLiteral("tavConfirmAccept"));
    ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewCertificate")));
    EXPECT_FALSE(c.waiting());
    // Read through QQmlProperty because border.color is a grouped property; QObject::property
    // doesn't resolve the dotted name.
    EXPECT_EQ(QQmlProperty::read(c.item(QStringLiteral("reviewCertificate")), QStringLiteral("border.color")).value<QColor>(),
              QColor(0x34, 0xD3, 0x99));
}

TEST(ReviewCeremonyPage, ABlankReasonRejectsNothingAndATrimmedOneRejects)
{
    Ceremony c(oneReview());
    ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewCaseFile")));
    c.rejectWith(QStringLiteral("   "));
    // Gives a rejection that slipped through time to show before the case file is checked.
    ASSERT_TRUE(c.probe.idle());
    EXPECT_TRUE(c.waiting());
    EXPECT_EQ(c.notice(), QString());
    EXPECT_FALSE(c.dialogShown());

    // "Cancel" gives no answer, whatever was typed.
    c.click(QStringLiteral("reviewReject"));
    ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewRejectReason")));
    c.probe.retype(c.item(QStringLiteral("reviewRejectReason")), QStringLiteral("fraud"));
    c.click(QStringLiteral("reviewRejectCancel"));
    ASSERT_TRUE(c.probe.waitHidden(QStringLiteral("reviewRejectReason")));
    EXPECT_TRUE(c.waiting());

    // The blanks around the word are removed before the reason is stored, so " fraud " is shown as
    // "fraud". The same trimming is why three blanks count as no reason.
    c.rejectWith(QStringLiteral(" fraud "));
    ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewRejected")));
    EXPECT_EQ(c.text(QStringLiteral("reviewOutcomeReason")), QStringLiteral("fraud"));
    EXPECT_EQ(c.notice(), QString());
}

TEST(ReviewCeremonyPage, ADecisionUnderWayDisablesBothAndAFailedOneKeepsTheCaseFile)
{
    {
        Ceremony c(oneReview());
        ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewCaseFile")));
        // Set after the case file is on show. Holding reviews from the start would keep the page
        // from loading the very file this test needs.
        c.service->holdReviews = true;
        c.click(QStringLiteral("reviewAuthorize"));
        ASSERT_TRUE(c.probe.waitFor([&] { return c.dialogShown(); }));
        c.click(QStringLiteral("tavConfirmAccept"));
        ASSERT_TRUE(c.probe.idle());
        // While the review's answer is held the decision isn't finished: the case file stays, and
        // both actions are disabled so that a second decision can't be started on top of the
        // first.
        EXPECT_TRUE(c.waiting());
        EXPECT_FALSE(c.enabled(QStringLiteral("reviewAuthorize")));
        EXPECT_FALSE(c.enabled(QStringLiteral("reviewReject")));
        // Cleared before the gate sends, so that a further read of the review after the resumption
        // isn't held again with no second signal to free it.
        c.service->holdReviews = false;
        c.service->gate.send();
        ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewCertificate")));
    }
    Ceremony c(oneReview(), [](DoubleService& s) {
        s.failure = [] { throw ProfessionalServiceException(QStringLiteral("refused")); };
    });
    ASSERT_TRUE(c.probe.waitShown(QStringLiteral("reviewCaseFile")));
    c.rejectWith(QStringLiteral("fraud"));
    // Waiting for the notice makes sure the refusal has been handled. After it the busy state must
    // be over, with both actions enabled for another try.
    ASSERT_TRUE(c.probe.waitFor([&] { return c.notice() == QStringLiteral("Something went wrong. Please try again."); }));
    EXPECT_TRUE(c.waiting());
    EXPECT_TRUE(c.enabled(QStringLiteral("reviewAuthorize")));
    EXPECT_TRUE(c.enabled(QStringLiteral("reviewReject")));
}

// A missing id and an empty one are treated alike: the empty state comes at once and the service
// isn't asked. An unknown id costs one lookup, and the progress shows until its answer arrives.
TEST(ShareCasePacketPage, WithoutAProfessionalItLeadsBackToTheDirectory)
{
    const struct {
        const char* path;
        const char* locale;
        const char* text;
        int lookups;
    } rows[] = {
        {"/share-case-packet", "en", "No professional selected", 0},
        {"/share-case-packet?professionalId=", "fr", "Aucun professionnel sélectionné", 0},
        // The directory has nobody of that id: the progress, then the empty state.
        {"/share-case-packet?professionalId=x", "en", "No professional selected", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        // Lookups are held in every row. For the last one this makes the progress observable; in
        // the first two a needless lookup would be left waiting and would also raise the count.
        ProPage p(directorySeed(), QLatin1String(row.path), QLatin1String(row.locale),
                  [](DoubleService& s) { s.holdLookups = true; });
        if (row.lookups > 0) {
            EXPECT_TRUE(p.probe.waitShown(QStringLiteral("casePacketLoading")));
            EXPECT_FALSE(p.shows(QStringLiteral("casePacketNoProfessional")));
            // The flag stays set, so the gate frees just the lookup that is waiting now.
            p.service->gate.send();
        }
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("casePacketNoProfessional")));
        EXPECT_FALSE(p.shows(QStringLiteral("casePacketLoading")));
        // The French text has an accented letter stored as UTF-8, which a Latin-1 conversion would
        // garble into two characters.
        EXPECT_EQ(p.text(QStringLiteral("casePacketNoProfessional")), QString::fromUtf8(row.text));
        EXPECT_EQ(p.service->lookups, row.lookups);
    }
    ProPage p({}, QStringLiteral("/share-case-packet"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("casePacketGoBack")));
    // The button leads to the finder under the same locale, even when the packet page is the first
    // one the test opened.
    p.click(QStringLiteral("casePacketGoBack"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("findProfessionalScreen")));
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/en/professional/find"));
}

TEST(ShareCasePacketPage, AFoundProfessionalGetsTheFormWhichSendsNothing)
{
    ProPage p(directorySeed(), QStringLiteral("/share-case-packet?professionalId=pro-smith"));
    // The whole surface state as a document, taken before the form is touched, to compare with
    // after the attempt to send.
    const std::string before = p.t.scope->feature<SurfaceScope>().demoSurface().state().toDocument();
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("casePacketProfessional")));
    EXPECT_EQ(p.text(QStringLiteral("casePacketProfessional")), QStringLiteral("Jane Smith"));
    EXPECT_FALSE(p.enabled(QStringLiteral("casePacketSend")));
    EXPECT_EQ(p.text(QStringLiteral("casePacketUnavailable")), QStringLiteral("Sharing case packets is not available yet."));
    QQuickItem* section = p.item(QStringLiteral("casePacketSection_legal-financial-documents"));
    ASSERT_TRUE(section);
    // The form itself is live: a section can be ticked and a message typed, although Send stays
    // disabled with the notice that sharing isn't available.
    p.click(section);
    EXPECT_TRUE(section->property("checked").toBool());
    p.probe.retype(p.item(QStringLiteral("casePacketMessage")), QStringLiteral("Please review"));
    // Presses the disabled button on purpose, with a section ticked and a message filled in, so
    // that an empty form can't be the reason that nothing is sent.
    p.click(QStringLiteral("casePacketSend"));
    // An identical document shows that neither the typing nor the press wrote anything into the
    // surface state, case packets included.
    EXPECT_EQ(p.t.scope->feature<SurfaceScope>().demoSurface().state().toDocument(), before);
    EXPECT_TRUE(p.t.scope->feature<SurfaceScope>().demoSurface().state().casePackets.size() == 0);
}

} // namespace
} // namespace tav::test
