// The review hub's model over the customer-surface store of a scope on the
// manual clock: the sorted lists and counters, the effective status of each
// invitation, scope pills, the expanded row and its conversation, the comment
// operations with their log lines and notices, initials, the activity limits.
#include "design/snack_messenger.h"
#include "features/review/data/review_rules.h"
#include "features/review/review_hub_model.h"
#include "l10n/app_localizations.h"
#include "app/router/router.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <optional>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// Microseconds in an hour, the unit the manual clock counts in.
constexpr std::int64_t kMicrosPerHour = 3'600'000'000LL;

// A model attached to a scope's store, clock, clipboard and messenger.
struct Hub {
    // Attaches the model directly, with no page or window, so the tests can read its rows as soon
    // as a call returns.
    Hub()
    {
        // The model is handed pointers to objects owned by the scope, so the scope has to outlive
        // it; the order of the members below sees to that.
        model.attach({.surface = &surface(),
                      .clock = t.clock.get(),
                      .clipboard = t.clipboard.get(),
                      .snacks = &snacks(),
                      .linkBaseAddress = QStringLiteral("https://links.example")});
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    SnackMessenger& snacks() { return t.scope->registry().get<SnackMessenger>(); }
    // Time relative to the manual clock. That clock stands still unless moved, so two calls with
    // the same number of hours give the same text.
    QString at(std::int64_t hoursFromNow) const { return demoIsoTime(t.clock->nowMicros() + hoursFromNow * kMicrosPerHour); }

    // Stores an invitation and returns what the store gives back. An empty expiresAt means no
    // expiry, an empty name makes the row fall back on the e-mail, and createdHoursAgo decides the
    // place in the sorted list.
    DemoReviewInvitation invite(const QString& id, const QString& status, const QString& expiresAt,
                                std::optional<QString> name = QStringLiteral("Ada Byron"),
                                QStringList scope = {QStringLiteral("will")}, int createdHoursAgo = 1)
    {
        DemoReviewInvitation i;
        i.id = id;
        i.ownerId = QStringLiteral("owner");
        i.reviewerEmail = id + QStringLiteral("@example.com");
        i.reviewerName = std::move(name);
        i.token = QStringLiteral("tok_") + id;
        i.scope = std::move(scope);
        i.status = status;
        i.expiresAt = expiresAt;
        i.createdAt = at(-createdHoursAgo);
        return surface().addReviewInvitation(i);
    }
    // Without a parent the comment starts a thread; with one it is a reply to that comment. The
    // entry id and body are derived from the id, so c1 belongs to entry_c1.
    DemoReviewComment comment(const QString& id, const QString& invitationId, int createdHoursAgo,
                              const QString& status = QStringLiteral("open"), std::optional<QString> parent = {})
    {
        DemoReviewComment c;
        c.id = id;
        c.invitationId = invitationId;
        c.entryId = QStringLiteral("entry_") + id;
        c.entryType = QStringLiteral("Will");
        c.body = QStringLiteral("body of ") + id;
        c.status = status;
        c.reviewerName = QStringLiteral("Ada Byron");
        c.sender = QStringLiteral("reviewer");
        c.parentId = std::move(parent);
        c.createdAt = at(-createdHoursAgo);
        c.updatedAt = c.createdAt;
        return surface().addReviewComment(c);
    }
    // The rows come out as a list of values, so a test has to call again after a change to see the
    // new state.
    QList<ReviewInvitationRow> invitations() const { return model.invitations()->rows<ReviewInvitationRow>(); }
    QList<ReviewCommentRow> comments() const { return model.comments()->rows<ReviewCommentRow>(); }
    QList<ReviewConversationRow> conversation() const { return model.conversation()->rows<ReviewConversationRow>(); }
    // The actions of the log in the store's order, newest first, so first() is what happened last.
    QStringList logActions() const
    {
        QStringList out;
        for (const auto& line : t.scope->feature<SurfaceScope>().demoSurface().state().reviewAccessLog)
            out.append(line->action);
        return out;
    }
    // The notice on screen, then none.
    QString takeSnack()
    {
        // An empty string means that no notice was showing, which is how tests check for silence.
        const QString title = snacks().showing() ? snacks().current().title : QString();
        snacks().dismiss();
        return title;
    }

    // Built before the model and destroyed after it, because the model holds pointers into this
    // scope.
    TestScope t;
    ReviewHubModel model;
};

} // namespace

TEST(ReviewHub, NothingStoredReadsZeroAndShowsTheEmptyCards)
{
    Hub h;
    EXPECT_EQ(h.model.activeCount(), 0);
    EXPECT_EQ(h.model.openCount(), 0);
    EXPECT_EQ(h.model.invitations()->rowCount(), 0);
    // Resolved comments are hidden at the start, so an empty list brings up the card for no open
    // comments.
    EXPECT_TRUE(h.model.commentsEmptyCard());
    EXPECT_EQ(h.model.recentActivity()->rowCount(), 0);
}

TEST(ReviewHub, ResolvedCommentsShowOnlyOnRequest)
{
    Hub h;
    h.invite(QStringLiteral("inv_a"), QStringLiteral("accepted"), h.at(24));
    // Stored as resolved from the start, so neither the counter nor the list takes it up.
    h.comment(QStringLiteral("c1"), QStringLiteral("inv_a"), 2, QStringLiteral("resolved"));
    EXPECT_EQ(h.model.openCount(), 0);
    EXPECT_TRUE(h.model.commentsEmptyCard());
    EXPECT_TRUE(h.comments().isEmpty());

    // The switch changes what is listed, not what is stored.
    h.model.setShowResolved(true);
    EXPECT_FALSE(h.model.commentsEmptyCard());
    ASSERT_EQ(h.comments().size(), 1);
    EXPECT_TRUE(h.comments().first().resolved);
    // Keeps the first two parts of the line, name and entry type, and leaves out whatever follows
    // them.
    EXPECT_EQ(h.comments().first().meta.section(QStringLiteral(" · "), 0, 1), QStringLiteral("Ada Byron · Will"));

    // With nothing at all and resolved shown: neither rows nor the card.
    h.surface().deleteReviewComment(QStringLiteral("c1"));
    EXPECT_TRUE(h.comments().isEmpty());
    EXPECT_FALSE(h.model.commentsEmptyCard());
}

TEST(ReviewHub, EffectiveStatusDecidesPillCountAndActions)
{
    Hub h;
    // Each case pairs the stored status with an expiry and gives the label and liveness expected
    // from the two together. A pending invitation past its expiry reads Expired although the store
    // still says pending.
    const struct {
        const char* id;
        const char* stored;
        int expiresInHours; // 0: no expiry stored
        const char* label;
        bool active;
    } cases[] = {
        {"inv_tomorrow", "pending", 24, "Pending", true},
        {"inv_expired", "pending", -1, "Expired", false},
        {"inv_accepted", "accepted", 24, "Accepted", true},
        {"inv_revoked", "revoked", 24, "Revoked", false},
        {"inv_no_expiry", "pending", 0, "Pending", true},
    };
    // Counts down from 10 to 6 hours ago, so the creation times differ and the sorted order is
    // certain.
    int created = 10;
    for (const auto& c : cases)
        h.invite(QString::fromLatin1(c.id), QString::fromLatin1(c.stored),
                 c.expiresInHours ? h.at(c.expiresInHours) : QString(), QStringLiteral("Ada Byron"),
                 {QStringLiteral("will")}, created--);
    // Newest first: the last one added was created most recently.
    const QList<ReviewInvitationRow> rows = h.invitations();
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // The list runs opposite to the table: row 0 is inv_no_expiry, the last case, and row 4 is
        // inv_tomorrow, the first.
        const auto& c = cases[4 - i];
        EXPECT_EQ(rows[i].invitationId, QString::fromLatin1(c.id));
        EXPECT_EQ(rows[i].statusLabel, QString::fromLatin1(c.label)) << c.id;
        EXPECT_EQ(rows[i].active, c.active) << c.id;
    }
    // Live are the pending one for tomorrow, the accepted one and the one without expiry. Expired
    // and revoked do not count.
    EXPECT_EQ(h.model.activeCount(), 3);
}

TEST(ReviewHub, SevenScopesGiveFourPillsAndTheRestAsACount)
{
    Hub h;
    const QStringList all = reviewScopeKeys();
    // The numbers below rest on this: seven scopes less four pills leave "+3". If a scope is
    // added, this line fails first and says why.
    ASSERT_EQ(all.size(), 7);
    h.invite(QStringLiteral("inv_a"), QStringLiteral("pending"), h.at(24), std::nullopt, all);
    // value(0) gives a default row when the list is empty, so a missing row fails the checks
    // instead of reading past the end.
    const ReviewInvitationRow row = h.invitations().value(0);
    EXPECT_EQ(row.scopePills.size(), 4);
    EXPECT_EQ(row.moreScopes, QStringLiteral("+3"));
    // The shortening applies to the pills alone; the sections list all seven scopes.
    EXPECT_EQ(row.sections.size(), 7);
    // No name: the e-mail stands for it.
    EXPECT_EQ(row.name, QStringLiteral("inv_a@example.com"));
}

TEST(ReviewHub, OneRowExpandedWhileItsIdExists)
{
    Hub h;
    h.invite(QStringLiteral("inv_a"), QStringLiteral("pending"), h.at(24));
    // Created zero hours ago against one hour for inv_a, so inv_b is row 0 and inv_a row 1 in the
    // checks below.
    h.invite(QStringLiteral("inv_b"), QStringLiteral("pending"), h.at(24), QStringLiteral("Cher"), {}, 0);
    h.model.toggleExpanded(QStringLiteral("inv_a"));
    // Opening a second row closes the first: the model holds a single expanded id.
    h.model.toggleExpanded(QStringLiteral("inv_b"));
    EXPECT_EQ(h.model.expandedId(), QStringLiteral("inv_b"));
    EXPECT_FALSE(h.invitations().value(1).expanded);
    EXPECT_TRUE(h.invitations().value(0).expanded);
    // A change elsewhere keeps it; the same tap collapses.
    h.invite(QStringLiteral("inv_c"), QStringLiteral("pending"), h.at(24));
    // The expansion is kept by id and not by row number, so it holds when another invitation
    // enters the list.
    EXPECT_EQ(h.model.expandedId(), QStringLiteral("inv_b"));
    h.model.toggleExpanded(QStringLiteral("inv_b"));
    EXPECT_TRUE(h.model.expandedId().isEmpty());
}

TEST(ReviewHub, AReplyIsStoredTrimmedLoggedAndShownUnderItsThread)
{
    Hub h;
    h.invite(QStringLiteral("inv_a"), QStringLiteral("accepted"), h.at(24));
    h.comment(QStringLiteral("c1"), QStringLiteral("inv_a"), 2);
    h.model.toggleExpanded(QStringLiteral("inv_a"));

    // replyReady is static and looks at nothing but the text: tabs and blanks count as empty.
    EXPECT_FALSE(ReviewHubModel::replyReady(QStringLiteral(" \t ")));
    // sendReply makes the same check itself, so a blank reply is refused even if the caller did
    // not ask first. The store still holds just c1.
    EXPECT_FALSE(h.model.sendReply(QStringLiteral("c1"), QStringLiteral("   ")));
    EXPECT_EQ(h.surface().state().reviewComments.size(), 1);

    ASSERT_TRUE(h.model.sendReply(QStringLiteral("c1"), QStringLiteral("  ok  ")));
    // A copy of the newest comment. Its id is used further down to delete the stored one.
    const DemoReviewComment reply = h.surface().state().reviewComments.first().value();
    // The id is built from the clock's microseconds, and the manual clock has not moved since, so
    // the exact value can be expected.
    EXPECT_EQ(reply.id, QStringLiteral("reply_") + QString::number(h.t.clock->nowMicros()));
    EXPECT_EQ(reply.body, QStringLiteral("ok"));
    EXPECT_EQ(reply.sender, QStringLiteral("owner"));
    EXPECT_EQ(reply.parentId, QStringLiteral("c1"));
    // The entry comes from the comment being answered; sendReply is given just the id and the
    // text.
    EXPECT_EQ(reply.entryId, QStringLiteral("entry_c1"));
    EXPECT_EQ(reply.entryType, QStringLiteral("Will"));
    EXPECT_EQ(reply.status, QStringLiteral("open"));
    // The owner's reply carries no reviewer name. That is why the general list calls its author
    // "Reviewer" below, while the conversation shows "You".
    EXPECT_FALSE(reply.reviewerName);
    EXPECT_EQ(h.logActions(), QStringList{QStringLiteral("owner_replied")});
    // The owner acted, but the log line names the reviewer concerned.
    EXPECT_EQ(h.surface().state().reviewAccessLog.first()->reviewerName, QStringLiteral("Ada Byron"));
    EXPECT_EQ(h.takeSnack(), QStringLiteral("Reply sent"));
    // Replies count as open comments too: c1 and the reply.
    EXPECT_EQ(h.model.openCount(), 2);

    const QList<ReviewConversationRow> lines = h.conversation();
    // One line for the thread, followed by one for its reply.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].kind, QStringLiteral("thread"));
    EXPECT_EQ(lines[0].avatar, QStringLiteral("AB"));
    EXPECT_EQ(lines[1].kind, QStringLiteral("reply"));
    // A fixed mark for the owner, not the initial of the name shown beside it.
    EXPECT_EQ(lines[1].avatar, QStringLiteral("U"));
    EXPECT_EQ(lines[1].name, QStringLiteral("You"));
    EXPECT_TRUE(lines[1].byOwner);
    // The heading counts threads: still 1, although the conversation has two lines.
    EXPECT_EQ(h.invitations().value(0).conversationHeading, QStringLiteral("Conversation (1)"));
    // In the list, the reply reads as any comment without a name.
    EXPECT_TRUE(h.comments().first().meta.startsWith(QStringLiteral("Reviewer · Will · ")));

    h.model.deleteReply(reply.id);
    // The thread remains when its reply is deleted.
    EXPECT_EQ(h.conversation().size(), 1);
    // Still the single owner_replied line: deleting takes nothing out of the log and writes
    // nothing to it.
    EXPECT_EQ(h.logActions().size(), 1);
    EXPECT_FALSE(h.snacks().showing());
}

TEST(ReviewHub, ResolvingFromTheThreadLogsAndFromTheListDoesNot)
{
    Hub h;
    h.invite(QStringLiteral("inv_a"), QStringLiteral("accepted"), h.at(24));
    h.comment(QStringLiteral("c1"), QStringLiteral("inv_a"), 2);
    // Reads the store afresh on each call, so it can be asked after every step.
    const auto status = [&] { return h.surface().state().reviewComments.first()->status; };

    // The toggle in the conversation tells the reviewer's log what the owner did. The first call
    // resolves, the next one reopens.
    h.model.toggleThreadResolved(QStringLiteral("c1"));
    EXPECT_EQ(status(), QStringLiteral("resolved"));
    EXPECT_EQ(h.logActions(), QStringList{QStringLiteral("owner_resolved")});
    EXPECT_EQ(h.takeSnack(), QStringLiteral("Marked as fixed"));

    h.model.toggleThreadResolved(QStringLiteral("c1"));
    EXPECT_EQ(status(), QStringLiteral("open"));
    EXPECT_EQ(h.logActions().first(), QStringLiteral("owner_reopened"));
    // Reopening writes a log line but shows no notice, unlike resolving.
    EXPECT_EQ(h.takeSnack(), QString());

    // The toggle in the general list changes the same status without a log line or a notice.
    h.model.toggleListResolved(QStringLiteral("c1"));
    EXPECT_EQ(status(), QStringLiteral("resolved"));
    h.model.toggleListResolved(QStringLiteral("c1"));
    EXPECT_EQ(status(), QStringLiteral("open"));
    // Both lines come from the conversation; the two list toggles added none.
    EXPECT_EQ(h.logActions().size(), 2);
    EXPECT_EQ(h.takeSnack(), QString());
}

TEST(ReviewHub, InitialsOfTheFirstTwoWords)
{
    // Extra blanks are skipped, the letters are raised to capitals and a third word is ignored.
    EXPECT_EQ(reviewInitials(QStringLiteral("  ada   lovelace byron ")), QStringLiteral("AL"));
    EXPECT_EQ(reviewInitials(QStringLiteral("cher")), QStringLiteral("C"));
    // A name with no words in it falls back to a fixed pair of letters.
    EXPECT_EQ(reviewInitials(QStringLiteral("   ")), QStringLiteral("MD"));
    // An e-mail is a single word, so it gives a single letter.
    EXPECT_EQ(reviewInitials(QStringLiteral("ada@example.com")), QStringLiteral("A"));
}

TEST(ReviewHub, ActivityShowsTheNewestTenAndSixPerInvitation)
{
    Hub h;
    h.invite(QStringLiteral("inv_a"), QStringLiteral("accepted"), h.at(24));
    h.invite(QStringLiteral("inv_b"), QStringLiteral("accepted"), h.at(24));
    // Twelve lines: 0 to 7 are views by inv_a and 8 to 11 an unknown action by inv_b. Those with
    // an odd number carry no name.
    for (int i = 0; i < 12; ++i)
        h.surface().logReviewAccess(i < 8 ? QStringLiteral("viewed_entry") : QStringLiteral("mystery_action"),
                                    i < 8 ? QStringLiteral("inv_a") : QStringLiteral("inv_b"),
                                    i % 2 ? std::optional<QString>() : QStringLiteral("Ada Byron"));
    const QList<ReviewLogRow> recent = h.model.recentActivity()->rows<ReviewLogRow>();
    ASSERT_EQ(recent.size(), 10);
    // An action without a label shows its key as stored.
    EXPECT_EQ(recent[0].action, QStringLiteral("mystery_action"));
    EXPECT_EQ(recent[0].name, QStringLiteral("Reviewer"));
    EXPECT_EQ(recent[1].name, QStringLiteral("Ada Byron"));
    EXPECT_EQ(recent[9].action, QStringLiteral("viewed an entry"));

    h.model.toggleExpanded(QStringLiteral("inv_a"));
    // inv_a has eight lines and the expanded row shows six of them. This limit is apart from the
    // ten above.
    EXPECT_EQ(h.model.expandedActivity()->rowCount(), 6);
}

TEST(ReviewHub, ActionLabelsInFourLanguagesAndUnknownKeysAsTheyAre)
{
    for (const char* lang : {"en", "fr", "es", "ar"}) {
        const AppLocalizations& m = lookupAppLocalizations(QString::fromLatin1(lang));
        // The keys that must have a label in all four languages. A label equal to its key would
        // mean that it fell through to the unknown case.
        for (const char* key : {"viewed_invitation", "began_review", "viewed_entry", "left_comment", "owner_resolved",
                                "owner_replied", "owner_reopened"}) {
            const QString label = reviewAccessLogActionLabel(m, QString::fromLatin1(key));
            EXPECT_FALSE(label.isEmpty());
            EXPECT_NE(label, QString::fromLatin1(key)) << lang << " " << key;
        }
        // A key the table does not know comes back unchanged, whatever the language.
        EXPECT_EQ(reviewAccessLogActionLabel(m, QStringLiteral("owner_sang")), QStringLiteral("owner_sang"));
    }
    EXPECT_EQ(reviewAccessLogActionLabel(lookupAppLocalizations(u"en"), QStringLiteral("owner_resolved")),
              QStringLiteral("you marked a comment as fixed"));
}

// The answer alone decides: a revocation confirmed after the page that asked
// has gone still reaches the store and says so.
TEST(ReviewHub, ARevocationStandsOnTheAnswerAlone)
{
    Hub h;
    // This test needs a real window, because the question is a dialog drawn in it.
    QuickProbe probe(*h.t.scope);
    h.t.scope->router().go(QStringLiteral("/en/vault/professional-review"));
    ASSERT_TRUE(probe.idle());
    // The dialog opens from an item the engine made, as a page is.
    QQuickItem* context = nullptr;
    // qmlEngine() gives null for an item that no QML engine made, so this takes the first child
    // that has one.
    for (QQuickItem* child : probe.window()->contentItem()->childItems())
        if (!context && qmlEngine(child))
            context = child;
    ASSERT_NE(context, nullptr);
    h.invite(QStringLiteral("inv_a"), QStringLiteral("pending"), h.at(24));
    // The newest invitation stands first, so this reads inv_a here; the last part adds inv_b and
    // reads the first one again.
    const auto stored = [&] { return h.surface().state().reviewInvitations.first()->status; };
    const auto dialogShown = [&] { return visibleByName(probe.window()->contentItem(), QStringLiteral("tavConfirmAccept")) != nullptr; };
    // askRevoke returns before the question is answered, so the answer is given here and the store
    // read once the dialog has closed.
    const auto answer = [&](const char* button) {
        EXPECT_TRUE(probe.waitFor(dialogShown));
        probe.click(QString::fromLatin1(button));
        EXPECT_TRUE(probe.waitFor([&] { return !dialogShown(); }));
        EXPECT_TRUE(probe.idle());
    };

    h.model.askRevoke(context, QStringLiteral("inv_a"));
    answer("tavConfirmCancel");
    // Cancelling leaves the status, the count and the notices as they were.
    EXPECT_EQ(stored(), QStringLiteral("pending"));
    EXPECT_EQ(h.model.activeCount(), 1);
    EXPECT_FALSE(h.snacks().showing());

    h.model.askRevoke(context, QStringLiteral("inv_a"));
    answer("tavConfirmAccept");
    EXPECT_EQ(stored(), QStringLiteral("revoked"));
    EXPECT_EQ(h.model.activeCount(), 0);
    // The row is still listed, no longer live.
    EXPECT_FALSE(h.invitations().value(0).active);
    EXPECT_EQ(h.takeSnack(), QStringLiteral("Invitation revoked"));

    // Asked by a model that is gone before the answer.
    h.invite(QStringLiteral("inv_b"), QStringLiteral("pending"), h.at(24), QStringLiteral("Cher"), {}, 0);
    // A second model on the same store, so that it can be destroyed while h.model and the rest of
    // the scope live on.
    auto asking = std::make_unique<ReviewHubModel>();
    asking->attach({.surface = &h.surface(), .clock = h.t.clock.get(), .clipboard = h.t.clipboard.get(),
                    .snacks = &h.snacks(), .linkBaseAddress = {}});
    asking->askRevoke(context, QStringLiteral("inv_b"));
    // The dialog must be up before the model goes; otherwise the test would not cover an answer
    // that comes after the model's end.
    EXPECT_TRUE(probe.waitFor(dialogShown));
    // From here on the answer may not reach back into the model. What it needs, the store, the
    // messenger and the id, has to be held apart from it.
    asking.reset();
    // The page goes as well, so neither the model nor the page that was showing is left when the
    // answer comes.
    h.t.scope->router().go(QStringLiteral("/en/vault"));
    answer("tavConfirmAccept");
    // inv_b was added last, so it is the first in the store.
    EXPECT_EQ(h.surface().state().reviewInvitations.first()->status, QStringLiteral("revoked"));
    EXPECT_EQ(h.takeSnack(), QStringLiteral("Invitation revoked"));
}

TEST(ReviewHub, CopyLinkPutsTheReviewLinkOnTheClipboard)
{
    Hub h;
    h.invite(QStringLiteral("inv_a"), QStringLiteral("pending"), h.at(24));
    // The link is the base address given to attach, then /review/ and the token of the invitation,
    // not its id.
    ASSERT_TRUE(h.model.copyLink(QStringLiteral("inv_a")));
    EXPECT_EQ(h.t.clipboard->text().value_or(QString()), QStringLiteral("https://links.example/review/tok_inv_a"));
    EXPECT_EQ(h.takeSnack(), QStringLiteral("Link copied"));
    // An id that is not in the store gives false.
    EXPECT_FALSE(h.model.copyLink(QStringLiteral("inv_gone")));
}
