/*
 * Owns the application's shared services and settings controllers and hands them out by type. The
 * constructor fills in the options left unset, then registers one lambda per type; these lead to
 * the accessors, the options or small values held by the lambda itself. Accessors built on lazy()
 * make their object on the first call and keep it, so C++ callers and registry lookups share one
 * instance. The settings controllers need the preference store, and asking for them without one
 * throws. attachTo ties the registry to a QML engine, from which fromEngine finds this scope
 * again.
 */
#include "app/app_scope.h"

#include "app/device_value_sealer.h"
#include "app/router/router_scope.h"
#include "app/shell/shell_scope.h"
#include "bindings/core_lib.h"
#include "design/portrait_images.h"
#include "design/resource_images.h"
#include "design/tav_theme.h"
#include "features/recipients/recipients_scope.h"
#include "l10n/l10n.h"
#include "l10n/schema_i18n.h"
#include "platform/file_dialogs.h"
#include "platform/preference_store.h"
#include "platform/private_files.h"
#include "platform/secret_display/app_lifecycle.h"
#include "platform/secret_display/clipboard.h"
#include "platform/secure_http/http_client_factory.h"
#include "prefs/preferences.h"
#include "prefs/prefs_qml.h"

#include <QFileInfo>
#include <QQmlEngine>

namespace tav {

// Fills only what the caller left unset, so an HTTP factory already being prepared at start-up is
// kept. The default factory takes its pins from services.serviceDomain, which must therefore be
// set beforehand. The core library and the device sealer are left to their accessors, which make
// them on demand.
void completeScopeOptions(AppScopeOptions& options)
{
    if (!options.clock)
        options.clock = systemClock();
    if (!options.http)
        options.http = std::make_shared<HttpClientFactory>(
            HttpTrustSettings{QString(), Pinset::forDomain(options.services.serviceDomain)});
    if (!options.clipboard)
        options.clipboard = std::make_shared<SystemClipboard>();
    if (!options.lifecycle)
        options.lifecycle = AppLifecycle::followingApplication();
}

// An explicit folder wins; otherwise state lives beside the preference file, so a store at
// /a/b/prefs gives /a/b.
QString deviceStateFolderFor(const AppScopeOptions& options, const QString& preferencePath)
{
    if (!options.deviceStateFolder.isEmpty())
        return options.deviceStateFolder;
    return QFileInfo(preferencePath).absolutePath();
}

AppScope::AppScope(std::unique_ptr<PreferenceStore> preferences, AppScopeOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_preferences(std::move(preferences))
{
    completeScopeOptions(m_options);
    // Made here and not in completeScopeOptions because the lambda needs this scope. It looks
    // l10n() up when a text is formatted, so constructing the dialogs does not create the L10n.
    if (!m_options.fileDialogs)
        m_options.fileDialogs = std::make_shared<QuickFileDialogs>(
            [this](const QString& key, const QHash<QString, QString>& args) { return l10n().messages().format(key, args); });
    // Must run before the DeviceStateFolder entry below, which copies the folder. Without a
    // preference store the folder stays as the caller gave it, even if empty.
    if (m_preferences)
        m_options.deviceStateFolder = deviceStateFolderFor(m_options, m_preferences->path());
    // What the subsystems' scopes and the lower layers' QML singletons may ask for.
    m_registry.provide<AppScope>([this]() -> AppScope& { return *this; });
    m_registry.provide<PreferenceStore>([this]() -> PreferenceStore& { return this->preferences(); });
    m_registry.provide<Clock>([this]() -> Clock& { return clock(); });
    m_registry.provide<const ServiceConfig>([this]() -> const ServiceConfig& { return services(); });
    m_registry.provide<const ContactSettings>([this]() -> const ContactSettings& { return m_options.contact; });
    m_registry.provide<HttpClientFactory>([this]() -> HttpClientFactory& { return http(); });
    m_registry.provide<FileDialogs>([this]() -> FileDialogs& { return fileDialogs(); });
    m_registry.provide<LocaleController>([this]() -> LocaleController& { return localeController(); });
    m_registry.provide<ThemeModeController>([this]() -> ThemeModeController& { return themeModeController(); });
    m_registry.provide<DashboardStyleController>(
        [this]() -> DashboardStyleController& { return dashboardStyleController(); });
    m_registry.provide<PreferenceWrites>([this]() -> PreferenceWrites& { return preferenceWrites(); });
    m_registry.provide<L10n>([this]() -> L10n& { return l10n(); });
    m_registry.provide<CoreLib>([this]() -> CoreLib& { return coreLib(); });
    m_registry.provide<DeviceSealer>([this]() -> DeviceSealer& { return deviceSealer(); });
    m_registry.provide<SchemaCatalog>([this]() -> SchemaCatalog& { return schemaCatalog(); });
    m_registry.provide<Clipboard>([this]() -> Clipboard& { return *m_options.clipboard; });
    m_registry.provide<AppLifecycle>([this]() -> AppLifecycle& { return *m_options.lifecycle; });
    // The lambda owns the value through its shared_ptr, so the reference it returns stays valid as
    // long as the lambda does. reduceMotion is copied now; a later change to m_options would not
    // show.
    m_registry.provide<MotionSetting>([motion = std::make_shared<MotionSetting>(MotionSetting{m_options.reduceMotion})]()
                                          -> MotionSetting& { return *motion; });
    m_registry.provide<AppSettings>([this]() -> AppSettings& { return settings(); });
    m_registry.provide<Navigator>([this]() -> Navigator& { return feature<RouterScope>().navigator(); });
    m_registry.provide<PersonalRecipientsSource>(
        [this]() -> PersonalRecipientsSource& { return feature<RecipientsScope>(); });
    m_registry.provide<BeneficiarySource>([this]() -> BeneficiarySource& { return feature<RecipientsScope>(); });
    m_registry.provide<const DeviceStateFolder>(
        [state = std::make_shared<const DeviceStateFolder>(DeviceStateFolder{m_options.deviceStateFolder})]()
            -> const DeviceStateFolder& { return *state; });
}

AppScope::~AppScope() = default;

// The arguments are evaluated by the caller on each call, even when the slot is already filled.
// localeController(), for example, still runs preferences() and throws if the store is gone,
// although its controller exists.
template <typename T, typename... Args>
T& AppScope::lazy(std::unique_ptr<T>& slot, Args&&... args)
{
    if (!slot)
        slot = std::make_unique<T>(std::forward<Args>(args)...);
    return *slot;
}

PreferenceStore& AppScope::preferences()
{
    if (!m_preferences)
        throw UnimplementedError(QStringLiteral("sharedPrefsProvider must be overridden"));
    return *m_preferences;
}

// Leaves m_preferences null, so from here on preferences() throws, and with it each accessor that
// passes the store to lazy().
std::unique_ptr<PreferenceStore> AppScope::releasePreferences() { return std::move(m_preferences); }

LocaleController& AppScope::localeController() { return lazy(m_locale, preferences()); }
ThemeModeController& AppScope::themeModeController() { return lazy(m_themeMode, preferences()); }
DashboardStyleController& AppScope::dashboardStyleController() { return lazy(m_dashboardStyle, preferences()); }
BoolPrefController& AppScope::biometricsEnabled()
{
    return lazy(m_biometrics, preferences(), PrefKeys::biometricsEnabled, false);
}
AppSettings& AppScope::settings()
{
    // The braces evaluate left to right, so the controllers are made in this order. If the store
    // is missing, the first one throws, m_settings stays empty and a later call tries again.
    if (!m_settings)
        m_settings.reset(new AppSettings{localeController(), themeModeController(), dashboardStyleController(),
                                         biometricsEnabled(), notificationsEnabled(), preferenceWrites()});
    return *m_settings;
}

BoolPrefController& AppScope::notificationsEnabled()
{
    return lazy(m_notifications, preferences(), PrefKeys::notificationsEnabled, true);
}
PreferenceWrites& AppScope::preferenceWrites() { return lazy(m_preferenceWrites); }
L10n& AppScope::l10n() { return lazy(m_l10n, nullptr); }
CoreLib& AppScope::coreLib()
{
    // Kept in the options rather than in a slot of its own, so a library supplied by the caller
    // and one made here are used alike.
    if (!m_options.coreLib)
        m_options.coreLib = std::make_shared<CoreLib>();
    return *m_options.coreLib;
}

DeviceSealer& AppScope::deviceSealer()
{
    if (!m_deviceSealer) {
        // A sealer from the options is used as it is and needs neither the core library nor the
        // preference store. The default one needs both, and takes the folder from the store's
        // path, not from deviceStateFolder.
        std::shared_ptr<ValueSealer> sealer = m_options.deviceSealer;
        if (!sealer)
            sealer = makeDeviceValueSealer(coreLib(), QFileInfo(preferences().path()).absolutePath());
        m_deviceSealer = std::make_unique<DeviceSealer>(DeviceSealer{std::move(sealer)});
    }
    return *m_deviceSealer;
}

SchemaCatalog& AppScope::schemaCatalog()
{
    if (!m_schemaCatalog) {
        // The overlay follows the language the pages are shown in (the
        // route's, else the stored setting's), as the messages do.
        L10n& shown = l10n();
        m_schemaCatalog = std::make_unique<SchemaCatalog>(shown.locale());
        // The catalog is the connection's context object, so Qt drops the connection when the
        // catalog is destroyed and the raw pointer in the lambda is not used after that. The
        // constructor argument covers the current language, the signal each later change.
        connect(&shown, &L10n::localeChanged, m_schemaCatalog.get(),
                [catalog = m_schemaCatalog.get(), &shown] { catalog->setLocale(shown.locale()); });
    }
    return *m_schemaCatalog;
}

Router& AppScope::router() { return feature<RouterScope>().router(); }
ShellState& AppScope::shell() { return feature<ShellScope>().state(); }

// The portrait images get the shared HTTP factory itself, which the constructor has made sure is
// set.
void AppScope::attachTo(QQmlEngine& engine)
{
    m_registry.attachTo(engine);
    installResourceImages(engine);
    installPortraitImages(engine, m_options.http);
}

AppScope& AppScope::fromEngine(QQmlEngine* engine) { return ScopeRegistry::fromEngine(engine).get<AppScope>(); }

} // namespace tav
