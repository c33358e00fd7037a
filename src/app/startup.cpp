#include "app/startup.h"

#include "app/locale_config.h"
#include "app/preferences.h"
#include "l10n/l10n.h"
#include "platform/preference_store.h"
#include "services/updater/updater_service.h"
#include "services/updater/version_gate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace tav {

QString defaultPreferencePath()
{
    const QString overridden = qEnvironmentVariable("TESTAVIA_PREFERENCES");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

QString qmlImportDir()
{
    // The data folder beside the executable; tools and tests one level below
    // the program folder find it one level up.
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {appDir + QStringLiteral("/data"), appDir + QStringLiteral("/../data")})
        if (QFileInfo::exists(candidate + QStringLiteral("/Testavia/qmldir")))
            return QDir(candidate).absolutePath();
    return appDir + QStringLiteral("/data");
}

void loadRootView(QQmlApplicationEngine& engine)
{
    engine.addImportPath(qmlImportDir());
    engine.loadData("import Testavia\nMain {}\n", QUrl(QStringLiteral("qrc:/testavia-root.qml")));
}

Startup::Startup(QQmlApplicationEngine& engine, StartupHooks hooks) : m_engine(engine), m_hooks(std::move(hooks)) {}

Startup::~Startup() = default;

QCoro::Task<void> Startup::run(QString preferencePath)
{
    // 1. The UI bindings: the application object and the engine exist already.
    AppScopeOptions options;

    // 2-3. The native core, when a build binds one.
    if (m_hooks.bindNativeCore)
        co_await m_hooks.bindNativeCore(options);

    // 4. The preference store, read once.
    std::unique_ptr<PreferenceStore> store = co_await PreferenceStore::open(preferencePath);

    // 5-7. The minimum-version gate.
    if (m_hooks.versionGate) {
        VersionGateOutcome gate = co_await m_hooks.versionGate(*store, m_engine, options);
        m_updater = std::move(gate.updater);
        if (!gate.mayStart) {
            // The update-required screen keeps the store its updater writes to.
            m_gatedPreferences = std::move(store);
            co_return;
        }
    }

    // 8. The root scope and the routed application inside it.
    m_scope = std::make_unique<AppScope>(std::move(store), std::move(options));
    m_scope->attachTo(m_engine);
    m_scope->l10n().setLanguage(LocaleConfig::resolve(m_scope->localeController().value()));
    loadRootView(m_engine);
    if (m_engine.rootObjects().isEmpty())
        throw std::runtime_error("the root view failed to load");

    // 8.1-8.2. The launch check (unobserved) and the daily checks.
    if (m_updater) {
        [](std::shared_ptr<UpdaterService> updater) -> QCoro::Task<void> {
            try {
                co_await updater->checkOnLaunch();
            } catch (const std::exception&) {
            }
        }(m_updater);
        m_updater->startPeriodicChecks([](const UpdateAvailability& a) { reportPeriodicAvailability(a, {}); });
    }
}

int Startup::exec(QGuiApplication& app)
{
    if (!m_hooks.versionGate)
        m_hooks.versionGate = [](PreferenceStore& store, QQmlApplicationEngine& engine, const AppScopeOptions& options) {
            return runVersionGate(store, engine, VersionGateSettings::fromEnvironment(options));
        };
    int failure = 0;
    bool done = false;
    auto task = [](Startup* self, int* failure, bool* done) -> QCoro::Task<void> {
        try {
            co_await self->run(defaultPreferencePath());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[startup] %s\n", e.what());
            std::fflush(stderr);
            *failure = 1;
        }
        *done = true;
        if (*failure)
            QCoreApplication::exit(1);
    }(this, &failure, &done);
    if (done)
        return failure;
    const int code = app.exec();
    return failure ? failure : code;
}

} // namespace tav
