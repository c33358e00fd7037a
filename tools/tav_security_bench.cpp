// Security course overview benchmark, offscreen on the software backend at
// 1280x900 with three chapters completed: the time from Navigator.open() of
// the overview, from another page, to the first frame that shows its last
// chapter card.
//
//   tav_security_bench [Google Benchmark options]
#include "app/router/router.h"
#include "app/router/router_scope.h"
#include "features/security_education/data/security_progress.h"
#include "navigation/routes.h"
#include "support/bench_application.h"
#include "support/bench_world.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool showsTheLastCard(QQuickItem* item)
{
    if (!item || !item->isVisible())
        return false;
    if (item->objectName() == u"securityOverviewCard-covenant" && item->width() > 0)
        return true;
    for (QQuickItem* child : item->childItems())
        if (showsTheLastCard(child))
            return true;
    return false;
}

tav::BenchWorld* g_world = nullptr;

void SecurityOverview_OpenToFirstFrame(benchmark::State& state)
{
    tav::BenchWorld& world = *g_world;
    tav::Navigator& navigator = world.scope->feature<tav::RouterScope>().navigator();
    for (auto _ : state) {
        navigator.open(tav::Routes::insights());
        world.settle(50);
        bool framed = false;
        const auto connection = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] {
            if (showsTheLastCard(world.window->contentItem()))
                framed = true;
        });
        QElapsedTimer timer;
        timer.start();
        navigator.open(tav::Routes::security());
        while (!framed) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("the overview never showed");
                break;
            }
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
    }
}
BENCHMARK(SecurityOverview_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    tav::BenchApplication app(argc, argv);
    tav::BenchWorldOptions options;
    options.preferences.insert(tav::securityProgressKey,
                               QStringLiteral(R"(["zero-knowledge","recovery-phrase","quantum"])"));
    options.route = QStringLiteral("/en/insights");
    tav::BenchWorld world(std::move(options));
    if (!world.window) {
        std::fprintf(stderr, "tav_security_bench: the root view failed to load\n");
        return 1;
    }
    world.settle(300);
    g_world = &world;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
