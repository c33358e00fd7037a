#pragma once

// The application's root view in an offscreen window over a fresh scope, for
// the page benchmarks: a preference file in a temporary folder (dark theme,
// English, plus what the options add), motion reduced, a session unlocked
// before the view loads and the vault's repository made by the options'
// function through VaultRepositorySeam.

#include "app/app_scope.h"
#include "app/startup.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "support/manual_clock.h"
#include "vaultdata/vault_scope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSize>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tav {

struct BenchWorldOptions {
    // A manual clock when empty: nothing scheduled on it fires by itself.
    std::shared_ptr<Clock> clock;
    // Added to the dark theme and the English locale.
    QHash<QString, PreferenceStore::Value> preferences;
    // The repository behind every unlocked session; the scope's own when empty.
    std::function<std::shared_ptr<VaultRepository>(const VaultSessionUnlocked&)> repository;
    // Changes the scope's options before it is built (a core, the services' addresses).
    std::function<void(AppScopeOptions&)> adjust;
    // Unlocks the session before the view loads; without it, a session of
    // user "bench" with empty key material, enough for a repository in memory.
    std::function<void(AppScope&)> unlock;
    QString route = QStringLiteral("/en/vault");
    QSize size{1280, 900};
    // Animations run at once when reduced; a benchmark of an animation clears it.
    bool reduceMotion = true;
};

struct BenchWorld {
    explicit BenchWorld(BenchWorldOptions options) : unlocker(std::move(options.unlock))
    {
        AppScopeOptions scopeOptions;
        scopeOptions.clock = options.clock ? options.clock : std::make_shared<ManualClock>(1'765'800'000'000);
        scopeOptions.reduceMotion = options.reduceMotion;
        if (options.adjust)
            options.adjust(scopeOptions);
        QHash<QString, PreferenceStore::Value> values{{PrefKeys::themeMode, QStringLiteral("dark")},
                                                      {PrefKeys::locale, QStringLiteral("en")}};
        values.insert(options.preferences);
        scope = std::make_unique<AppScope>(
            PreferenceStore::fromValues(dir.filePath(QStringLiteral("preferences.json")), std::move(values)),
            scopeOptions);
        if (options.repository) {
            seam->make = std::move(options.repository);
            scope->registry().provide<VaultRepositorySeam>([s = seam]() -> VaultRepositorySeam& { return *s; });
        }
        unlock();

        engine = std::make_unique<QQmlApplicationEngine>();
        scope->attachTo(*engine);
        engine->setInitialProperties(
            {{QStringLiteral("reducedMotion"), options.reduceMotion}, {QStringLiteral("initialRoute"), options.route}});
        loadRootView(*engine);
        window = engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        if (window) {
            window->resize(options.size);
            window->show();
        }
    }

    void unlock()
    {
        if (unlocker)
            unlocker(*scope);
        else
            scope->feature<SessionScope>().session().unlock(QStringLiteral("bench"), QStringLiteral("bench"),
                                                         std::make_shared<OwnerKeyMaterial>());
    }

    // Handles the events that are waiting, for at most maxMs, as the
    // application's event loop would: also the objects whose deletion was
    // deferred, which processEvents() alone, outside of any exec(), never
    // deletes.
    static void turn(int maxMs)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Turns the event loop for this long.
    static void settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            turn(5);
    }

    QTemporaryDir dir;
    std::shared_ptr<VaultRepositorySeam> seam = std::make_shared<VaultRepositorySeam>();
    std::function<void(AppScope&)> unlocker;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
};

} // namespace tav
