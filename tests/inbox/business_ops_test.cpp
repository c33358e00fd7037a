// The business and review operations of the customer-surface store, on the
// manual clock.
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

// Builds the starting preferences of a test: the state is wrapped in its envelope and put under
// customerSurfaceKey in the clear, without a seal. The store reads such a text as well as a sealed
// one.
QHash<QString, PreferenceStore::Value> withState(const OrderedJson& state)
{
    // A null state leaves the key out altogether, so the store starts as on a first run. An
    // envelope around null would already be a stored document.
    if (state.is_null())
        return {};
    return {{customerSurfaceKey, QString::fromStdString(OrderedJson{{"state", state}, {"version", 10}}.dump())}};
}

// A store over a document holding the given state (none when null), on the
// manual clock, its changes counted.
struct Store {
    // The ids are seeded before store() is first called, so they repeat from run to run. The
    // counter is connected last and leaves out what happened while the store was being made. The
    // connection captures this, so a Store has to stay where it was built.
    explicit Store(const OrderedJson& state = nullptr) : t(withState(state))
    {
        t.scope->feature<SurfaceScope>().idSource().seed(3);
        QObject::connect(&store(), &DemoSurfaceController::changed, [this] { ++changes; });
    }
    DemoSurfaceController& store() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    const DemoSurfaceState& state() { return store().state(); }
    // The state as the file holds it once every write landed.
    OrderedJson stored()
    {
        // The order matters: flush() waits for the writes already started, the event loop then
        // delivers what is still queued, and only after that is the file read. It is read through
        // a second PreferenceStore, not through the live one, and opened under the key it was
        // sealed for.
        await(store().flush());
        QCoreApplication::processEvents();
        const auto sealed = t.reopen()->getString(customerSurfaceKey);
        if (!sealed)
            return nullptr;
        const QString text = await(openSealedValue(t.sealer, customerSurfaceKey, sealed)).text;
        return OrderedJson::parse(text.toStdString())["state"];
    }
    // One second between two records gives them different times, so that "latest first" has just
    // one right answer.
    void tick() { t.clock->advanceMs(1000); }

    TestScope t;
    int changes = 0;
};

// The default business vault plays A: every state holds it.
const QString A = defaultBusinessVaultId;

// A state whose business vaults are A, B and C, in this order; C archived
// with a reason.
OrderedJson threeVaults()
{
    OrderedJson vaults = OrderedJson::array();
    vaults.push_back(defaultBusinessVault().toJson());
    for (const char* id : {"B", "C"}) {
        DemoBusinessVault v;
        v.id = QLatin1String(id);
        v.userId = demoUserId;
        v.businessName = QStringLiteral("Business ") + QLatin1String(id);
        v.createdAt = QStringLiteral("2024-01-01T00:00:00.000Z");
        // The size is taken before the vault itself is added, so B gets 1 and C gets 2, the same
        // as their places in the list.
        v.orderIndex = vaults.size();
        vaults.push_back(v.toJson());
    }
    return OrderedJson{{"businessVaults", vaults}};
}

// Writes the vaults in list order, each as id and order index, so that one text checks both. "C0
// A1 B2" means that C comes first with index 0. The default vault's own id is shortened to A.
QString order(const DemoSurfaceState& state)
{
    QStringList out;
    for (const auto& v : state.businessVaults)
        out << (v->id == A ? QStringLiteral("A") : v->id) + QString::number(v->orderIndex);
    return out.join(QLatin1Char(' '));
}

// The reference points into the given state, so the tests look the vault up again after each
// change and don't keep it. An id that is not there throws, which fails the test at once.
const DemoBusinessVault& vaultOf(const DemoSurfaceState& state, const QString& id)
{
    for (const auto& v : state.businessVaults)
        if (v->id == id)
            return *v;
    throw std::runtime_error("no such vault");
}

// The comments made here share one invitation and one fixed time, so a different updatedAt can
// only come from the store. The status stays at the record's default.
DemoReviewComment comment(const char* id, const char* parent = nullptr)
{
    DemoReviewComment c;
    c.id = QLatin1String(id);
    c.invitationId = QStringLiteral("inv-1");
    c.body = QStringLiteral("About ") + QLatin1String(id);
    if (parent)
        c.parentId = QLatin1String(parent);
    c.createdAt = QStringLiteral("2024-02-01T00:00:00.000Z");
    c.updatedAt = c.createdAt;
    return c;
}

// Works for lists of different record types, as long as the elements point to records with an id.
QStringList ids(const auto& list)
{
    QStringList out;
    for (const auto& record : list)
        out << record->id;
    return out;
}

} // namespace

// A listed vault gets its position in the argument as index, and unknown or repeated ids use up
// their positions. The others follow in their old order, counted on from the length of the
// argument. With {"X", "B"}, X takes 0 and is dropped, B gets 1, and A and C get 2 and 3. With {A,
// A, "B"}, A gets 0, B gets 2 and C gets 3.
TEST(BusinessVaults, ReorderPlacesTheListedOnesThenTheOthers)
{
    struct Case {
        QStringList ids;
        const char* expected;
    };
    const Case cases[] = {
        {{"C", A}, "C0 A1 B2"},
        {{"X", "B"}, "B1 A2 C3"},
        // A repeated id counts at its first position only; its later
        // positions are skipped like unknown ids.
        {{A, A, "B"}, "A0 B2 C3"},
        {{"B", A, "B", "C"}, "B0 A1 C3"},
        {{}, "A0 B1 C2"},
    };
    for (const Case& c : cases) {
        // Each case needs its own store, as a reorder would otherwise start from the order the
        // case before left behind.
        Store s(threeVaults());
        s.store().reorderBusinessVaults(c.ids);
        EXPECT_EQ(order(s.state()), QLatin1String(c.expected)) << c.ids.join(',').toStdString();
        // Three records in the file show that a repeated id does not double a vault and an unknown
        // or unlisted one does not lose any.
        EXPECT_EQ(s.stored()["businessVaults"].size(), 3u) << c.expected;
        // Every other field is kept.
        EXPECT_EQ(vaultOf(s.state(), QStringLiteral("B")).businessName, QStringLiteral("Business B"));
    }
}

TEST(BusinessVaults, ArchiveUnarchiveAndRename)
{
    Store s(threeVaults());
    const QString b = QStringLiteral("B");
    s.store().archiveBusinessVault(b, QStringLiteral("Sold"));
    EXPECT_TRUE(vaultOf(s.state(), b).archived);
    EXPECT_EQ(vaultOf(s.state(), b).archiveReason, QStringLiteral("Sold"));
    // Without a reason the old one goes.
    s.store().archiveBusinessVault(b, std::nullopt);
    EXPECT_TRUE(vaultOf(s.state(), b).archived);
    EXPECT_EQ(vaultOf(s.state(), b).archiveReason, std::nullopt);
    // A reason is set again first, because the call before cleared it; otherwise the check after
    // unarchiving would prove nothing.
    s.store().archiveBusinessVault(b, QStringLiteral("Merged"));
    s.store().unarchiveBusinessVault(b);
    EXPECT_FALSE(vaultOf(s.state(), b).archived);
    EXPECT_EQ(vaultOf(s.state(), b).archiveReason, std::nullopt);

    // The name is trimmed at both ends, tabs included, and the space inside it stays.
    s.store().renameBusinessVault(b, QStringLiteral("  Harbor Bakery \t"));
    EXPECT_EQ(vaultOf(s.state(), b).businessName, QStringLiteral("Harbor Bakery"));
    const int before = s.changes;
    // A name of spaces only is empty once trimmed and does not replace the old one, yet the call
    // still counts as a change and signals once.
    s.store().renameBusinessVault(b, QStringLiteral("   "));
    EXPECT_EQ(vaultOf(s.state(), b).businessName, QStringLiteral("Harbor Bakery"));
    EXPECT_EQ(s.changes, before + 1);
    EXPECT_EQ(s.stored()["businessVaults"][1]["business_name"], "Harbor Bakery");
}

TEST(BusinessVaults, AnUnknownIdChangesNothingButStillWrites)
{
    // The state is copied as JSON before the first operation, so every later comparison is against
    // the same starting point.
    Store s(threeVaults());
    const OrderedJson before = s.state().toJson();
    const std::function<void()> operations[] = {
        [&] { s.store().archiveBusinessVault(QStringLiteral("X"), QStringLiteral("Sold")); },
        [&] { s.store().unarchiveBusinessVault(QStringLiteral("X")); },
        [&] { s.store().renameBusinessVault(QStringLiteral("X"), QStringLiteral("New")); },
        [&] { s.store().updateAccessRoleStatus(QStringLiteral("X"), QStringLiteral("paused")); },
        [&] { s.store().updateReviewInvitation(QStringLiteral("X"), QStringLiteral("2024")); },
        [&] { s.store().revokeReviewInvitation(QStringLiteral("X")); },
        [&] { s.store().updateReviewCommentStatus(QStringLiteral("X"), QStringLiteral("resolved")); },
        [&] { s.store().deleteReviewComment(QStringLiteral("X")); },
    };
    int expected = 0;
    for (const auto& operation : operations) {
        operation();
        // The expected count grows by one per operation, so an operation that signals twice, or
        // not at all, fails at its own step and not at the end.
        EXPECT_EQ(s.changes, ++expected);
        EXPECT_EQ(s.state().toJson(), before);
    }
    // Nothing was stored before: the first write made the document.
    EXPECT_EQ(s.stored(), before);
}

TEST(AccessRoles, AddUpdateAndListLatestFirst)
{
    Store s;
    // metadata is not given here, nor is permissionTemplate for the second role. The owner and the
    // id are not part of the input: the store fills them in, the id with the "demo_" form.
    const DemoAccessRole first = s.store().addAccessRole({.notes = std::nullopt,
                                                          .permissionLevel = QStringLiteral("view"),
                                                          .permissionTemplate = QStringLiteral("accountant"),
                                                          .recipientId = QStringLiteral("r-1"),
                                                          .roleType = QStringLiteral("advisor"),
                                                          .sectionScope = {QStringLiteral("financial")},
                                                          .status = QStringLiteral("active")});
    s.tick();
    const DemoAccessRole second = s.store().addAccessRole({.notes = QStringLiteral("Only taxes"),
                                                           .permissionLevel = QStringLiteral("edit"),
                                                           .recipientId = QStringLiteral("r-2"),
                                                           .roleType = QStringLiteral("partner"),
                                                           .status = QStringLiteral("paused")});
    EXPECT_EQ(first.ownerId, demoUserId);
    EXPECT_EQ(first.metadata, std::nullopt);
    EXPECT_EQ(first.permissionTemplate, QStringLiteral("accountant"));
    EXPECT_EQ(second.notes, QStringLiteral("Only taxes"));
    EXPECT_TRUE(first.id.startsWith(QStringLiteral("demo_")));
    // A new role goes in front, so the second one is at front() and the first at back(). The
    // checks below depend on these places.
    EXPECT_EQ(ids(s.state().accessRoles), (QStringList{second.id, first.id}));
    EXPECT_EQ(s.state().accessRoles.front().value(), second);

    // Only the role with this id changes; the other keeps "paused", the status it was added with.
    s.store().updateAccessRoleStatus(first.id, QStringLiteral("revoked"));
    EXPECT_EQ(s.state().accessRoles.back()->status, QStringLiteral("revoked"));
    EXPECT_EQ(s.state().accessRoles.front()->status, QStringLiteral("paused"));
    EXPECT_EQ(ids(s.store().getAccessRoles()), (QStringList{second.id, first.id}));
}

TEST(AccessRoles, EventsAreStoredUncappedAndListedLatestHundred)
{
    Store s;
    // The events carry their number in the details, 0 to 149, so the two ends of the listing show
    // which of them were left out.
    for (int i = 0; i < 150; ++i) {
        s.store().logAccessEvent(QStringLiteral("role-1"), QStringLiteral("granted"),
                                 FreeJson(OrderedJson{{"n", i}}));
        s.tick();
    }
    EXPECT_EQ(s.state().accessRoleEvents.size(), 150);
    EXPECT_EQ(s.stored()["accessRoleEvents"].size(), 150u);
    // The limit applies to the listing alone: of 150 events the latest 100 come back, from 149
    // down to 50, while the state and the file keep them all.
    const DemoList<DemoAccessEvent> listed = s.store().getAccessRoleEvents();
    ASSERT_EQ(listed.size(), 100);
    EXPECT_EQ(listed.front()->details->json()["n"], 149);
    EXPECT_EQ(listed.back()->details->json()["n"], 50);
    EXPECT_EQ(listed.front()->ownerId, demoUserId);
    EXPECT_EQ(listed.front()->accessRoleId, QStringLiteral("role-1"));
}

TEST(PelloryDelivery, AGivenPartReplacesAndAMissingPartStays)
{
    Store s;
    const FreeJson settings(OrderedJson{{"triggers", {"inactivity"}}, {"ownerConfirmed", true}});
    const FreeJson matrix(OrderedJson{{"r-1", {"Financial"}}});
    // The parts are set in two calls, each with the other part missing. The second call would wipe
    // the settings if a missing part were taken as an empty one.
    s.store().setPelloryDelivery(std::nullopt, settings);
    s.store().setPelloryDelivery(matrix, std::nullopt);
    EXPECT_EQ(s.state().pelloryDelivery->settings, settings);
    EXPECT_EQ(s.state().pelloryDelivery->matrix, matrix);
    // A FreeJson made without a value is still a given part, unlike nullopt. It replaces the
    // matrix, which is then written as an empty object.
    s.store().setPelloryDelivery(FreeJson(), std::nullopt);
    EXPECT_EQ(s.state().pelloryDelivery->settings, settings);
    EXPECT_EQ(s.stored()["pelloryDelivery"], (OrderedJson{{"settings", settings.json()}, {"matrix", OrderedJson::object()}}));
}

TEST(ReviewRecords, InvitationsByTokenUpdateAndRevoke)
{
    Store s;
    DemoReviewInvitation invitation;
    invitation.id = QStringLiteral("inv-1");
    invitation.ownerId = demoUserId;
    invitation.reviewerEmail = QStringLiteral("lawyer@example.org");
    invitation.token = QStringLiteral("tok-1");
    invitation.expiresAt = QStringLiteral("2030-01-01T00:00:00.000Z");
    invitation.createdAt = QStringLiteral("2024-01-01T00:00:00.000Z");
    EXPECT_EQ(s.store().addReviewInvitation(invitation), invitation);
    // The copy differs in id and token only, so the lookup by token below can't find the right
    // record by any other field. The second invitation goes in front, which leaves inv-1 at
    // back().
    DemoReviewInvitation other = invitation;
    other.id = QStringLiteral("inv-2");
    other.token = QStringLiteral("tok-2");
    s.store().addReviewInvitation(other);
    EXPECT_EQ(ids(s.state().reviewInvitations), (QStringList{"inv-2", "inv-1"}));

    // Looking up a token is a plain query, whether it finds an invitation or not: the change count
    // has to stay as it is.
    const int before = s.changes;
    EXPECT_EQ(s.store().getReviewInvitationByToken(QStringLiteral("tok-9")), std::nullopt);
    ASSERT_TRUE(s.store().getReviewInvitationByToken(QStringLiteral("tok-1")));
    EXPECT_EQ((*s.store().getReviewInvitationByToken(QStringLiteral("tok-1")))->id, QStringLiteral("inv-1"));
    EXPECT_EQ(s.changes, before);

    // The arguments after the id are the last activity, the acceptance and the status. The second
    // call gives only the last activity, so the acceptance time and the status of the first call
    // must survive it.
    s.store().updateReviewInvitation(QStringLiteral("inv-1"), QStringLiteral("2024-03-01T00:00:00.000Z"),
                                     QStringLiteral("2024-03-01T00:00:00.000Z"), QStringLiteral("accepted"));
    s.store().updateReviewInvitation(QStringLiteral("inv-1"), QStringLiteral("2024-03-02T00:00:00.000Z"));
    const DemoReviewInvitation& updated = *s.state().reviewInvitations.back();
    EXPECT_EQ(updated.status, QStringLiteral("accepted"));
    EXPECT_EQ(updated.acceptedAt, QStringLiteral("2024-03-01T00:00:00.000Z"));
    EXPECT_EQ(updated.lastActiveAt, QStringLiteral("2024-03-02T00:00:00.000Z"));

    // Revoking changes the status only; the last activity stays. The other invitation still has
    // its default status, "pending".
    s.store().revokeReviewInvitation(QStringLiteral("inv-1"));
    EXPECT_EQ(s.state().reviewInvitations.back()->status, QStringLiteral("revoked"));
    EXPECT_EQ(s.state().reviewInvitations.back()->lastActiveAt, QStringLiteral("2024-03-02T00:00:00.000Z"));
    EXPECT_EQ(s.state().reviewInvitations.front()->status, QStringLiteral("pending"));
}

TEST(ReviewRecords, CommentsStatusAndDeleteWithDirectReplies)
{
    Store s;
    // Two replies to c1, a reply to one of those replies, and a comment apart. Each is put in
    // front, so the list is the reverse of this order.
    for (const DemoReviewComment& c : {comment("c1"), comment("r1", "c1"), comment("r2", "c1"), comment("rr", "r1"),
                                       comment("c2")})
        s.store().addReviewComment(c);
    EXPECT_EQ(ids(s.state().reviewComments), (QStringList{"c2", "rr", "r2", "r1", "c1"}));
    // The manual clock moves from 22:13:20 to 22:13:21, the time the status change then writes
    // into updatedAt. createdAt keeps the later date the helper gave it.
    s.tick();
    s.store().updateReviewCommentStatus(QStringLiteral("c2"), QStringLiteral("resolved"));
    EXPECT_EQ(s.state().reviewComments.front()->status, QStringLiteral("resolved"));
    EXPECT_EQ(s.state().reviewComments.front()->updatedAt, QStringLiteral("2023-11-14T22:13:21.000Z"));
    EXPECT_EQ(s.state().reviewComments.front()->createdAt, QStringLiteral("2024-02-01T00:00:00.000Z"));

    // Deleting takes the comment and those whose parentId names it: c1, r1 and r2 go. rr names r1
    // as its parent, so it stays although r1 is gone, because replies are not followed further
    // down.
    s.store().deleteReviewComment(QStringLiteral("c1"));
    EXPECT_EQ(ids(s.state().reviewComments), (QStringList{"c2", "rr"}));
    EXPECT_EQ(s.stored()["reviewComments"].size(), 2u);
}

TEST(ReviewRecords, TheAccessLogKeepsTheLatestTwoHundred)
{
    Store s;
    // One entry more than the log holds. Entry 0 is the oldest and falls out, which leaves 200
    // down to 1. Even numbers carry a reviewer name and odd ones none, so front and back also show
    // both forms.
    for (int i = 0; i < 201; ++i) {
        s.store().logReviewAccess(QStringLiteral("viewed_entry"), QStringLiteral("inv-1"),
                                  i % 2 ? std::optional<QString>() : QStringLiteral("Dana"),
                                  QStringLiteral("e-%1").arg(i));
        s.tick();
    }
    const DemoList<DemoReviewAccessLog>& log = s.state().reviewAccessLog;
    ASSERT_EQ(log.size(), 200);
    EXPECT_EQ(log.front()->entryId, QStringLiteral("e-200"));
    EXPECT_EQ(log.back()->entryId, QStringLiteral("e-1"));
    EXPECT_EQ(log.front()->reviewerName, QStringLiteral("Dana"));
    EXPECT_EQ(log.back()->reviewerName, std::nullopt);
    EXPECT_EQ(log.front()->action, QStringLiteral("viewed_entry"));
    EXPECT_EQ(s.stored()["reviewAccessLog"].size(), 200u);
}
