// Quick-add benchmarks, offscreen over the root view at the quick-add page:
// - a key typed at the end of a pasted list of 10,000 lines, until the items
//   label shows the new count (the text area's own layout included);
// - the same key until the next frame is drawn;
// - the count alone of that text, as every edit works it out;
// - one commit of 10,000 lines into a store already holding 10,000 records,
//   from the button's press until the success message is set.
//
//   tav_quick_add_bench [Google Benchmark options]
#include "app/app_scope.h"
#include "app/router/router.h"
#include "app/startup.h"
#include "bindings/core_startup.h"
#include "features/quick_add/quick_add_items.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "support/bench_application.h"
#include "support/manual_clock.h"
#include "support/named_item.h"
#include "support/sync_wait.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Times the quick-add page by sending synthetic keys or a commit to the loaded root view, each
// measured with its own timer so that set-up stays out of the reported figure. The two key
// benchmarks and the commit benchmark build a World, then hand the generated list to the page's
// model through setText; the count benchmark needs no World and works on the text directly. A
// World is usable only when its model is non-null, so callers check that first. The constant below
// sizes the pasted list and, for the commit, the store as well.
constexpr int kLines = 10'000;

// Every line ends in a line break, the last one included, so a cursor put at the end of the text
// stands on an empty line after item 9,999.
QString pastedList()
{
    QString text;
    for (int i = 0; i < kLines; ++i)
        text += QStringLiteral("  Item number %1 with a few words\r\n").arg(i);
    return text;
}

// Members are destroyed in reverse order: the engine with its window and page goes first, then the
// scope attached to it, then the directory holding the preferences path. Keep that order when
// adding members. The window and model pointers own nothing and die with the engine.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<tav::AppScope> scope;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    tav::QuickAddItemsModel* model = nullptr;

    // Failure shows only in the pointers: window stays null when the view does not load, and model
    // stays null when the page or its model is not found.
    explicit World(int storedRecords)
    {
        tav::AppScopeOptions options;
        options.clock = std::make_shared<tav::ManualClock>(1'765'800'000'000);
        options.reduceMotion = true;
        // The store seals its document through the native core, as the application does.
        options.coreLib = tav::syncWait(tav::bindNativeCore());
        QHash<QString, tav::PreferenceStore::Value> values{{tav::PrefKeys::themeMode, QStringLiteral("dark")},
                                                           {tav::PrefKeys::locale, QStringLiteral("en")}};
        scope = std::make_unique<tav::AppScope>(
            tav::PreferenceStore::fromValues(dir.filePath(QStringLiteral("preferences.json")), std::move(values)), options);
        if (storedRecords > 0) {
            QStringList titles;
            for (int i = 0; i < storedRecords; ++i)
                titles.append(QStringLiteral("Stored %1").arg(i));
            // The records go in before the engine exists, so the page starts on a full store and
            // no view has to follow the insertion. The scope must already be built, because
            // store() reaches through it.
            store().addVaultEntries(tav::quickAddRecords(titles, QStringLiteral("home-possessions")));
        }
        engine = std::make_unique<QQmlApplicationEngine>();
        scope->attachTo(*engine);
        // Initial properties apply only when the root object is created, so they must be set
        // before the view is loaded.
        engine->setInitialProperties({{QStringLiteral("reducedMotion"), true},
                                      {QStringLiteral("initialRoute"), QStringLiteral("/en/vault/quick-add-items")}});
        tav::loadRootView(*engine);
        window = engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        if (!window)
            return;
        window->resize(1280, 900);
        window->show();
        settle(300);
        if (QQuickItem* screen = tav::findNamedItem(window->contentItem(), QStringLiteral("quickAddScreen")))
            model = screen->findChild<tav::QuickAddItemsModel*>();
    }
    tav::DemoSurfaceController& store() { return scope->feature<tav::SurfaceScope>().demoSurface(); }
    // Keeps handling events until ms milliseconds have passed. The 5 ms limit is per round, so one
    // slow handler can still make the wait longer than asked.
    static void settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

// The model's count is read straight after the key, with no settling between, so the time covers
// the key's handling and the new count but does not wait for a frame.
void QuickAdd_KeystrokeOver10000Lines(benchmark::State& state)
{
    World world(0);
    if (!world.model) {
        state.SkipWithError("the quick-add page did not load");
        return;
    }
    // The text enters through the model; the pause afterwards gives the text area time to take it
    // up before the cursor is placed at its end.
    world.model->setText(pastedList());
    World::settle(200);
    QQuickItem* items = tav::findNamedItem(world.window->contentItem(), QStringLiteral("quickAddItems"));
    QQuickItem* area = items ? items->findChild<QQuickItem*>(QStringLiteral("tavInputArea")) : nullptr;
    if (!area) {
        state.SkipWithError("no items field");
        return;
    }
    // keyClick addresses the window, which passes the key to the item with active focus; without
    // this line the keys would miss the field.
    area->forceActiveFocus();
    area->setProperty("cursorPosition", area->property("length"));
    // Return only opens an empty line, which is not counted, and the letter after it makes that
    // line an item. So the expected count runs 10,000, 10,001, 10,001, 10,002 and so on.
    int expected = kLines;
    bool newLine = true;
    for (auto _ : state) {
        // Alternately start a new item and type its letter: each key changes the count or not.
        QElapsedTimer timer;
        timer.start();
        if (newLine) {
            QTest::keyClick(world.window, Qt::Key_Return);
        } else {
            QTest::keyClick(world.window, 'x');
            ++expected;
        }
        newLine = !newLine;
        if (world.model->count() != expected)
            state.SkipWithError("the count did not follow the key");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["lines"] = world.model->count();
}
// Forty iterations are twenty Returns and twenty letters, so a full run ends at 10,020 items. The
// fixed number also bounds how far the text grows while it is measured.
BENCHMARK(QuickAdd_KeystrokeOver10000Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The same key, until the next frame has been drawn with the new label.
void QuickAdd_KeystrokeToFrameOver10000Lines(benchmark::State& state)
{
    World world(0);
    if (!world.model) {
        state.SkipWithError("the quick-add page did not load");
        return;
    }
    world.model->setText(pastedList());
    World::settle(200);
    QQuickItem* items = tav::findNamedItem(world.window->contentItem(), QStringLiteral("quickAddItems"));
    QQuickItem* area = items ? items->findChild<QQuickItem*>(QStringLiteral("tavInputArea")) : nullptr;
    if (!area) {
        state.SkipWithError("no items field");
        return;
    }
    area->forceActiveFocus();
    area->setProperty("cursorPosition", area->property("length"));
    bool newLine = true;
    for (auto _ : state) {
        bool framed = false;
        // Connected before the key is sent, so a frame swapped while keyClick is still running
        // ends the wait too.
        const auto connection = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] { framed = true; });
        QElapsedTimer timer;
        timer.start();
        if (newLine)
            QTest::keyClick(world.window, Qt::Key_Return);
        else
            QTest::keyClick(world.window, 'x');
        newLine = !newLine;
        // The five-second limit keeps a key that causes no frame from hanging the run.
        while (!framed && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The slot refers to a variable of this iteration, so it must be disconnected before the
        // iteration ends.
        QObject::disconnect(connection);
        if (!framed)
            state.SkipWithError("no frame followed the key");
    }
    state.counters["lines"] = world.model->count();
}
BENCHMARK(QuickAdd_KeystrokeToFrameOver10000Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The text is built once outside the loop, and DoNotOptimize keeps the compiler from dropping a
// call whose result is unused.
void QuickAdd_CountOf10000Lines(benchmark::State& state)
{
    const QString text = pastedList();
    for (auto _ : state)
        benchmark::DoNotOptimize(tav::quickAddLineCount(text));
}
BENCHMARK(QuickAdd_CountOf10000Lines)->Unit(benchmark::kMillisecond);

void QuickAdd_Commit10000Into10000(benchmark::State& state)
{
    const QString text = pastedList();
    for (auto _ : state) {
        state.PauseTiming();
        // A commit leaves its records in the store, so each iteration needs a fresh World; a
        // reused one would already hold 20,000 records at the second commit.
        auto world = std::make_unique<World>(kLines);
        if (!world->model) {
            state.SkipWithError("the quick-add page did not load");
            break;
        }
        world->model->setText(text);
        World::settle(50);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        world->model->commit();
        // Read before the checks below, so that looking at the store does not count as commit
        // time.
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        state.PauseTiming();
        // 10,000 stored records plus 10,000 committed ones must give exactly 20,000, so a dropped
        // or merged line is caught as well as a failed commit.
        if (world->model->successMessage().isEmpty() || world->store().state().vaultEntries.size() != 2 * kLines)
            state.SkipWithError("the commit did not land");
        // The engine and scope are torn down while the timing is paused.
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(QuickAdd_Commit10000Into10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The application object comes first because the benchmarks create windows and process events,
// which need it.
int main(int argc, char** argv)
{
    tav::BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
