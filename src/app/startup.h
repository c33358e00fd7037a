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

// What start-up does between its fixed steps. Each hook may throw to end
// start-up before any window is shown.
struct StartupHooks {
    // Steps 2-3: open the native core beside the executable, check it and run
    // its initialiser and update start hook.
    std::function<QCoro::Task<void>(AppScopeOptions&)> bindNativeCore;
    // Steps 5-6: ask whether the running version is still supported. Returns
    // true when the application may start; when it may not, the hook has shown
    // its own single screen and nothing else is built.
    std::function<QCoro::Task<bool>(PreferenceStore&, QQmlApplicationEngine&)> versionGate;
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

    // Runs start-up and then the event loop; returns the process exit code.
    int exec(QGuiApplication& app);

    // The steps alone, for tests: completes once the root view is loaded.
    QCoro::Task<void> run(QString preferencePath);

    AppScope* scope() const { return m_scope.get(); }

private:
    QQmlApplicationEngine& m_engine;
    StartupHooks m_hooks;
    std::unique_ptr<AppScope> m_scope;
};

// The folder that holds the application's QML module.
QString qmlImportDir();

// Loads the root view of the routed application into an engine whose scope is
// attached.
void loadRootView(QQmlApplicationEngine& engine);

} // namespace tav
