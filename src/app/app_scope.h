#pragma once

#include "config/contact_settings.h"
#include "config/service_config.h"
#include "core/clock.h"
#include "core/scope_registry.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QQmlEngine;

namespace tav {

class PreferenceStore;
class PreferenceWrites;
class CoreLib;
class FileDialogs;
class HostChannels;
class HttpClientFactory;
class LocaleController;
class ThemeModeController;
class DashboardStyleController;
class BoolPrefController;
struct AppSettings;
class L10n;
class Router;
class SchemaCatalog;
class ShellState;
class Clipboard;
class AppLifecycle;
class ValueSealer;
struct DeviceSealer;

// What a scope is built with. Start-up fills it from the running process (see
// process_environment.h); tests and tools override any of it.
struct AppScopeOptions {
    std::shared_ptr<Clock> clock;               // the system clock when empty
    std::shared_ptr<CoreLib> coreLib;           // the bound native core; an unbound one when empty
    ServiceConfig services = ServiceConfig::defaults();
    ContactSettings contact = ContactSettings::defaults(); // shown to the owner as text
    std::shared_ptr<HttpClientFactory> http;    // platform trust and the services' pins when empty
    std::shared_ptr<FileDialogs> fileDialogs;   // the platform's dialogs (QtQuick.Dialogs) when empty
    std::optional<bool> reduceMotion;           // as the platform asks when empty
    bool developerPages = false;                // pages not built yet show their type and parameters
    QString startRoute;                         // the path shown first (a development option); "/" when empty
    std::shared_ptr<Clipboard> clipboard;       // the system clipboard when empty
    std::shared_ptr<AppLifecycle> lifecycle;    // follows the running application when empty
    QStringList launchArguments;                // the command line after the program's name, as the host split it
    // The host's method channels (key custody); the host registers them as its
    // window is created. None when the application runs without the host.
    std::shared_ptr<HostChannels> hostChannels;
    // Where the application keeps what belongs to this device (the vault's
    // write journal): the preference file's folder when empty; nothing is kept
    // on the device when the scope has no preference store either.
    QString deviceStateFolder;
    // Seals the values read while no owner is signed in; when empty, the
    // native core with the device key beside the preference file.
    std::shared_ptr<ValueSealer> deviceSealer;
};

// Where the scope keeps what belongs to this device: the options' folder, else
// the one that holds the preference file.
QString deviceStateFolderFor(const AppScopeOptions& options, const QString& preferencePath);

// Fills what the options leave empty with the defaults the scope would use;
// the file dialogs, which speak the scope's language, the scope makes itself.
void completeScopeOptions(AppScopeOptions& options);

// The composition root: owns the foundation objects of one running application
// (the preference store, the clock, the settings controllers, the messages,
// the native core, the HTTPS clients' factory) and the registry through which
// every subsystem's scope is built on first use. Nothing here is process-wide;
// a test builds its own scope and gets a fresh world.
class AppScope : public QObject {
    Q_OBJECT
public:
    explicit AppScope(std::unique_ptr<PreferenceStore> preferences, AppScopeOptions options = {},
                      QObject* parent = nullptr);
    ~AppScope() override;

    // The preference store opened at start-up; throws UnimplementedError when the
    // scope was built without one.
    PreferenceStore& preferences();
    // Gives the preference store up to a caller that keeps using it once this
    // scope is gone (start-up's update-required screen); preferences() throws
    // afterwards.
    std::unique_ptr<PreferenceStore> releasePreferences();
    Clock& clock() { return *m_options.clock; }
    std::shared_ptr<Clock> clockPtr() const { return m_options.clock; }
    const AppScopeOptions& options() const { return m_options; }
    const ServiceConfig& services() const { return m_options.services; }
    // Makes the HTTPS client of every transport.
    HttpClientFactory& http() { return *m_options.http; }
    // The open and save dialogs of the platform.
    FileDialogs& fileDialogs() { return *m_options.fileDialogs; }

    LocaleController& localeController();
    ThemeModeController& themeModeController();
    DashboardStyleController& dashboardStyleController();
    BoolPrefController& biometricsEnabled();
    BoolPrefController& notificationsEnabled();
    // Runs the settings' writes that nobody awaits and reports their failures.
    PreferenceWrites& preferenceWrites();
    // The settings above, together, as the Prefs singleton reads them.
    AppSettings& settings();
    L10n& l10n();
    // The native core bound at start-up. A scope built without one gives
    // bindings whose every call fails as not initialised.
    CoreLib& coreLib();
    // The sealer of the values read while no owner is signed in.
    DeviceSealer& deviceSealer();
    // The schema translation overlay of the stored language.
    SchemaCatalog& schemaCatalog();
    // The one router of the application.
    Router& router();
    // The shell's inputs from other parts and its acknowledged notifications.
    ShellState& shell();

    // The scope object of a subsystem, built on first use with its constructor
    // `S(ScopeRegistry&)` and destroyed with this scope.
    template <typename S>
    S& feature()
    {
        return m_registry.get<S>();
    }
    ScopeRegistry& registry() { return m_registry; }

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
    std::unique_ptr<PreferenceWrites> m_preferenceWrites;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<L10n> m_l10n;
    std::unique_ptr<SchemaCatalog> m_schemaCatalog;
    std::unique_ptr<DeviceSealer> m_deviceSealer;
    // Last: the subsystems' scopes go first, while what they were built from
    // still stands.
    ScopeRegistry m_registry;
};

} // namespace tav
