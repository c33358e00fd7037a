#pragma once

#include "core/clock.h"
#include "core/tav_exception.h"

#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;

namespace tav {

class PreferenceStore;
class CoreLib;
class LocaleController;
class ThemeModeController;
class DashboardStyleController;
class BoolPrefController;
class L10n;
class Router;
class SchemaCatalog;
class ShellState;

// A required object was never bound into the scope.
class UnimplementedError : public TavException {
public:
    explicit UnimplementedError(const QString& message) : TavException(QStringLiteral("UnimplementedError"), message) {}
};

// What a scope is built with. Tests and tools override any of these; start-up
// fills them from the running process.
struct AppScopeOptions {
    std::shared_ptr<Clock> clock;   // the system clock when empty
    QString coreLibraryPath;        // absolute path of the native core library
    std::shared_ptr<CoreLib> coreLib; // the bound native core; an unbound one when empty
};

// The composition root: owns every shared object of one running application
// and builds each on first use. Nothing here is process-wide; a test builds its
// own scope and gets a fresh world.
class AppScope : public QObject {
    Q_OBJECT
public:
    explicit AppScope(std::unique_ptr<PreferenceStore> preferences, AppScopeOptions options = {},
                      QObject* parent = nullptr);
    ~AppScope() override;

    // The preference store opened at start-up; throws UnimplementedError when the
    // scope was built without one.
    PreferenceStore& preferences();
    Clock& clock() { return *m_options.clock; }
    std::shared_ptr<Clock> clockPtr() const { return m_options.clock; }
    const AppScopeOptions& options() const { return m_options; }

    LocaleController& localeController();
    ThemeModeController& themeModeController();
    DashboardStyleController& dashboardStyleController();
    BoolPrefController& biometricsEnabled();
    BoolPrefController& notificationsEnabled();
    L10n& l10n();
    // The native core bound at start-up. A scope built without one gives
    // bindings whose every call fails as not initialised.
    CoreLib& coreLib();
    // The one router of the application.
    Router& router();
    // The schema translation overlay of the stored language.
    SchemaCatalog& schemaCatalog();
    // The shell's inputs from other parts and its acknowledged notifications.
    ShellState& shell();

    // Makes this scope the one the engine's QML singletons forward to.
    void attachTo(QQmlEngine& engine);
    // The scope attached to an engine; throws UnimplementedError when none is.
    static AppScope& fromEngine(QQmlEngine* engine);

private:
    template <typename T, typename... Args>
    T& lazy(std::unique_ptr<T>& slot, Args&&... args);

    AppScopeOptions m_options;
    std::unique_ptr<PreferenceStore> m_preferences;
    std::unique_ptr<LocaleController> m_locale;
    std::unique_ptr<ThemeModeController> m_themeMode;
    std::unique_ptr<DashboardStyleController> m_dashboardStyle;
    std::unique_ptr<BoolPrefController> m_biometrics;
    std::unique_ptr<BoolPrefController> m_notifications;
    std::unique_ptr<L10n> m_l10n;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<SchemaCatalog> m_schemaCatalog;
    std::unique_ptr<ShellState> m_shell;
};

} // namespace tav
