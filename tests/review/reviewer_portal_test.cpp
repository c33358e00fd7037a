// The reviewer portal: its field labels, token form and chips as plain
// functions; its model over the customer-surface store of a scope on the
// manual clock (which invitation a token opens and what opening writes, the
// entries in scope with their threads, posting, the expiry instant); the page
// outside the shell driven through the probe, with pictures of the landing
// and the reviewing view in build/shots/review/.
#include "app/router/router.h"
#include "design/snack_messenger.h"
#include "features/review/reviewer_portal_model.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHostAddress>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>

#include <functional>
#include <optional>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// Store times are built from microseconds. An hour of them exceeds a 32-bit int, hence the 64-bit
// literal.
constexpr std::int64_t kMicrosPerHour = 3'600'000'000LL;
// 64 lower-case hex digits, so it passes the form check. Invitations stored under it get the id
// inv_abababababab.
const QString kToken = QStringLiteral("ab").repeated(32);

OrderedJson parse(const char* text)
{
    return OrderedJson::parse(text);
}

// The store of a scope with its clock, and the portal's records in it.
struct Store {
    Store() = default;
    // Preferences and options go to the scope's constructor, so they are in place before any
    // feature reads them. Page uses this for its locale and theme.
    Store(QHash<QString, PreferenceStore::Value> prefs, const std::function<void(AppScopeOptions&)>& adjust)
        : t(std::move(prefs), adjust)
    {
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    SnackMessenger& snacks() { return t.scope->registry().get<SnackMessenger>(); }
    // Counts from the clock's present time, so the same call gives another text once the clock has
    // moved. After an hour's advance, at(-1) names what at(0) was before.
    QString at(std::int64_t hours) const { return demoIsoTime(t.clock->nowMicros() + hours * kMicrosPerHour); }
    // Returns a copy of the first invitation, so a value kept from before an action can be
    // compared with the store afterwards. Call it after invite().
    DemoReviewInvitation stored() { return surface().state().reviewInvitations.first().value(); }

    // Without an expiry argument the invitation runs for 24 hours. An empty string is a value of
    // its own and is stored as an empty expiry, which means that it never runs out.
    void invite(const QString& status = QStringLiteral("pending"), std::optional<QString> expiresAt = {},
                std::optional<QString> name = QStringLiteral("Ada Byron"),
                QStringList scope = {QStringLiteral("real_estate")}, const QString& token = kToken)
    {
        DemoReviewInvitation i;
        // The same rule as for minted invitations: "inv_" and the first twelve token characters.
        // comment() builds its invitation id from kToken in the same way, so the two meet when the
        // default token is used.
        i.id = QStringLiteral("inv_") + token.left(12);
        i.ownerId = QStringLiteral("owner");
        i.reviewerEmail = QStringLiteral("ada@example.com");
        i.reviewerName = std::move(name);
        i.token = token;
        i.message = QStringLiteral("Please look at the deed.");
        i.scope = std::move(scope);
        i.status = status;
        i.expiresAt = expiresAt.value_or(at(24));
        i.createdAt = at(-1);
        surface().addReviewInvitation(i);
    }
    // Adds one entry and returns the id the store gave it. The clock then moves on a second, so
    // entries added in turn have distinct times and newest-first order is definite. Tests near an
    // expiry must count that second.
    QString entry(const QString& section, const QString& title, const char* fields)
    {
        DemoVaultEntry e;
        e.ownerId = QStringLiteral("owner");
        e.sectionId = section;
        e.title = title;
        e.data = FreeJson(parse(fields));
        const QString id = surface().addVaultEntries({e}).first().id;
        t.clock->advanceMs(1000);
        return id;
    }
    // Stores a comment directly, bypassing the model's checks, so tests can build threads the
    // portal itself would not create, such as a reply to a missing parent. It belongs to kToken's
    // invitation and also moves the clock on a second.
    void comment(const QString& id, const QString& entryId, std::optional<QString> parent = {},
                 const QString& sender = QStringLiteral("reviewer"), const QString& status = QStringLiteral("open"))
    {
        DemoReviewComment c;
        c.id = id;
        c.invitationId = QStringLiteral("inv_") + kToken.left(12);
        c.entryId = entryId;
        c.body = QStringLiteral("body ") + id;
        c.status = status;
        // An owner's comment carries no reviewer name. The view has to label it from the sender.
        c.reviewerName = sender == u"owner" ? std::nullopt : std::optional(QStringLiteral("Ada Byron"));
        c.sender = sender;
        c.parentId = std::move(parent);
        c.createdAt = demoIsoTime(t.clock->nowMicros());
        c.updatedAt = c.createdAt;
        surface().addReviewComment(c);
        t.clock->advanceMs(1000);
    }

    TestScope t;
};

// A model over the store, opened as the page opens it.
struct Portal : Store {
    // The model is given pointers into the store's scope. As a member of the derived struct it is
    // destroyed before the base's scope, so those pointers don't outlive their targets.
    std::unique_ptr<ReviewerPortalModel> model;
    // Calling it again replaces the model, as a second visit to the link would, while the store
    // keeps what the first visit wrote.
    void open(const QString& token = kToken)
    {
        model = std::make_unique<ReviewerPortalModel>();
        // The token is set before attach(), the order in which the page supplies them.
        model->setToken(token);
        model->attach({.surface = &surface(), .clock = t.clock.get(), .snacks = &snacks()});
        // The open-time update waits for the next turn of the event loop.
        QCoreApplication::processEvents();
    }
    QList<ReviewPortalEntryRow> rows() const { return model->entries()->rows<ReviewPortalEntryRow>(); }
};

} // namespace

// Digits and underscores start no new word: "address2Line" splits before the L, and "first_name"
// just gets a capital. Runs of capitals are split letter by letter, so "IBAN" becomes "I B A N".
// Blanks at the ends are dropped.
TEST(ReviewerPortalRules, FieldLabelsPutABlankBeforeEachCapital)
{
    const std::pair<const char*, const char*> cases[] = {
        {"fullName", "Full Name"}, {"first_name", "First_name"}, {"IBAN", "I B A N"}, {"", ""},
        {"address2Line", "Address2 Line"}, {"  x", "X"}, {"Éte", "Éte"},
    };
    for (const auto& [key, label] : cases)
        EXPECT_EQ(humaniseFieldLabel(QString::fromUtf8(key)), QString::fromUtf8(label)) << key;
}

// Each refused text breaks one rule: empty, upper case, one digit short, one too many, and a
// letter outside a to f.
TEST(ReviewerPortalRules, OnlyTheMintedTokenFormIsLookedUp)
{
    EXPECT_TRUE(isWellFormedReviewToken(kToken));
    EXPECT_TRUE(isWellFormedReviewToken(QStringLiteral("0123456789abcdef").repeated(4)));
    EXPECT_FALSE(isWellFormedReviewToken(QString()));
    EXPECT_FALSE(isWellFormedReviewToken(kToken.toUpper()));
    EXPECT_FALSE(isWellFormedReviewToken(kToken.left(63)));
    EXPECT_FALSE(isWellFormedReviewToken(kToken + QStringLiteral("a")));
    EXPECT_FALSE(isWellFormedReviewToken(kToken.left(63) + QStringLiteral("g")));
}

TEST(ReviewerPortalRules, ChipsShowSixPrintableFieldsWithoutSecretsOrTheSubtitle)
{
    // The first members are skipped for different reasons: password and _meta are withheld,
    // documentType and reviewStatus belong to the subtitle, a boolean, a list and an object are
    // not printed, and blank holds nothing but spaces. The next six make the chips, so "seventh"
    // falls beyond the limit.
    const OrderedJson fields = parse(R"({"password":"hunter2","_meta":"x","documentType":"Deed","reviewStatus":"Draft",
        "owned":true,"tags":["a"],"where":{"a":1},"blank":"   ","fullName":" Ada ","first_name":"Ada","IBAN":"FR76",
        "rooms":12,"area":80.5,"city":"Lyon","seventh":"hidden"})");
    const QList<ReviewFieldChip> chips = reviewFieldChips(fields);
    // Labels are the humanised key in capitals, and values are trimmed, so " Ada " shows as "Ada".
    // Numbers appear as their text.
    const QList<ReviewFieldChip> expected{{QStringLiteral("FULL NAME"), QStringLiteral("Ada")},
                                          {QStringLiteral("FIRST_NAME"), QStringLiteral("Ada")},
                                          {QStringLiteral("I B A N"), QStringLiteral("FR76")},
                                          {QStringLiteral("ROOMS"), QStringLiteral("12")},
                                          {QStringLiteral("AREA"), QStringLiteral("80.5")},
                                          {QStringLiteral("CITY"), QStringLiteral("Lyon")}};
    EXPECT_EQ(chips, expected);
    // Type and status are joined by a dot. With one of them missing, as in the next check, no
    // separator is left over.
    EXPECT_EQ(reviewEntrySubtitle(fields), QStringLiteral("Deed · Draft"));
    EXPECT_EQ(reviewEntrySubtitle(parse(R"({"reviewStatus":"Draft"})")), QStringLiteral("Draft"));
    // Data that is not an object gives an empty subtitle and no chips instead of an error.
    EXPECT_EQ(reviewEntrySubtitle(parse("[]")), QString());
    EXPECT_TRUE(reviewFieldChips(parse("null")).isEmpty());
}

// Token, stored invitation → view, and the store after opening.
TEST(ReviewerPortalModel, TheTokenAndTheStoredStatusChooseTheViewAndWhatOpeningWrites)
{
    {
        Portal p; // an unknown token
        // The stored token is "cd" repeated, while open() asks for "ab" repeated. Both are well
        // formed, so the lookup itself has to fail.
        p.invite(QStringLiteral("pending"), {}, {}, {}, QStringLiteral("cd").repeated(32));
        const DemoReviewInvitation before = p.stored();
        p.open();
        EXPECT_EQ(p.model->state(), QStringLiteral("notRecognised"));
        EXPECT_EQ(p.stored(), before);
    }
    // These texts fail the form check, so even an exact match in the store is not opened.
    for (const QString& token : {QString(), kToken.toUpper(), kToken.left(63)}) {
        Portal p; // an invitation stored with that very token is still not found
        p.invite(QStringLiteral("pending"), {}, {}, {}, token);
        const DemoReviewInvitation before = p.stored();
        p.open(token);
        EXPECT_EQ(p.model->state(), QStringLiteral("notRecognised")) << token.toStdString();
        EXPECT_EQ(p.stored(), before);
    }
    {
        Portal p;
        p.invite(QStringLiteral("revoked"));
        p.open();
        EXPECT_EQ(p.model->state(), QStringLiteral("inactive"));
        EXPECT_EQ(p.stored().status, QStringLiteral("revoked"));
        // A visit to a revoked link is still recorded as activity, but it neither accepts the
        // invitation nor changes its status.
        EXPECT_EQ(p.stored().lastActiveAt, p.at(0));
        EXPECT_EQ(p.stored().acceptedAt, std::nullopt);
    }
    {
        Portal p; // pending but expired
        p.invite(QStringLiteral("pending"), p.at(-1));
        p.open();
        EXPECT_EQ(p.model->state(), QStringLiteral("inactive"));
        // Expiry is worked out when the status is read and is not written back, so the record
        // stays pending although the view is inactive.
        EXPECT_EQ(p.stored().status, QStringLiteral("pending"));
        EXPECT_EQ(p.stored().lastActiveAt, p.at(0));
    }
    {
        Portal p;
        p.invite();
        p.open();
        EXPECT_EQ(p.model->state(), QStringLiteral("landing"));
        // Opening a valid pending invitation is what accepts it. No button has been pressed yet.
        EXPECT_EQ(p.stored().status, QStringLiteral("accepted"));
        EXPECT_EQ(p.stored().acceptedAt, p.at(0));
        EXPECT_EQ(p.stored().lastActiveAt, p.at(0));
        // Opened again an hour later: only the last activity moves.
        p.t.clock->advanceMs(3'600'000);
        p.open();
        EXPECT_EQ(p.stored().status, QStringLiteral("accepted"));
        // The clock is an hour further on, so at(-1) is the time of the first opening and at(0)
        // the time of the second. A second visit must not overwrite the acceptance time.
        EXPECT_EQ(p.stored().acceptedAt, p.at(-1));
        EXPECT_EQ(p.stored().lastActiveAt, p.at(0));
    }
    {
        Portal p; // an empty expiry never expires and shows no notice
        // The empty QString is a given value, so invite() does not replace it with the 24-hour
        // default.
        p.invite(QStringLiteral("pending"), QString(), std::nullopt, {});
        p.open();
        EXPECT_EQ(p.model->state(), QStringLiteral("landing"));
        EXPECT_EQ(p.model->expiry(), QString());
        EXPECT_EQ(p.model->reviewerName(), QString());
        EXPECT_TRUE(p.model->scopeLabels().isEmpty());
    }
}

TEST(ReviewerPortalModel, AModelThatGoesBeforeTheNextTurnWritesNothing)
{
    Portal p;
    p.invite();
    // Built by hand because Portal::open() runs the event loop itself, and the model has to go
    // before that turn.
    auto model = std::make_unique<ReviewerPortalModel>();
    model->setToken(kToken);
    model->attach({.surface = &p.surface(), .clock = p.t.clock.get(), .snacks = &p.snacks()});
    model.reset();
    // Gives a leftover update its chance to run. Without this turn the checks below would pass
    // even if the model had left one queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(p.stored().status, QStringLiteral("pending"));
    EXPECT_EQ(p.stored().lastActiveAt, std::nullopt);
}

// The invitation's scope is real_estate, which admits home-possessions and not personal-identity,
// so the passport and its comment must not appear.
TEST(ReviewerPortalModel, ReviewingShowsTheScopedEntriesNewestFirstWithTheirThreads)
{
    Portal p;
    p.invite();
    const QString older = p.entry(QStringLiteral("home-possessions"), QStringLiteral("Deed"), R"({"documentType":"Deed"})");
    const QString other = p.entry(QStringLiteral("personal-identity"), QStringLiteral("Passport"), "{}");
    const QString newer = p.entry(QStringLiteral("home-possessions"), QStringLiteral("Piano"), "{}");
    p.comment(QStringLiteral("c_other"), other);
    // The thread has one root with an owner's reply, a reply to that reply, a comment whose parent
    // does not exist, and a resolved root added last. Just the two roots and the direct reply are
    // expected in the list.
    p.comment(QStringLiteral("root"), older);
    p.comment(QStringLiteral("reply"), older, QStringLiteral("root"), QStringLiteral("owner"));
    p.comment(QStringLiteral("deep"), older, QStringLiteral("reply"));
    p.comment(QStringLiteral("orphan"), older, QStringLiteral("gone"));
    p.comment(QStringLiteral("fixed"), older, {}, QStringLiteral("reviewer"), QStringLiteral("resolved"));
    p.open();
    EXPECT_TRUE(p.rows().isEmpty()); // nothing listed on the landing
    ASSERT_TRUE(p.model->beginReview());
    EXPECT_EQ(p.model->state(), QStringLiteral("reviewing"));

    const QList<ReviewPortalEntryRow> rows = p.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].entryId, newer);
    EXPECT_EQ(rows[1].entryId, older);
    EXPECT_EQ(rows[1].subtitle, QStringLiteral("Deed"));
    // Flattens the comments into ids, with ^ marking a reply, so that order and nesting can be
    // compared together.
    QStringList ids;
    for (const ReviewPortalCommentRow& c : rows[1].comments)
        ids.append(c.commentId + (c.reply ? QStringLiteral("^") : QString()));
    // Roots run newest first and a reply follows its root, so "fixed" comes before "root" though
    // it was added later. "deep" and "orphan" are left out.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("fixed"), QStringLiteral("root"), QStringLiteral("reply^")}));
    EXPECT_TRUE(rows[1].comments[0].resolved);
    EXPECT_TRUE(rows[1].comments[0].meta.endsWith(QStringLiteral(" · Marked as fixed")));
    EXPECT_TRUE(rows[1].comments[1].meta.startsWith(QStringLiteral("Ada Byron · ")));
    EXPECT_TRUE(rows[1].comments[2].byOwner);
    EXPECT_TRUE(rows[1].comments[2].meta.startsWith(QStringLiteral("Vault owner · ")));
    EXPECT_TRUE(rows[0].comments.isEmpty());
}

// Two openings with one begin each must leave two log lines.
TEST(ReviewerPortalModel, BeginReviewLogsOncePerOpening)
{
    Portal p;
    p.invite();
    p.open();
    EXPECT_TRUE(p.model->beginReview());
    // A fresh model starts at the landing again, although the invitation is already accepted and a
    // review was begun before.
    p.open();
    EXPECT_EQ(p.model->state(), QStringLiteral("landing"));
    EXPECT_TRUE(p.model->beginReview());
    const auto& log = p.surface().state().reviewAccessLog;
    ASSERT_EQ(log.size(), 2);
    for (const auto& line : log) {
        EXPECT_EQ(line->action, QStringLiteral("began_review"));
        // Beginning a review concerns no single entry, so the line names none, unlike the line
        // written for a comment.
        EXPECT_EQ(line->entryId, std::nullopt);
        EXPECT_EQ(line->reviewerName, QStringLiteral("Ada Byron"));
    }
}

TEST(ReviewerPortalModel, PostingStoresTheTrimmedCommentWithItsLogLineAndNotice)
{
    Portal p;
    // Stored without a reviewer name, so the comment must carry none and the thread falls back to
    // "Reviewer".
    p.invite(QStringLiteral("pending"), {}, std::nullopt);
    const QString typed = p.entry(QStringLiteral("home-possessions"), QStringLiteral("Deed"),
                                  R"({"password":"x","documentType":"Title deed"})");
    const QString plain = p.entry(QStringLiteral("home-possessions"), QStringLiteral("Piano"), "{}");
    p.open();
    ASSERT_TRUE(p.model->beginReview());

    // Text that is empty after trimming is refused before anything is stored.
    EXPECT_FALSE(p.model->postComment(typed, QStringLiteral("   ")));
    EXPECT_TRUE(p.surface().state().reviewComments.isEmpty());

    // Moves away from the time of opening. Otherwise the last activity checked below could still
    // be the one written by open().
    p.t.clock->advanceMs(60'000);
    ASSERT_TRUE(p.model->postComment(typed, QStringLiteral("  note  ")));
    const DemoReviewComment c = p.surface().state().reviewComments.first().value();
    // The id is made from the clock in microseconds. The manual clock stands still between calls,
    // so the later posts advance it first to get ids and times of their own.
    EXPECT_EQ(c.id, QStringLiteral("cmt_") + QString::number(p.t.clock->nowMicros()));
    EXPECT_EQ(c.invitationId, QStringLiteral("inv_") + kToken.left(12));
    EXPECT_EQ(c.entryId, typed);
    EXPECT_EQ(c.entryType, QStringLiteral("Title deed"));
    EXPECT_EQ(c.body, QStringLiteral("note"));
    EXPECT_EQ(c.status, QStringLiteral("open"));
    EXPECT_EQ(c.reviewerName, std::nullopt);
    EXPECT_EQ(c.sender, QStringLiteral("reviewer"));
    EXPECT_EQ(c.parentId, std::nullopt);
    EXPECT_EQ(c.createdAt, p.at(0));
    EXPECT_EQ(c.updatedAt, c.createdAt);
    EXPECT_EQ(p.stored().lastActiveAt, p.at(0));
    // The log puts its newest line first: began_review was written earlier, yet left_comment is at
    // the front.
    EXPECT_EQ(p.surface().state().reviewAccessLog.first()->action, QStringLiteral("left_comment"));
    EXPECT_EQ(p.surface().state().reviewAccessLog.first()->entryId, typed);
    ASSERT_TRUE(p.snacks().showing());
    EXPECT_EQ(p.snacks().current().title, QStringLiteral("Comment delivered"));

    // Without a document type the section names the entry; newest first.
    p.t.clock->advanceMs(1000);
    ASSERT_TRUE(p.model->postComment(plain, QStringLiteral("first")));
    p.t.clock->advanceMs(1000);
    ASSERT_TRUE(p.model->postComment(plain, QStringLiteral("second")));
    EXPECT_EQ(p.surface().state().reviewComments.first()->entryType, QStringLiteral("home-possessions"));
    const QList<ReviewPortalEntryRow> rows = p.rows();
    ASSERT_EQ(rows.size(), 2);
    // Picks the row by id, so this test does not depend on how the entries are ordered.
    const ReviewPortalEntryRow& piano = rows[0].entryId == plain ? rows[0] : rows[1];
    ASSERT_EQ(piano.comments.size(), 2);
    EXPECT_EQ(piano.comments[0].body, QStringLiteral("second"));
    EXPECT_TRUE(piano.comments[0].meta.startsWith(QStringLiteral("Reviewer · ")));
}

// The invitation ends one hour after the start, and the model must turn the view by itself when
// the clock passes that point.
TEST(ReviewerPortalModel, TheViewTurnsAtTheExpiryInstantAndNothingIsStoredAfter)
{
    Portal p;
    p.invite(QStringLiteral("pending"), p.at(1));
    const QString entry = p.entry(QStringLiteral("home-possessions"), QStringLiteral("Deed"), "{}");
    p.open();
    ASSERT_TRUE(p.model->beginReview());
    // Taken after beginReview(), so its line is included and further growth would come from the
    // refused calls below.
    const auto logged = p.surface().state().reviewAccessLog.size();
    const DemoReviewInvitation before = p.stored();

    // Up to the expiry itself the link still works.
    p.t.clock->advanceMs(3'600'000 - 1000 - 1);
    EXPECT_EQ(p.model->state(), QStringLiteral("reviewing"));
    p.t.clock->advanceMs(2);
    EXPECT_EQ(p.model->state(), QStringLiteral("inactive"));
    // The turn is a change of view alone. The stored invitation keeps its status and its last
    // activity.
    EXPECT_EQ(p.stored(), before);

    // Both actions report failure, and the checks after them show that neither a comment nor a log
    // line nor a new activity time was written.
    EXPECT_FALSE(p.model->postComment(entry, QStringLiteral("late")));
    EXPECT_FALSE(p.model->beginReview());
    EXPECT_TRUE(p.surface().state().reviewComments.isEmpty());
    EXPECT_EQ(p.surface().state().reviewAccessLog.size(), logged);
    EXPECT_EQ(p.stored(), before);
}

TEST(ReviewerPortalModel, CheckedAgainBeforeStoringWhenNoTimerRan)
{
    // The clock set past the expiry without firing timers: the actions
    // still look at the effective status before writing.
    Portal p;
    p.invite(QStringLiteral("accepted"), p.at(1));
    const QString entry = p.entry(QStringLiteral("home-possessions"), QStringLiteral("Deed"), "{}");
    p.open();
    // Two hours from now is past the one-hour expiry, but the model has had no signal of it and
    // would still show the landing.
    p.t.clock->setMs(p.t.clock->nowMs() + 2 * 3'600'000);
    EXPECT_FALSE(p.model->beginReview());
    // The refused call has itself moved the view, since no timer did.
    EXPECT_EQ(p.model->state(), QStringLiteral("inactive"));
    EXPECT_FALSE(p.model->postComment(entry, QStringLiteral("late")));
    EXPECT_TRUE(p.surface().state().reviewComments.isEmpty());
    // The review was never begun, so the log is empty rather than merely unchanged.
    EXPECT_TRUE(p.surface().state().reviewAccessLog.isEmpty());
}

namespace {

// The page at its route, outside the shell.
struct Page : Store {
    // The base builds the scope with the locale and theme already set, and the probe then opens
    // its window on that scope. Motion is reduced in the options and on the window so that waits
    // and pictures don't depend on animations.
    explicit Page(const QString& locale = QStringLiteral("en"), bool dark = true, QSize size = {1280, 900})
        : Store({{PrefKeys::locale, locale},
                 {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}},
                [](AppScopeOptions& o) { o.reduceMotion = true; }),
          locale(locale), probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        // EXPECT is used because a fatal assertion returns from its function and can't be used in
        // a constructor.
        EXPECT_TRUE(probe.idle());
    }
    // Goes to the route with locale and token, for example /en/review/ and the 64 digits. Records
    // must be stored before this call if the page is to find them on opening.
    void go()
    {
        t.scope->router().go(QStringLiteral("/%1/review/%2").arg(locale, kToken));
        EXPECT_TRUE(probe.waitShown(QStringLiteral("reviewerPortalScreen")));
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* visible(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    // A missing item gives "<absent>" instead of a null access, so a failed comparison shows what
    // was wrong.
    QString text(const QString& name) const
    {
        QQuickItem* item = visible(name);
        return item ? item->property("text").toString() : QStringLiteral("<absent>");
    }
    // The window has to be idle before the grab, or the picture could catch a half-finished
    // layout. A failed save ends this helper, while the calling test goes on and is marked as
    // failed.
    void shot(const QString& name)
    {
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(probe.idle());
        ASSERT_TRUE(probe.grab().save(dir + QStringLiteral("/portal-") + name + QStringLiteral(".png")));
    }

    QString locale;
    // Declared in the derived struct, so the window is destroyed before the scope it draws from.
    QuickProbe probe;
};

} // namespace

// The token is well formed but the store is empty, so the page reaches the lookup and finds
// nothing.
TEST(ReviewerPortalPage, AnUnknownLinkSaysSoAndWritesNothing)
{
    Page p;
    p.go();
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewPortalNotRecognised")));
    EXPECT_EQ(p.visible(QStringLiteral("reviewPortalFooter")), nullptr);
    EXPECT_TRUE(p.surface().state().reviewInvitations.isEmpty());
}

// Goes through the visit as a reviewer would: landing, begin, read, write a comment, post it. The
// store is checked alongside the screen.
TEST(ReviewerPortalPage, FromTheLandingToACommentAndBack)
{
    Page p;
    p.invite();
    // The password value must not turn up anywhere on the page, which is checked after the entry
    // is shown.
    const QString deed = p.entry(QStringLiteral("home-possessions"), QStringLiteral("Deed"),
                                 R"({"documentType":"Deed","fullName":"Ada","password":"secret"})");
    p.comment(QStringLiteral("c1"), deed);
    // Markup in a comment is shown as it was typed, and fetches nothing.
    QTcpServer listener;
    // No port is given, so the system picks a free one. The markup then points at this listener,
    // which would notice a fetch.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    // Both %1 marks are replaced by the same port in one call.
    const QString markup = QStringLiteral("<b>bold</b><img src=\"http://127.0.0.1:%1/p.png\">"
                                          "<a href=\"http://127.0.0.1:%1/x\">x</a>")
                               .arg(listener.serverPort());
    // Built by hand because comment() writes a body of its own.
    p.surface().addReviewComment([&] {
        DemoReviewComment c;
        c.id = QStringLiteral("markup");
        c.invitationId = QStringLiteral("inv_") + kToken.left(12);
        c.entryId = deed;
        c.body = markup;
        c.sender = QStringLiteral("reviewer");
        c.createdAt = p.at(0);
        c.updatedAt = c.createdAt;
        return c;
    }());
    p.go();
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewPortalLanding")));
    // The acceptance is written in a later turn of the event loop, so the test waits for it
    // instead of reading it at once.
    EXPECT_TRUE(p.probe.waitFor([&] { return p.stored().status == u"accepted"; }));
    EXPECT_NE(p.probe.byText(QStringLiteral("The owner has invited you to review their estate documents")), nullptr);
    EXPECT_NE(p.probe.byText(QStringLiteral("\u201CPlease look at the deed.\u201D")), nullptr);
    EXPECT_NE(p.probe.byText(QStringLiteral("Real estate")), nullptr);
    EXPECT_EQ(p.visible(QStringLiteral("reviewPortalFooter")), nullptr);
    p.shot(QStringLiteral("landing-en"));

    p.probe.click(QStringLiteral("reviewPortalBegin"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewPortalEntry")));
    EXPECT_EQ(p.text(QStringLiteral("reviewPortalFooterText")), QStringLiteral("Reviewing as Ada Byron · Read-only access"));
    EXPECT_EQ(p.text(QStringLiteral("reviewPortalEntrySubtitle")), QStringLiteral("Deed"));
    // Finding the raw text, tags included, shows that it was not interpreted as formatting.
    EXPECT_NE(p.probe.byText(markup), nullptr);
    EXPECT_TRUE(p.probe.idle());
    // Loading the image would have opened a connection here. The wait before it lets the page
    // finish its work first.
    EXPECT_FALSE(listener.hasPendingConnections());
    EXPECT_EQ(p.probe.byText(QStringLiteral("secret")), nullptr);

    p.probe.click(QStringLiteral("reviewPortalLeaveComment"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewPortalPost")));
    // Nothing has been typed yet, so posting is disabled. It becomes available once the field has
    // text.
    EXPECT_FALSE(p.visible(QStringLiteral("reviewPortalPost"))->isEnabled());
    QQuickItem* field = p.visible(QStringLiteral("reviewPortalCommentField"));
    ASSERT_NE(field, nullptr);
    // Keys go to the inner input item, which the field exposes as a property. The blanks around
    // the text check trimming through the page as well.
    p.probe.type(field->property("input").value<QQuickItem*>(), QStringLiteral("  looks fine  "));
    ASSERT_TRUE(p.probe.waitFor([&] { return p.visible(QStringLiteral("reviewPortalPost"))->isEnabled(); }));
    p.shot(QStringLiteral("reviewing-en"));
    p.probe.click(QStringLiteral("reviewPortalPost"));
    ASSERT_TRUE(p.probe.waitFor([&] { return p.surface().state().reviewComments.first()->body == u"looks fine"; }));
    // After posting the form closes and the button that opened it returns.
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("reviewPortalLeaveComment")));
    EXPECT_EQ(p.snacks().current().title, QStringLiteral("Comment delivered"));
}

TEST(ReviewerPortalPage, ArabicMirrorsTheRepliesAndPictures)
{
    // Arabic reads from right to left, so the layout has to be mirrored.
    Page p(QStringLiteral("ar"));
    p.invite();
    const QString deed = p.entry(QStringLiteral("home-possessions"), QStringLiteral("Deed"), R"({"fullName":"Ada"})");
    p.comment(QStringLiteral("root"), deed);
    // A reply by the owner to the root, so the thread has one bubble at each level to compare.
    p.comment(QStringLiteral("reply"), deed, QStringLiteral("root"), QStringLiteral("owner"));
    p.go();
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewPortalLanding")));
    p.shot(QStringLiteral("landing-ar"));
    p.probe.click(QStringLiteral("reviewPortalBegin"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewPortalEntry")));
    EXPECT_TRUE(p.probe.idle());
    QList<QQuickItem*> bubbles;
    // A std::function because the lambda calls itself. It takes a parent before its children and
    // children in their own order, so the root bubble is expected first and its reply second.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == u"reviewPortalComment" && item->isVisible())
            bubbles.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(p.probe.window()->contentItem());
    ASSERT_EQ(bubbles.size(), 2);
    // Both rectangles are brought into scene coordinates, since bubbles with different parents
    // can't be compared in their own.
    const QRectF root = bubbles[0]->mapRectToScene(bubbles[0]->boundingRect());
    const QRectF reply = bubbles[1]->mapRectToScene(bubbles[1]->boundingRect());
    // Indented on the reading-start side: the right in Arabic.
    EXPECT_NEAR(root.right() - reply.right(), 16, 0.5);
    // The left edges meet, so the indent makes the reply 16 narrower instead of shifting it.
    EXPECT_NEAR(root.left(), reply.left(), 0.5);
    p.shot(QStringLiteral("reviewing-ar"));
}
