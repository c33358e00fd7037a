// Security course benchmarks, offscreen on the software backend at 1280x900
// with three chapters completed: the time from Navigator.open() of the
// overview, from another page, to the first frame that shows its last chapter
// card; and the time from a tap on a chapter's "Next" link to the first frame
// that shows the next chapter, on the same page.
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
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The first visible item of that name, with a size.
QQuickItem* shownItem(QQuickItem* item, QStringView name)
{
    // isVisible() is false as soon as an ancestor is hidden, so a hidden item rules out its whole
    // subtree and the search stops here.
    if (!item || !item->isVisible())
        return nullptr;
    // An item that has the name but no width yet is passed over, though its children are still
    // searched. Height is not looked at.
    if (item->objectName() == name && item->width() > 0)
        return item;
    // Depth first, in childItems() order: when a name occurs twice, the earlier branch wins, and a
    // parent wins over its own children.
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shownItem(child, name))
            return found;
    return nullptr;
}

bool showsTheLastCard(QQuickItem* item) { return shownItem(item, u"securityOverviewCard-covenant") != nullptr; }

// Clicks an item's middle, as a tap does.
void tap(QQuickWindow* window, QQuickItem* item)
{
    // Window coordinates, taken at the time of the call: the item must already be laid out and
    // scrolled to its final place.
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QMouseEvent press(QEvent::MouseButtonPress, at, at, window->mapToGlobal(at.toPoint()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once, so whatever the handlers do synchronously is over when tap()
    // returns and falls within a timer started before it.
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, window->mapToGlobal(at.toPoint()), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

// Benchmark functions receive only their State, so main() hands them its local world through this
// pointer, set before the benchmarks run.
tav::BenchWorld* g_world = nullptr;

void SecurityOverview_OpenToFirstFrame(benchmark::State& state)
{
    tav::BenchWorld& world = *g_world;
    tav::Navigator& navigator = world.scope->feature<tav::RouterScope>().navigator();
    for (auto _ : state) {
        // Every iteration leaves the overview first, so the timed open() is a real change of page.
        // Leaving and settling stay outside the timer.
        navigator.open(tav::Routes::insights());
        world.settle(50);
        bool framed = false;
        // Connected before open(), so that no frame is missed. The lambda refers to this
        // iteration's `framed` and must be disconnected before that goes out of scope.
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
                // Leaves only the waiting loop, so the disconnect below still runs.
                break;
            }
        }
        // UseManualTime() takes seconds: 12,500,000 ns become 0.0125, reported as 12.5 ms.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
    }
}
BENCHMARK(SecurityOverview_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void SecurityChapter_NextToFirstFrame(benchmark::State& state)
{
    tav::BenchWorld& world = *g_world;
    tav::Navigator& navigator = world.scope->feature<tav::RouterScope>().navigator();
    navigator.open(tav::Routes::security());
    world.settle(50);
    navigator.open(tav::Routes::securityChapter(QStringLiteral("zero-knowledge")));
    world.settle(100);
    // Looked up once and used in all iterations, which holds only while the chapter page is
    // reused; the check at the end of the loop guards that.
    QQuickItem* root = world.window->contentItem();
    QQuickItem* screen = shownItem(root, u"securityChapterScreen");
    QQuickItem* scroll = shownItem(root, u"securityChapterScroll");
    if (!screen || !scroll) {
        state.SkipWithError("the chapter never showed");
        return;
    }
    for (auto _ : state) {
        // From chapter 11 the next is 12, after which the walk starts again
        // (in place too), outside the timing.
        if (world.scope->router().location().endsWith(u"/covenant")) {
            navigator.open(tav::Routes::securityChapter(QStringLiteral("zero-knowledge")));
            world.settle(50);
        }
        // Read before the tap, because a slug that differs from this one is what marks the next
        // chapter as shown.
        const QString before = screen->property("slug").toString();
        // The links at the foot of the page, brought into view.
        scroll->setProperty("contentY", qMax(0.0, scroll->property("contentHeight").toReal() - scroll->height()));
        // Lets the scroll take effect before tap() works out where the link is.
        world.settle(20);
        QQuickItem* next = shownItem(root, u"securityChapterNext");
        if (!next) {
            state.SkipWithError("no Next link");
            break;
        }
        bool framed = false;
        const auto connection = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] {
            if (screen->property("slug").toString() != before)
                framed = true;
        });
        QElapsedTimer timer;
        timer.start();
        tap(world.window, next);
        while (!framed) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("the next chapter never showed");
                break;
            }
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
        // Compares the items themselves: a rebuilt page would make this a different measurement
        // and leave `screen` and `scroll` pointing at the old one.
        if (shownItem(root, u"securityChapterScreen") != screen) {
            state.SkipWithError("the page was made anew");
            break;
        }
    }
}
// Twenty-two iterations are two full walks of eleven steps, from chapter 1 to 12 each.
BENCHMARK(SecurityChapter_NextToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(22);

} // namespace

int main(int argc, char** argv)
{
    // A backend set by the caller wins. The variable has to be in place before Qt Quick creates
    // its first window.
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
    // Takes the Google Benchmark options out of argv, after the application has had its turn with
    // the arguments.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
