#pragma once

#include "app/app_scope.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QGuiApplication;
class QQmlApplicationEngine;

namespace tav {

class PreferenceStore;
class UpdaterService;
struct UpdateAvailability;

// The minimum-version gate's verdict: whether the routed application may start,
// and the updater that start-up then keeps for the whole run.
struct VersionGateOutcome {
    bool mayStart = true;
    std::shared_ptr<UpdaterService> updater;
};

// What start-up does between its fixed steps. Each hook may throw to end
// start-up before any window is shown.
struct StartupHooks {
    // Steps 2-3: open the native core beside the executable, check it and run
    // its initialiser and update start hook.
    std::function<QCoro::Task<void>(AppScopeOptions&)> bindNativeCore;
    // Steps 5-7: ask whether the running version is still supported. When the
    // application may not start, the hook has shown its own single screen and
    // nothing else is built. The process's hook (filled by exec when empty)
    // asks the authentication service; step 8 starts the updater's launch and
    // periodic checks.
    std::function<QCoro::Task<VersionGateOutcome>(PreferenceStore&, QQmlApplicationEngine&, const AppScopeOptions&)>
        versionGate;
};

// The per-user preference file: TESTAVIA_PREFERENCES when set, else
// "preferences.json" in the application's data folder.
QString defaultPreferencePath();

// The application's entry: brings everything up strictly in order and shows
// the root view. On failure it writes one "[startup] …" line on standard error
// and returns a non-zero exit code before any window exists.
class Startup {
public:
    explicit Startup(QQmlApplicationEngine& engine, StartupHooks hooks = {});
    ~Startup();

    // Runs start-up and then the event loop; returns the process exit code.
    int exec(QGuiApplication& app);

    // The steps alone, for tests: completes once the root view is loaded.
    QCoro::Task<void> run(QString preferencePath);

    AppScope* scope() const { return m_scope.get(); }
    // The running updater, once the version gate has built one.
    UpdaterService* updater() const { return m_updater.get(); }

private:
    QQmlApplicationEngine& m_engine;
    StartupHooks m_hooks;
    std::unique_ptr<PreferenceStore> m_gatedPreferences;
    std::unique_ptr<AppScope> m_scope;
    std::shared_ptr<UpdaterService> m_updater; // last: it writes to the store until it goes
};

// The folder that holds the application's QML module.
QString qmlImportDir();

// Loads the root view of the routed application into an engine whose scope is
// attached.
void loadRootView(QQmlApplicationEngine& engine);

} // namespace tav
