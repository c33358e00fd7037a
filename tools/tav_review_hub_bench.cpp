// Professional review page benchmark over a store of 500 invitations, 5,000
// comments and 200 access-log lines, offscreen: the UI thread's time from a
// store change to the page model's lists and counters derived again, the
// derivation alone, and the time from Router::go() to the first frame that
// shows an invitation.
//
//   tav_review_hub_bench [Google Benchmark options]
#include "app/router/router.h"
#include "features/review/review_hub_model.h"
#include "support/bench_application.h"
#include "support/bench_world.h"
#include "support/surface_bench.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace {

// Generates a store document, loads it into one World and times the review page's work over it.
// main checks that the comments arrived and sets g_world before running anything, since the
// benchmarks reach the store, clock and router through that pointer. Two of them attach a model of
// their own to the shared store and change a comment or a filter; the third navigates with the
// router and waits for a suitable frame. The World is shared, so a change to the store outlasts
// the benchmark that makes it.
constexpr int kInvitations = 500;
constexpr int kComments = 5000;
constexpr int kLogLines = 200;
// Both the document's dates and the World's options are built from this instant, so expiry dates
// keep their distance from it on whatever day the benchmark runs.
constexpr std::int64_t kNowMs = 1'765'800'000'000;

// Negative minutes give a time ahead: isoAt(-60) is 3,600,000 ms after kNowMs. The last factor
// turns milliseconds into microseconds.
QString isoAt(std::int64_t minutesAgo)
{
    return tav::demoIsoTime((kNowMs - minutesAgo * 60'000) * 1000);
}

// The stored customer-surface document: the review lists only.
QString reviewDocument()
{
    const QStringList scopes{QStringLiteral("will"), QStringLiteral("trust"), QStringLiteral("insurance"),
                             QStringLiteral("real_estate"), QStringLiteral("financial")};
    const QStringList statuses{QStringLiteral("pending"), QStringLiteral("accepted"), QStringLiteral("revoked")};
    QJsonArray invitations;
    // The remainders spread the cases. Invitation 7 gets 7 % 5 + 1 = 3 scopes and status 7 % 3 =
    // 1, accepted. Expiry repeats every 40: remainder 0 expired ten hours ago, 10 expires exactly
    // at kNowMs, and 39 has 29 hours left.
    for (int i = 0; i < kInvitations; ++i)
        invitations.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("inv_%1").arg(i)},
            {QStringLiteral("owner_id"), QStringLiteral("bench")},
            {QStringLiteral("reviewer_email"), QStringLiteral("reviewer%1@example.test").arg(i)},
            {QStringLiteral("reviewer_name"), QStringLiteral("Reviewer Number %1").arg(i)},
            {QStringLiteral("token"), QStringLiteral("tok_%1").arg(i)},
            {QStringLiteral("scope"), QJsonArray::fromStringList(scopes.mid(0, 1 + i % scopes.size()))},
            {QStringLiteral("status"), statuses.at(i % statuses.size())},
            {QStringLiteral("expires_at"), isoAt(-(i % 40 - 10) * 60)},
            {QStringLiteral("created_at"), isoAt(i * 7)},
        });
    QJsonArray comments;
    // Each invitation receives ten comments, inv_1 having c_1, c_501 up to c_4501. As 500 is a
    // multiple of 4, the status follows the invitation: all ten comments of inv_4 are resolved,
    // all ten of inv_1 open.
    for (int i = 0; i < kComments; ++i) {
        QJsonObject c{
            {QStringLiteral("id"), QStringLiteral("c_%1").arg(i)},
            {QStringLiteral("invitation_id"), QStringLiteral("inv_%1").arg(i % kInvitations)},
            {QStringLiteral("entry_id"), QStringLiteral("entry_%1").arg(i % 97)},
            {QStringLiteral("entry_type"), QStringLiteral("Will")},
            {QStringLiteral("body"), QStringLiteral("Comment %1 on the clause about the executor.").arg(i)},
            {QStringLiteral("status"), i % 4 == 0 ? QStringLiteral("resolved") : QStringLiteral("open")},
            {QStringLiteral("reviewer_name"), QStringLiteral("Reviewer Number %1").arg(i % kInvitations)},
            {QStringLiteral("sender"), QStringLiteral("reviewer")},
            {QStringLiteral("created_at"), isoAt(i)},
            {QStringLiteral("updated_at"), isoAt(i)},
        };
        // Every fifth answers the comment before it.
        if (i % 5 == 4)
            c.insert(QStringLiteral("parent_id"), QStringLiteral("c_%1").arg(i - 1));
        comments.append(c);
    }
    QJsonArray log;
    // The 200 lines fall on the first 50 invitations, four on each; the others have no log.
    for (int i = 0; i < kLogLines; ++i)
        log.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("log_%1").arg(i)},
            {QStringLiteral("invitation_id"), QStringLiteral("inv_%1").arg(i % 50)},
            {QStringLiteral("reviewer_name"), QStringLiteral("Reviewer Number %1").arg(i % 50)},
            {QStringLiteral("action"), QStringLiteral("viewed_entry")},
            {QStringLiteral("created_at"), isoAt(i * 3)},
        });
    const QJsonObject state{{QStringLiteral("reviewInvitations"), invitations},
                            {QStringLiteral("reviewComments"), comments},
                            {QStringLiteral("reviewAccessLog"), log}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("version"), 10}, {QStringLiteral("state"), state}})
                                 .toJson(QJsonDocument::Compact));
}

// Searches depth first and stops at the first match. A hidden item ends the search of its whole
// branch, and an invitation without width does not count, since it would not be seen in the frame.
// A null item gives false.
bool showsAnInvitation(QQuickItem* item)
{
    if (!item || !item->isVisible())
        return false;
    if (item->objectName() == u"reviewInvitation" && item->width() > 0)
        return true;
    for (QQuickItem* child : item->childItems())
        if (showsAnInvitation(child))
            return true;
    return false;
}

using World = tav::BenchWorld;
// Points at a local of main, so it is valid only while main runs the benchmarks.
World* g_world = nullptr;

tav::DemoSurfaceController& surface()
{
    return g_world->scope->feature<tav::SurfaceScope>().demoSurface();
}

// A model as the page makes it, over the scope's store.
std::unique_ptr<tav::ReviewHubModel> attachedModel()
{
    auto model = std::make_unique<tav::ReviewHubModel>();
    tav::ScopeRegistry& scope = g_world->scope->registry();
    // The clipboard and snacks are left null: the benchmarks only expand an invitation, switch the
    // filter and count rows. The model gets pointers into the shared World, so it must be gone
    // before the World is; each benchmark owns its model locally for that reason.
    model->attach({.surface = &surface(), .clock = &scope.get<tav::Clock>(), .clipboard = nullptr, .snacks = nullptr,
                   .linkBaseAddress = {}});
    return model;
}

// Only the store call is timed, so the figure holds the derivation that runs inside that call.
// Anything it leaves for the event loop runs in the turn after the time is taken.
void ReviewHub_StoreChangeToDerived(benchmark::State& state)
{
    auto model = attachedModel();
    // c_1 belongs to inv_1, so the comment that changes lies in the expanded invitation.
    model->toggleExpanded(QStringLiteral("inv_1"));
    bool resolve = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        surface().updateReviewCommentStatus(QStringLiteral("c_1"), resolve ? QStringLiteral("resolved")
                                                                           : QStringLiteral("open"));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // Alternating makes every call a change of status. c_1 starts open, is resolved first, and
        // after thirty calls is open again, as the other benchmarks expect to share the store.
        resolve = !resolve;
        World::turn(5);
    }
    state.counters["rows"] = model->lines()->rowCount();
}
BENCHMARK(ReviewHub_StoreChangeToDerived)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void ReviewHub_DeriveOnly(benchmark::State& state)
{
    auto model = attachedModel();
    model->toggleExpanded(QStringLiteral("inv_1"));
    bool shown = true;
    for (auto _ : state) {
        // The store stays untouched here; flipping the filter is what makes the model derive its
        // lists again. The flag changes every time so that no call repeats the one before.
        model->setShowResolved(shown);
        shown = !shown;
    }
}
BENCHMARK(ReviewHub_DeriveOnly)->Unit(benchmark::kMillisecond)->Iterations(30);

void ReviewHub_GoToFirstFrame(benchmark::State& state)
{
    World& world = *g_world;
    tav::Router& router = world.scope->router();
    for (auto _ : state) {
        // Leaves the review page first; if it were still showing, the next frame would end the
        // wait at once. The pause lets the change of page finish before the timer starts.
        router.go(QStringLiteral("/en/vault/quick-add-items"));
        world.settle(50);
        bool framed = false;
        // Frames swapped before an invitation is visible are ignored. The search of the item tree
        // runs inside the measured time.
        const auto connection = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] {
            if (showsAnInvitation(world.window->contentItem()))
                framed = true;
        });
        QElapsedTimer timer;
        timer.start();
        router.go(QStringLiteral("/en/vault/professional-review"));
        while (!framed) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // Ends the wait after ten seconds if the page stays empty. The break leaves only the
            // inner loop, so the slot is still disconnected below.
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("no invitation ever showed");
                break;
            }
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The slot writes to a variable of this iteration and must not outlive it.
        QObject::disconnect(connection);
    }
}
BENCHMARK(ReviewHub_GoToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    tav::BenchApplication app(argc, argv);
    World world(tav::surfaceBenchOptions(kNowMs, reviewDocument()));
    if (!world.window) {
        std::fprintf(stderr, "tav_review_hub_bench: the root view failed to load\n");
        return 1;
    }
    world.settle(300);
    g_world = &world;
    // A document that was not taken up would leave the benchmarks timing a nearly empty page, so
    // the comment count is checked before any of them runs.
    if (world.scope->feature<tav::SurfaceScope>().demoSurface().state().reviewComments.size() != kComments) {
        std::fprintf(stderr, "tav_review_hub_bench: the store did not read the document\n");
        return 1;
    }
    return tav::runRegisteredBenchmarks(argc, argv);
}
