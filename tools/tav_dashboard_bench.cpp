// Dashboard benchmarks over a vault in memory holding 1,000 entries spread
// over the eight sections, with the dashboard open offscreen: the time from a
// create() to the first frame after the dashboard's counts show it; the time
// from one change of the repository until every value the dashboard derives
// has been worked out again (section counts, recent activity, health,
// identity progress, legal readiness and the legacy estate, opened first);
// and the resident memory with the page open (printed at start and as a
// counter). The medians are printed at the end.
//
//   tav_dashboard_bench [Google Benchmark options]
#include "app/app_scope.h"
#include "app/router/router.h"
#include "app/startup.h"
#include "features/auth/auth_scope.h"
#include "features/legal/data/legal_readiness.h"
#include "features/vault/dashboard/dashboard_model.h"
#include "features/vault/data/entry_schemas.h"
#include "features/vault/my_identity/my_identity_providers.h"
#include "features/vault/preview/legacy_preview.h"
#include "features/vault/vault_scope.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "support/memory_vault_repository.h"
#include "support/sync_wait.h"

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

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
        // The system's clock: whatever a provider schedules on it runs on the
        // event loop the benchmarks turn.
        std::shared_ptr<tav::Clock> clock = tav::systemClock();
        options.clock = clock;
        options.reduceMotion = true;
        QHash<QString, tav::PreferenceStore::Value> values{{tav::PrefKeys::themeMode, QStringLiteral("dark")},
                                                           {tav::PrefKeys::locale, QStringLiteral("en")},
                                                           {tav::PrefKeys::dashboardStyle,
                                                            QStringLiteral("classical")}};
        scope = std::make_unique<tav::AppScope>(
            tav::PreferenceStore::fromValues(dir.filePath(QStringLiteral("preferences.json")), std::move(values)),
            options);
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
        engine->setInitialProperties(
            {{QStringLiteral("reducedMotion"), true}, {QStringLiteral("initialRoute"), QStringLiteral("/en/vault")}});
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

// Iteration times in ms, by benchmark, for the medians printed at the end.
std::vector<double> g_toFrameMs;
std::vector<double> g_rederiveMs;
// When each provider answered, in the order of kProviderNames.
constexpr int kProviders = 6;
constexpr std::array<const char*, kProviders> kProviderNames{"section counts",    "recent activity", "health",
                                                             "identity progress", "legal readiness", "legacy estate"};
std::array<std::vector<double>, kProviders> g_answerMs;

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Adds one entry to the first section and waits until `done` holds, then
// for the next frame when `frame` is set; the time from the create.
template <typename Done>
void oneChange(benchmark::State& state, bool frame, Done done, std::vector<double>& samples)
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
        QCoro::waitFor(g_repository->create(tav::NewVaultEntry{
            QStringLiteral("edit-property"), section, QStringLiteral("Made %1").arg(++g_made), {}, {}}));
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
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        QObject::disconnect(onFrame);
    }
    state.counters["entries"] = kEntries;
    state.counters["rss_MiB"] = double(residentKiB()) / 1024.0;
}

void Create_ToFirstFrameWithNewCount(benchmark::State& state)
{
    oneChange(
        state, true,
        [](tav::DashboardModel& m, const QString& section, int before) {
            return m.counts().value(section).toInt() == before + 1;
        },
        g_toFrameMs);
}
BENCHMARK(Create_ToFirstFrameWithNewCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One change of the repository, then every provider the dashboard derives
// from answers it with its own signal. The change alternates between adding
// a will to the legal documents and removing it again, so that each derived
// value really moves: the legal readiness only signals a different set. Each
// provider is given a deadline, so one that never answers is named instead
// of hanging the run. The time runs to the last answer, and includes reading
// the dashboard's figures once more.
void Change_ToAllDerivedValues(benchmark::State& state)
{
    World& world = *g_world;
    tav::DashboardModel* model = findModel(world.window->contentItem());
    if (!model) {
        state.SkipWithError("the dashboard is not open");
        return;
    }
    tav::ScopeRegistry& registry = world.scope->registry();
    tav::VaultScope& vault = registry.get<tav::VaultScope>();
    tav::LegalReadiness& legal = registry.get<tav::LegalScope>().readiness();
    tav::MyIdentityProviders& identity = registry.get<tav::MyIdentityScope>().providers();
    // Opening the legacy estate: from now on it follows every change.
    auto& estate = registry.get<tav::LegacyPreviewScope>().estate();
    world.settle(200);
    if (!estate.value().hasValue()) {
        state.SkipWithError("the legacy estate did not load");
        return;
    }

    std::optional<QString> will;
    for (auto _ : state) {
        std::array<bool, kProviders> answered{};
        std::array<qint64, kProviders> at{};
        QElapsedTimer timer;
        const std::array<QMetaObject::Connection, kProviders> connections{
            QObject::connect(&vault.sectionCounts(), &tav::LiveQueryBase::changed,
                             [&] {
                                 answered[0] = true;
                                 at[0] = timer.nsecsElapsed();
                             }),
            QObject::connect(&vault.recentActivity(), &tav::LiveQueryBase::changed,
                             [&] {
                                 answered[1] = true;
                                 at[1] = timer.nsecsElapsed();
                             }),
            QObject::connect(&vault, &tav::VaultScope::healthScoreChanged,
                             [&] {
                                 answered[2] = true;
                                 at[2] = timer.nsecsElapsed();
                             }),
            QObject::connect(&identity, &tav::MyIdentityProviders::changed,
                             [&] {
                                 answered[3] = true;
                                 at[3] = timer.nsecsElapsed();
                             }),
            QObject::connect(&legal, &tav::LegalReadiness::changed,
                             [&] {
                                 answered[4] = true;
                                 at[4] = timer.nsecsElapsed();
                             }),
            QObject::connect(&estate, &tav::LiveQueryBase::changed, [&] {
                answered[5] = true;
                at[5] = timer.nsecsElapsed();
            })};
        const auto allAnswered = [&] {
            return std::all_of(answered.begin(), answered.end(), [](bool b) { return b; });
        };

        timer.start();
        if (will) {
            tav::syncWait(g_repository->remove(*will));
            will.reset();
        } else {
            tav::EntryData data;
            data.insert(QStringLiteral("documentType"), QStringLiteral("Last will and testament"));
            will =
                tav::syncWait(g_repository->create(tav::NewVaultEntry{QStringLiteral("edit-legal-document"),
                                                                      QString::fromLatin1(tav::kLegalDocumentsSection),
                                                                      QStringLiteral("Will %1").arg(++g_made),
                                                                      data,
                                                                      {}}))
                    .id;
        }
        while (!allAnswered() && timer.elapsed() < 2'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // What the page reads back once told.
        const QVariantMap counts = model->counts();
        const QVariantList recent = model->recentEntries();
        int figures = model->vaultPercent() + model->identityPercent() + legal.state().score();
        benchmark::DoNotOptimize(counts);
        benchmark::DoNotOptimize(recent);
        benchmark::DoNotOptimize(figures);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        for (const auto& c : connections)
            QObject::disconnect(c);
        if (!allAnswered()) {
            QString silent;
            for (int i = 0; i < kProviders; ++i)
                if (!answered[i])
                    silent += (silent.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(kProviderNames[i]);
            // Kept past the run: the report reads it later.
            static std::string message;
            message = ("no answer within 2 s from: " + silent).toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        state.SetIterationTime(ms / 1e3);
        g_rederiveMs.push_back(ms);
        for (int i = 0; i < kProviders; ++i)
            g_answerMs[i].push_back(double(at[i]) / 1e6);
    }
    state.counters["entries"] = kEntries;
    state.counters["median_ms"] = median(g_rederiveMs);
}
// An even count leaves the vault as it found it.
BENCHMARK(Change_ToAllDerivedValues)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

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
    if (!g_toFrameMs.empty())
        std::fprintf(stderr,
                     "tav_dashboard_bench: create() to the first frame with the new count: median %.2f ms over %zu\n",
                     median(g_toFrameMs), g_toFrameMs.size());
    if (!g_rederiveMs.empty())
        std::fprintf(stderr,
                     "tav_dashboard_bench: one change to all derived values again: median %.2f ms over %zu "
                     "(target under 20 ms)\n",
                     median(g_rederiveMs), g_rederiveMs.size());
    for (int i = 0; i < kProviders && !g_rederiveMs.empty(); ++i)
        std::fprintf(stderr, "tav_dashboard_bench:   %s answered after a median %.2f ms\n", kProviderNames[i],
                     median(g_answerMs[i]));
    std::fprintf(stderr, "tav_dashboard_bench: resident memory at the end: %.1f MiB (target at most 150 MB)\n",
                 double(residentKiB()) / 1024.0);
    return 0;
}
