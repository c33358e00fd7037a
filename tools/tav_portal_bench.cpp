// Reviewer portal benchmark, offscreen: a stored document of 10,000 vault
// entries over five sections (2,000 of them in the invitation's one section)
// and 1,000 comments of the invitation. Measures the UI thread's time from a
// store change to the reviewing view derived again (filter, order, threads,
// chips), and "Post comment" to the first frame that shows the comment.
//
//   tav_portal_bench [Google Benchmark options]
#include "app/router/router.h"
#include "features/review/reviewer_portal_model.h"
#include "support/bench_application.h"
#include "support/bench_world.h"
#include "support/named_item.h"
#include "support/surface_bench.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace {

constexpr int kEntries = 10'000;
constexpr int kSections = 5;
constexpr int kComments = 1'000;
constexpr std::int64_t kNowMs = 1'765'800'000'000;
// 64 characters; the invitation in the document, the model and the page's route must all use this
// same token.
const QString kToken = QStringLiteral("ab").repeated(32);
const QString kInvitationId = QStringLiteral("inv_bench");

// Minutes count back from the fixed now, and a negative number gives a later time. The
// milliseconds are multiplied by 1,000 because demoIsoTime() takes microseconds.
QString isoAt(std::int64_t minutesAgo) { return tav::demoIsoTime((kNowMs - minutesAgo * 60'000) * 1000); }

// Entry i of the store: every fifth lies in the invitation's section.
QString entryId(int i) { return QStringLiteral("entry_%1").arg(i); }

// Builds the store's persisted JSON from the demo types' own toJson(), so that the world reads it
// as a stored document at start. main() checks the number of entries it yields.
QString document()
{
    const QStringList sections{QStringLiteral("home-possessions"), QStringLiteral("financial-accounts"),
                               QStringLiteral("digital-accounts"), QStringLiteral("personal-identification"),
                               QStringLiteral("final-wishes")};
    tav::OrderedJson entries = tav::OrderedJson::array();
    for (int i = 0; i < kEntries; ++i) {
        tav::DemoVaultEntry e;
        e.id = entryId(i);
        e.ownerId = QStringLiteral("bench");
        // Entries 0, 5, 10 and so on get the first section. The comments below find their entries
        // by multiplying by kSections, so the two must change together.
        e.sectionId = sections.at(i % kSections);
        e.title = QStringLiteral("Item %1").arg(i);
        // Texts, a number and a boolean are mixed, so the entries do not hold texts alone.
        e.data = tav::FreeJson(tav::OrderedJson{{"documentType", "Deed"},
                                                {"fullName", "Ada Lovelace"},
                                                {"address", "12 Rue de la Paix"},
                                                {"city", "Lyon"},
                                                {"accountNumber", i},
                                                {"notes", "Kept in the safe"},
                                                {"password", "secret"},
                                                {"insured", true}});
        // Every entry has its own minute: entry 0 is the oldest at 10,000 minutes back, entry
        // 9,999 the newest at one minute.
        e.createdAt = isoAt(kEntries - i);
        e.updatedAt = e.createdAt;
        entries.push_back(e.toJson());
    }
    tav::DemoReviewInvitation invitation;
    invitation.id = kInvitationId;
    invitation.ownerId = QStringLiteral("bench");
    invitation.reviewerEmail = QStringLiteral("ada@example.test");
    invitation.reviewerName = QStringLiteral("Ada Byron");
    invitation.token = kToken;
    // The scope is named in other words than the entries' section ids; it is not compared with
    // them here.
    invitation.scope = {QStringLiteral("real_estate")};
    invitation.status = QStringLiteral("accepted");
    // Minus 43,200 minutes, so the invitation expires 30 days after the fixed now and is still
    // open while the benchmarks run.
    invitation.expiresAt = isoAt(-60 * 24 * 30);
    invitation.createdAt = isoAt(60);
    invitation.acceptedAt = invitation.createdAt;
    invitation.lastActiveAt = invitation.createdAt;
    tav::OrderedJson comments = tav::OrderedJson::array();
    for (int i = 0; i < kComments; ++i) {
        tav::DemoReviewComment c;
        c.id = QStringLiteral("c_%1").arg(i);
        c.invitationId = kInvitationId;
        // On the in-scope entries, spread over the first two hundred of them.
        c.entryId = entryId((i % 200) * kSections);
        c.entryType = QStringLiteral("Deed");
        c.body = QStringLiteral("Comment %1 on the deed's second clause.").arg(i);
        // Comments 0, 4, 8 and so on are resolved, 250 in all. Comment 1 starts open, which the
        // first benchmark relies on.
        c.status = i % 4 == 0 ? QStringLiteral("resolved") : QStringLiteral("open");
        c.reviewerName = QStringLiteral("Ada Byron");
        c.sender = i % 5 == 4 ? QStringLiteral("owner") : QStringLiteral("reviewer");
        // Comment 4 answers comment 3, comment 9 answers comment 8. The parent's index leaves 3
        // when divided by 5, so it is a reviewer's comment and never itself a reply: threads are
        // one level deep.
        if (i % 5 == 4)
            c.parentId = QStringLiteral("c_%1").arg(i - 1);
        // A comment is one minute newer than the one before it, so a reply is later than its
        // parent.
        c.createdAt = isoAt(kComments - i);
        c.updatedAt = c.createdAt;
        comments.push_back(c.toJson());
    }
    const tav::OrderedJson state{{"vaultEntries", entries},
                                 {"reviewInvitations", tav::OrderedJson::array({invitation.toJson()})},
                                 {"reviewComments", comments}};
    return QString::fromStdString(tav::OrderedJson{{"state", state}, {"version", 10}}.dump());
}

// Searches like a reader of the screen would: hidden branches are skipped, and the text must match
// in full, so "Posted note 1" is not found in "Posted note 10".
bool showsText(QQuickItem* item, const QString& text)
{
    if (!item || !item->isVisible())
        return false;
    // An item without a text property yields an empty string here, which cannot equal the
    // non-empty body searched for.
    if (item->property("text").toString() == text && item->width() > 0)
        return true;
    for (QQuickItem* child : item->childItems())
        if (showsText(child, text))
            return true;
    return false;
}

using World = tav::BenchWorld;
World* g_world = nullptr;

tav::DemoSurfaceController& surface() { return g_world->scope->feature<tav::SurfaceScope>().demoSurface(); }

// Drives a model of its own, with no page over it, so the figure holds no layout or drawing by a
// view of this model.
void Portal_StoreChangeToDerived(benchmark::State& state)
{
    tav::ScopeRegistry& scope = g_world->scope->registry();
    tav::ReviewerPortalModel model;
    // The token and the store are given first, and the event loop gets a turn before the review
    // begins.
    model.setToken(kToken);
    model.attach({.surface = &surface(), .clock = &scope.get<tav::Clock>(), .snacks = nullptr});
    World::turn(5);
    model.beginReview();
    bool resolve = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The status alternates, so every iteration is a real change. The first sets "resolved";
        // after 30 the comment is "open" again, as in the document.
        surface().updateReviewCommentStatus(QStringLiteral("c_1"), resolve ? QStringLiteral("resolved")
                                                                           : QStringLiteral("open"));
        // Read as soon as the call returns, so only work done within the call is counted. Whatever
        // was queued runs in the turn below, outside the time.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        resolve = !resolve;
        World::turn(5);
    }
    state.counters["cards"] = model.entries()->rowCount();
}
BENCHMARK(Portal_StoreChangeToDerived)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Uses the model that belongs to the page on screen, found through the screen item, so a posted
// comment travels through the real view.
void Portal_PostToFrame(benchmark::State& state)
{
    World& world = *g_world;
    world.scope->router().go(QStringLiteral("/en/review/") + kToken);
    world.settle(300);
    QQuickItem* screen = tav::findNamedItem(world.window->contentItem(), QStringLiteral("reviewerPortalScreen"), true);
    auto* model = screen ? screen->findChild<tav::ReviewerPortalModel*>() : nullptr;
    // A missing screen or model ends the test before beginReview() is called; a refusal by
    // beginReview() ends it too.
    if (!model || !model->beginReview()) {
        state.SkipWithError("the portal did not open for review");
        return;
    }
    world.settle(300);
    const QString first = model->entries()->rows<tav::ReviewPortalEntryRow>().value(0).entryId;
    int n = 0;
    for (auto _ : state) {
        // Each body is new, so a comment from an earlier iteration cannot count as the one
        // awaited.
        const QString body = QStringLiteral("Posted note %1").arg(++n);
        bool framed = false;
        // Connected before the post, so no frame after it is missed. Once the text is found the
        // tree is not searched again.
        const auto connection = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] {
            framed = framed || showsText(world.window->contentItem(), body);
        });
        QElapsedTimer timer;
        timer.start();
        if (!model->postComment(first, body)) {
            state.SkipWithError("the comment was refused");
            break;
        }
        while (!framed) {
            World::turn(1);
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("the comment never showed");
                break;
            }
        }
        // The time includes the search of the item tree in the frame handler, not just the
        // drawing.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
        World::turn(20);
    }
}
// Posted comments stay in the store, so each iteration works on one more than the last.
BENCHMARK(Portal_PostToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    tav::BenchApplication app(argc, argv);
    World world(tav::surfaceBenchOptions(kNowMs, document()));
    if (!world.window) {
        std::fprintf(stderr, "tav_portal_bench: the root view failed to load\n");
        return 1;
    }
    world.settle(300);
    g_world = &world;
    // Without this check a document that failed to load would give fast but meaningless times over
    // a store lacking these entries.
    if (world.scope->feature<tav::SurfaceScope>().demoSurface().state().vaultEntries.size() != kEntries) {
        std::fprintf(stderr, "tav_portal_bench: the store did not read the document\n");
        return 1;
    }
    return tav::runRegisteredBenchmarks(argc, argv);
}
