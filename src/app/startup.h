#pragma once

#include "app/app_scope.h"
#include "app/first_frame_probe.h"
#include "services/updater/version_gate.h"

#include <QCoroTask>
#include <QFont>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QGuiApplication;
class QQmlApplicationEngine;
class QQmlComponent;
class QQuickItem;

namespace tav {

class CoreLib;
class FontEngineMaker;
class PreferenceStore;

// What start-up does between its fixed steps. Each hook may throw to end
// start-up before any window is shown.
struct StartupHooks {
    // Opens the native core beside the executable, checks it and runs its
    // initialiser and update start hook; gives the bound core.
    std::function<QCoro::Task<std::shared_ptr<CoreLib>>()> bindNativeCore;
    // Asks whether the running version is still supported. Start-up builds
    // the routed application, hidden, while the hook waits for its answer, and
    // shows it only when the application may start. When it may not, the hook
    // has shown its own single screen and start-up drops what it built. exec()
    // uses defaultVersionGate when empty; after it, start-up runs the
    // updater's launch and periodic checks.
    std::function<QCoro::Task<VersionGateOutcome>(PreferenceStore&, QQmlApplicationEngine&, const AppScopeOptions&)>
        versionGate;
    // Called once the start page's content is on screen, before the free
    // memory of the allocator's heaps is given back.
    std::function<void()> started;
};

// The gate of a shipped build: the authentication service and update feed of
// the options' addresses, over an HTTPS client of the options, with the bound
// core's updater.
QCoro::Task<VersionGateOutcome> defaultVersionGate(PreferenceStore& preferences, QQmlApplicationEngine& engine,
                                                   const AppScopeOptions& options);

// The application's entry: binds the native core, opens the preferences, asks
// the version gate and, while the gate's answer is on the way, builds the root
// window hidden and without its content; shows it once the gate lets the
// application start, and builds the routed application in it once it has
// shown its first frame. On failure it writes one "[startup] …" line on
// standard error and returns a non-zero exit code, before any window is shown
// unless the content itself fails to build.
class Startup {
public:
    // The options are those of the scope start-up builds; the hooks' core
    // replaces theirs.
    explicit Startup(QQmlApplicationEngine& engine, StartupHooks hooks = {}, AppScopeOptions options = {});
    ~Startup();

    // Runs start-up and then the event loop; returns the process exit code.
    int exec(QGuiApplication& app);

    // The steps alone, for tests: completes once the root view and its
    // content are loaded and the content's first frame is swapped (at most
    // 100 ms later when the window shows none).
    QCoro::Task<void> run(QString preferencePath);

    AppScope* scope() const { return m_scope.get(); }
    // The running updater, once the version gate has built one.
    UpdaterService* updater() const { return m_updater.get(); }

private:
    // Deletes the hidden root view and the scope, keeping the preference store
    // (the scope's, or the given one when no scope was built) for the updater.
    void dropRootView(QObject* root, std::unique_ptr<PreferenceStore> unusedStore);
    void prepareTextInBackground();
    // A phase line of the first-frame probe, when it is on.
    void mark(const char* phase) const;
    // Starts loading these QML files on the engine's loader thread, so that
    // building the content later finds their types compiled.
    void preload(const QList<QUrl>& files);
    // Reads the fonts the start page showed at the last start on this
    // device, kept in `deviceStateFolder` (none when it is empty; when no
    // start kept any, those of firstStartFonts()), and has their engines made
    // on this thread once the design's font files are in.
    void startMakingKeptFonts(const QString& deviceStateFolder);
    // Makes at once the kept fonts' engines not made yet.
    void prepareKeptFonts();
    // Writes the phase line for the kept fonts, once.
    void markKeptFontsPrepared();
    // Keeps the fonts the content under `content` shows now for the next
    // start, when they differ from the kept ones; written on a worker.
    void keepStartFonts(const QQuickItem* content);

    QQmlApplicationEngine& m_engine;
    StartupHooks m_hooks;
    AppScopeOptions m_options;
    FirstFrameProbe m_probe = FirstFrameProbe::Off;
    QList<QFuture<void>> m_textPrepared;
    QByteArray m_keptFonts; // the kept list as read
    QString m_keptFontsPath; // empty when the scope keeps nothing on the device
    bool m_keptFontsLaterVersion = false;
    std::unique_ptr<FontEngineMaker> m_keptFontEngines;
    bool m_keptFontsPrepared = false;
    QFuture<void> m_startFontsKept;
    std::vector<std::unique_ptr<QQmlComponent>> m_preloads; // until the content is built
    std::unique_ptr<PreferenceStore> m_gatedPreferences;
    std::unique_ptr<AppScope> m_scope;
    std::shared_ptr<UpdaterService> m_updater; // last: it writes to the store until it goes
};

// The folder that holds the application's QML module.
QString qmlImportDir();

// The fonts of the page a device shows when no start has kept any, the
// onboarding welcome: the application's font, the sizes and weights the page
// sets it in, and its icons' sizes.
QList<QFont> firstStartFonts();

// Makes the engine's first load, which sets up its application side (the
// quit and exit signals, Qt's own translations, a file selector), on a
// document of its own, and drops the file selector it installs. Called before
// anything else loads: the selector's interceptor is read on the engine's
// loader thread, and taking it away while that thread loads is a race. Does
// nothing on an engine prepared or loaded into before.
void prepareApplicationEngine(QQmlApplicationEngine& engine);

enum class RootVisibility { Shown, Hidden };

// Loads the root view of the routed application into an engine whose scope is
// attached and gives its window, or nothing when it failed to load. A hidden
// window is built completely but shown only when its `visible` is set.
// `initial` holds further initial properties of the root (e.g. "initialRoute").
QObject* loadRootView(QQmlApplicationEngine& engine, RootVisibility visibility = RootVisibility::Shown,
                      QVariantMap initial = {});

} // namespace tav
