// Dashboard benchmarks over a vault of 1,000 entries spread over the eight
// sections, with the dashboard open offscreen:
//   - the time from a create() to the first frame after the dashboard's
//     counts show it;
//   - the re-derivation after one change: from the repository's change event
//     until every value the dashboard derives has been worked out again
//     (section counts, recent activity, health, identity progress, legal
//     readiness and the legacy estate, opened first);
//   - the resident memory with the page open, and after the runs.
// The medians are printed at the end.
//
// The vault sits behind the real repository against the local services
// (--vault services, the default): services started for the run, or the ones
// of --services-env, filled with the entries once through a second repository
// of the same owner, then read by the session's repository as after a
// sign-in. --vault memory keeps the entries in a repository in memory.
//
// --layout wheel shows the wheel in place of the classic section grid.
//
//   tav_dashboard_bench [--vault services|memory] [--services-env FILE]
//                       [--layout classical|wheel] [Google Benchmark options]
#include "bindings/core_lib.h"
#include "bindings/core_onboarding.h"
#include "bindings/core_startup.h"
#include "features/dashboard/dashboard_model.h"
#include "features/legacy_preview/legacy_preview.h"
#include "features/legacy_preview/legacy_preview_scope.h"
#include "features/legal/data/legal_readiness.h"
#include "features/legal/legal_scope.h"
#include "platform/secure_http/http_client_factory.h"
#include "platform/secure_http/trust_store.h"
#include "session/session_scope.h"
#include "support/bench_application.h"
#include "support/bench_world.h"
#include "support/control_request.h"
#include "support/local_services_process.h"
#include "support/memory_vault_repository.h"
#include "support/sync_wait.h"
#include "vaultdata/crypto_vault_repository.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/transport/http_assets_transport.h"

#include <benchmark/benchmark.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 1000;
// Entries sealed and uploaded at the same time while the vault is filled.
constexpr std::size_t kFillAtOnce = 16;

// The session's repository, and when it last sent a change (ns on g_since).
std::shared_ptr<tav::VaultRepository> g_repository;
QElapsedTimer g_since;
qint64 g_changedNs = -1;

// The entries of the vault: section by section in turn, each of the property
// schema, older than anything made while the benchmarks run.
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
        entry.createdAt = entry.updatedAt =
            tav::LocalDateTime::fromEpochMicros(nowMicros - std::int64_t(i + 1) * 60'000'000);
        entries.append(entry);
    }
    return entries;
}

// The session's repository as the vault scope receives it; each change it
// sends is timed before anything that follows it hears of it.
std::shared_ptr<tav::VaultRepository> watched(std::shared_ptr<tav::VaultRepository> repository)
{
    g_repository = repository;
    QObject::connect(&repository->changes(), &tav::ChangeStream::event, [] { g_changedNs = g_since.nsecsElapsed(); });
    return repository;
}

// A fresh owner of the local services: keys from a new master secret of the
// native core, a bearer token from the services' control interface.
class ServicesVault {
public:
    explicit ServicesVault(const QString& envFile) : m_services(envFile)
    {
        m_core = tav::syncWait(tav::bindNativeCore());
        const auto master = tav::syncWait(tav::bindings::onboarding::generateMasterSecret(*m_core));
        const tav::Identity identity = tav::syncWait(master->deriveIdentity());
        auto keys = std::make_shared<tav::OwnerKeyMaterial>();
        keys->x25519Pk = identity.x25519Pk;
        keys->mlkemPk = identity.mlkemPk;
        keys->secret = tav::syncWait(master->deriveSecretKeys());
        m_keys = keys;
        m_userId = QString::fromLatin1(identity.ed25519Pk.toHex());
        m_token = tav::syncWait(tav::issueServicesToken(m_services.value("TESTAVIA_SERVICES_CONTROL_URL"),
                                                        m_services.value("TESTAVIA_SERVICES_CONTROL_SECRET"), m_userId));
        if (m_token.isEmpty())
            throw std::runtime_error("the local services issued no token");
        m_http = std::make_shared<tav::HttpClientFactory>(
            tav::buildSecurityContext(m_services.value("TESTAVIA_EXTRA_CA_FILE")), tav::Pinset());
    }

    // The scope talks to these services through this core.
    void adjust(tav::AppScopeOptions& options) const
    {
        options.coreLib = m_core;
        options.http = m_http;
        options.services.authBaseUrl = m_services.value("TESTAVIA_AUTH_BASE_URL");
        options.services.assetsBaseUrl = m_services.value("TESTAVIA_ASSETS_BASE_URL");
        options.services.inheritorBaseUrl = m_services.value("TESTAVIA_INHERITOR_BASE_URL");
        options.services.notificationsBaseUrl = m_services.value("TESTAVIA_NOTIFICATIONS_BASE_URL");
    }
    void unlock(tav::AppScope& scope) const
    {
        scope.feature<tav::SessionScope>().session().unlock(m_userId, m_token, m_keys);
    }
    // A repository of this owner over a transport of its own, as a session's.
    std::shared_ptr<tav::VaultRepository> repository(tav::Clock& clock) const
    {
        const QString token = m_token;
        auto transport = std::make_shared<tav::HttpAssetsTransport>(
            m_services.value("TESTAVIA_ASSETS_BASE_URL"),
            [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional(token); }, m_http->create());
        return std::make_shared<tav::CryptoVaultRepository>(m_keys, m_userId, transport, tav::VaultCryptoService(*m_core),
                                                            clock);
    }
    // Seals and uploads the entries through a repository of their own.
    void fill(const QList<tav::VaultEntry>& entries, tav::Clock& clock) const
    {
        tav::syncWait(fillWith(repository(clock), entries));
    }

private:
    static QCoro::Task<void> fillWith(std::shared_ptr<tav::VaultRepository> repository, QList<tav::VaultEntry> entries)
    {
        std::deque<QCoro::Task<tav::VaultEntry>> running;
        for (const tav::VaultEntry& e : entries) {
            running.push_back(repository->create(tav::NewVaultEntry{e.schemaSlug, e.sectionId, e.title, e.data, {}}));
            if (running.size() >= kFillAtOnce) {
                co_await std::move(running.front());
                running.pop_front();
            }
        }
        for (; !running.empty(); running.pop_front())
            co_await std::move(running.front());
    }

    tav::LocalServicesProcess m_services;
    std::shared_ptr<tav::CoreLib> m_core;
    std::shared_ptr<tav::HttpClientFactory> m_http;
    tav::OwnerKeys m_keys;
    QString m_userId;
    QString m_token;
};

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

int countedEntries(const tav::DashboardModel& model)
{
    int n = 0;
    const QVariantMap counts = model.counts();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        n += it.value().toInt();
    return n;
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

tav::BenchWorld* g_world = nullptr;
int g_made = 0;

// Iteration times in ms, by benchmark, for the medians printed at the end.
std::vector<double> g_toFrameMs;
std::vector<double> g_rederiveMs;
std::vector<double> g_writeMs;
// When each provider answered after the change, in the order of kProviderNames.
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

// Adds one entry to the first section and waits until the count shows it,
// then for the next frame; the time from the create.
void Create_ToFirstFrameWithNewCount(benchmark::State& state)
{
    tav::BenchWorld& world = *g_world;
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
        tav::syncWait(g_repository->create(tav::NewVaultEntry{
            QStringLiteral("edit-property"), section, QStringLiteral("Made %1").arg(++g_made), {}, {}}));
        while (!(ready && framed)) {
            ready = ready || model->counts().value(section).toInt() == before + 1;
            tav::BenchWorld::turn(1);
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("the dashboard never showed the change");
                break;
            }
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        g_toFrameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        QObject::disconnect(onFrame);
    }
    state.counters["entries"] = kEntries;
    state.counters["rss_MiB"] = double(residentKiB()) / 1024.0;
}
BENCHMARK(Create_ToFirstFrameWithNewCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One change of the repository, then every provider the dashboard derives
// from answers it with its own signal. The change alternates between adding
// a will to the legal documents and removing it again, so that each derived
// value really moves: the legal readiness only signals a different set. Each
// provider is given a deadline, so one that never answers is named instead
// of hanging the run. The time runs from the repository's change event to
// the last answer, and includes reading the dashboard's figures once more;
// "write_ms" is the repository's own work before its change event.
void Change_ToAllDerivedValues(benchmark::State& state)
{
    tav::BenchWorld& world = *g_world;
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
    for (int waited = 0; !estate.value().hasValue() && waited < 60'000; waited += 50)
        tav::BenchWorld::settle(50);
    if (!estate.value().hasValue()) {
        state.SkipWithError("the legacy estate did not load");
        return;
    }

    std::optional<QString> will;
    for (auto _ : state) {
        std::array<bool, kProviders> answered{};
        std::array<qint64, kProviders> at{};
        const auto answer = [&](int i) {
            return [&answered, &at, i] {
                answered[i] = true;
                at[i] = g_since.nsecsElapsed();
            };
        };
        const std::array<QMetaObject::Connection, kProviders> connections{
            QObject::connect(&vault.sectionCounts(), &tav::LiveQueryBase::changed, answer(0)),
            QObject::connect(&vault.recentActivity(), &tav::LiveQueryBase::changed, answer(1)),
            QObject::connect(&vault, &tav::VaultScope::healthScoreChanged, answer(2)),
            QObject::connect(&identity, &tav::MyIdentityProviders::changed, answer(3)),
            QObject::connect(&legal, &tav::LegalReadiness::changed, answer(4)),
            QObject::connect(&estate, &tav::LiveQueryBase::changed, answer(5))};
        const auto allAnswered = [&] {
            return std::all_of(answered.begin(), answered.end(), [](bool b) { return b; });
        };

        g_changedNs = -1;
        const qint64 startNs = g_since.nsecsElapsed();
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
        QElapsedTimer deadline;
        deadline.start();
        while (!allAnswered() && deadline.elapsed() < 2'000)
            tav::BenchWorld::turn(1);
        // What the page reads back once told.
        const QVariantMap counts = model->counts();
        const QList<tav::DashboardEntryRow> recent = model->recentEntries()->rows<tav::DashboardEntryRow>();
        int figures = model->vaultPercent() + model->identityPercent() + legal.state().score();
        benchmark::DoNotOptimize(counts);
        benchmark::DoNotOptimize(recent);
        benchmark::DoNotOptimize(figures);
        const qint64 endNs = g_since.nsecsElapsed();
        for (const auto& c : connections)
            QObject::disconnect(c);
        if (!allAnswered() || g_changedNs < 0) {
            QString silent = g_changedNs < 0 ? QStringLiteral("the repository") : QString();
            for (int i = 0; i < kProviders; ++i)
                if (!answered[i])
                    silent += (silent.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(kProviderNames[i]);
            // Kept past the run: the report reads it later.
            static std::string message;
            message = ("no answer within 2 s from: " + silent).toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        const double ms = double(endNs - g_changedNs) / 1e6;
        state.SetIterationTime(ms / 1e3);
        g_rederiveMs.push_back(ms);
        g_writeMs.push_back(double(g_changedNs - startNs) / 1e6);
        for (int i = 0; i < kProviders; ++i)
            g_answerMs[i].push_back(double(at[i] - g_changedNs) / 1e6);
        // Untimed: the event loop gets its turn between two changes, as in the
        // application (an answer that came at once never let it run).
        tav::BenchWorld::turn(5);
    }
    state.counters["entries"] = kEntries;
    state.counters["median_ms"] = median(g_rederiveMs);
    state.counters["write_ms"] = median(g_writeMs);
    state.counters["rss_MiB"] = double(residentKiB()) / 1024.0;
}
// An even count leaves the vault as it found it.
BENCHMARK(Change_ToAllDerivedValues)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// Takes "--vault X" / "--vault=X", "--services-env F" and "--layout L" out of
// argv ("--style" would be the Qt application's own option).
struct Arguments {
    bool services = true;
    QString servicesEnv;
    QString style = QStringLiteral("classical");
};
Arguments takeArguments(int& argc, char** argv)
{
    Arguments args;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const auto take = [&](const char* name, std::string& value) {
            const std::size_t n = std::strlen(name);
            if (std::strncmp(argv[i], name, n) != 0)
                return false;
            if (argv[i][n] == '=')
                value = argv[i] + n + 1;
            else if (argv[i][n] == '\0' && i + 1 < argc)
                value = argv[++i];
            else
                return false;
            return true;
        };
        std::string value;
        if (take("--vault", value)) {
            if (value != "services" && value != "memory")
                throw std::runtime_error("--vault takes services or memory");
            args.services = value == "services";
        } else if (take("--services-env", value)) {
            args.servicesEnv = QString::fromStdString(value);
        } else if (take("--layout", value)) {
            if (value != "classical" && value != "wheel")
                throw std::runtime_error("--layout takes classical or wheel");
            args.style = QString::fromStdString(value);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return args;
}

int run(int argc, char** argv)
{
    const Arguments args = takeArguments(argc, argv);
    g_since.start();
    std::shared_ptr<tav::Clock> clock = tav::systemClock();
    const QList<tav::VaultEntry> entries = manyEntries(clock->nowMicros());

    // The system's clock: whatever a provider schedules on it runs on the
    // event loop the benchmarks turn.
    tav::BenchWorldOptions options;
    options.clock = clock;
    options.preferences.insert(tav::PrefKeys::dashboardStyle, args.style);
    std::optional<ServicesVault> services;
    if (args.services) {
        services.emplace(args.servicesEnv);
        QElapsedTimer filling;
        filling.start();
        services->fill(entries, *clock);
        std::fprintf(stderr, "tav_dashboard_bench: %d entries sealed and uploaded in %.1f s\n", kEntries,
                     double(filling.elapsed()) / 1e3);
        options.adjust = [&](tav::AppScopeOptions& o) { services->adjust(o); };
        options.unlock = [&](tav::AppScope& scope) { services->unlock(scope); };
        options.repository = [&](const tav::VaultSessionUnlocked&) { return watched(services->repository(*clock)); };
    } else {
        options.repository = [entries, clock](const tav::VaultSessionUnlocked&) {
            return watched(std::make_shared<tav::MemoryVaultRepository>(entries, clock));
        };
    }

    QElapsedTimer opening;
    opening.start();
    tav::BenchWorld world(std::move(options));
    if (!world.window)
        throw std::runtime_error("the root view failed to load");
    // Until the dashboard counts every entry: the session's repository reads
    // the whole vault first.
    tav::DashboardModel* model = nullptr;
    while (opening.elapsed() < 300'000 && !(model && countedEntries(*model) >= kEntries)) {
        tav::BenchWorld::settle(20);
        model = findModel(world.window->contentItem());
    }
    if (!model || countedEntries(*model) < kEntries)
        throw std::runtime_error("the dashboard never counted every entry");
    std::fprintf(stderr, "tav_dashboard_bench: the dashboard counted %d entries after %.1f s\n", kEntries,
                 double(opening.elapsed()) / 1e3);
    world.settle(500);
    g_world = &world;
    std::fprintf(stderr, "tav_dashboard_bench: resident memory with the dashboard open (%s, %s): %.1f MiB\n",
                 args.services ? "local services" : "in memory", qPrintable(args.style),
                 double(residentKiB()) / 1024.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_toFrameMs.empty())
        std::fprintf(stderr,
                     "tav_dashboard_bench: create() to the first frame with the new count: median %.2f ms over %zu\n",
                     median(g_toFrameMs), g_toFrameMs.size());
    if (!g_rederiveMs.empty()) {
        std::fprintf(stderr,
                     "tav_dashboard_bench: one change to all derived values again: median %.2f ms over %zu "
                     "(target under 20 ms); the repository's write before it: median %.2f ms\n",
                     median(g_rederiveMs), g_rederiveMs.size(), median(g_writeMs));
        for (int i = 0; i < kProviders; ++i)
            std::fprintf(stderr, "tav_dashboard_bench:   %s answered after a median %.2f ms\n", kProviderNames[i],
                         median(g_answerMs[i]));
    }
    std::fprintf(stderr, "tav_dashboard_bench: resident memory at the end: %.1f MiB (target at most 150 MB)\n",
                 double(residentKiB()) / 1024.0);
    g_world = nullptr;
    g_repository.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    tav::BenchApplication app(argc, argv);
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tav_dashboard_bench: %s\n", e.what());
        return 1;
    }
}
