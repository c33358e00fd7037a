// Dashboard benchmarks over a vault in memory holding 1,000 entries spread
// over the eight sections, with the dashboard open offscreen: the time from a
// create() to the first frame after the dashboard's counts show it, and the
// resident memory with the page open (printed at start and as a counter).
//
//   tav_dashboard_bench [Google Benchmark options]
#include "app/app_scope.h"
#include "app/router/router.h"
#include "app/startup.h"
#include "features/auth/auth_scope.h"
#include "features/vault/dashboard/dashboard_model.h"
#include "features/vault/data/entry_schemas.h"
#include "features/vault/vault_scope.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "support/manual_clock.h"
#include "support/memory_vault_repository.h"

#include <benchmark/benchmark.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kEntries = 1000;
std::shared_ptr<tav::MemoryVaultRepository> g_repository;

QList<tav::VaultEntry> manyEntries(std::int64_t nowMicros)
{
    const QList<tav::VaultSection>& sections = tav::vaultSections();
    QList<tav::VaultEntry> entries;
    for (int i = 0; i < kEntries; ++i) {
        tav::VaultEntry entry;
        entry.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        entry.sectionId = sections.at(i % sections.size()).id;
        entry.schemaSlug = QStringLiteral("edit-property");
        entry.title = QStringLiteral("Entry %1").arg(i);
        entry.data.insert(QStringLiteral("notes"), QStringLiteral("Kept for the family."));
        // All older than anything made while the benchmark runs.
        entry.createdAt = entry.updatedAt =
            tav::LocalDateTime::fromEpochMicros(nowMicros - std::int64_t(i + 1) * 60'000'000);
        entries.append(entry);
    }
    return entries;
}

tav::DashboardModel* findModel(QQuickItem* item)
{
    if (!item)
        return nullptr;
    if (item->objectName() == u"dashboardScreen")
        return item->property("model").value<tav::DashboardModel*>();
    for (QQuickItem* child : item->childItems())
        if (auto* m = findModel(child))
            return m;
    return nullptr;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<tav::AppScope> scope;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    std::shared_ptr<tav::VaultRepositorySeam> seam = std::make_shared<tav::VaultRepositorySeam>();

    World()
    {
        tav::AppScopeOptions options;
        auto clock = std::make_shared<tav::ManualClock>(1'765'800'000'000);
        options.clock = clock;
        options.reduceMotion = true;
        QHash<QString, tav::PreferenceStore::Value> values{{tav::PrefKeys::themeMode, QStringLiteral("dark")},
                                                           {tav::PrefKeys::locale, QStringLiteral("en")},
                                                           {tav::PrefKeys::dashboardStyle, QStringLiteral("classical")}};
        scope = std::make_unique<tav::AppScope>(
            tav::PreferenceStore::fromValues(dir.filePath(QStringLiteral("preferences.json")), std::move(values)), options);
        const QList<tav::VaultEntry> entries = manyEntries(clock->nowMicros());
        seam->make = [entries, clock](const tav::VaultSessionUnlocked&) {
            auto repository = std::make_shared<tav::MemoryVaultRepository>(entries, clock);
            g_repository = repository;
            return repository;
        };
        scope->registry().provide<tav::VaultRepositorySeam>([s = seam]() -> tav::VaultRepositorySeam& { return *s; });
        unlock();

        engine = std::make_unique<QQmlApplicationEngine>();
        scope->attachTo(*engine);
        engine->setInitialProperties({{QStringLiteral("reducedMotion"), true},
                                      {QStringLiteral("initialRoute"), QStringLiteral("/en/vault")}});
        tav::loadRootView(*engine);
        window = engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        if (window) {
            window->resize(1280, 900);
            window->show();
        }
    }
    void unlock()
    {
        scope->feature<tav::AuthScope>().session().unlock(QStringLiteral("bench"), QStringLiteral("bench"),
                                                          std::make_shared<tav::OwnerKeyMaterial>());
    }
    void settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

World* g_world = nullptr;
int g_made = 0;

// Adds one entry to the first section and waits until `done` holds, then
// for the next frame when `frame` is set; the time from the create.
template <typename Done>
void oneChange(benchmark::State& state, bool frame, Done done)
{
    World& world = *g_world;
    tav::DashboardModel* model = findModel(world.window->contentItem());
    if (!model) {
        state.SkipWithError("the dashboard is not open");
        return;
    }
    const QString section = tav::vaultSections().first().id;
    for (auto _ : state) {
        const int before = model->counts().value(section).toInt();
        bool framed = false;
        bool ready = false;
        const auto onFrame = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] { framed = ready; });
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(g_repository->create(
            tav::NewVaultEntry{QStringLiteral("edit-property"), section, QStringLiteral("Made %1").arg(++g_made), {}, {}}));
        while (!(ready && (framed || !frame))) {
            ready = ready || done(*model, section, before);
            if (ready && !frame)
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("the dashboard never showed the change");
                break;
            }
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(onFrame);
    }
    state.counters["entries"] = kEntries;
    state.counters["rss_MiB"] = double(residentKiB()) / 1024.0;
}

void Create_ToFirstFrameWithNewCount(benchmark::State& state)
{
    oneChange(state, true, [](tav::DashboardModel& m, const QString& section, int before) {
        return m.counts().value(section).toInt() == before + 1;
    });
}
BENCHMARK(Create_ToFirstFrameWithNewCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    World world;
    if (!world.window) {
        std::fprintf(stderr, "tav_dashboard_bench: the root view failed to load\n");
        return 1;
    }
    world.settle(500);
    g_world = &world;
    std::fprintf(stderr, "tav_dashboard_bench: resident memory with the dashboard open: %.1f MiB\n",
                 double(residentKiB()) / 1024.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
