#include "app/app_scope.h"

#include "app/preferences.h"
#include "app/shell/shell_state.h"
#include "app/router/router.h"
#include "bindings/core_lib.h"
#include "l10n/l10n.h"
#include "l10n/schema_i18n.h"
#include "platform/preference_store.h"

#include <QQmlEngine>

namespace tav {

namespace {
constexpr const char* kScopeProperty = "_tav_app_scope";
}

AppScope::AppScope(std::unique_ptr<PreferenceStore> preferences, AppScopeOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_preferences(std::move(preferences))
{
    if (!m_options.clock)
        m_options.clock = systemClock();
}

AppScope::~AppScope() = default;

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

LocaleController& AppScope::localeController() { return lazy(m_locale, preferences()); }
ThemeModeController& AppScope::themeModeController() { return lazy(m_themeMode, preferences()); }
DashboardStyleController& AppScope::dashboardStyleController() { return lazy(m_dashboardStyle, preferences()); }
BoolPrefController& AppScope::biometricsEnabled()
{
    return lazy(m_biometrics, preferences(), PrefKeys::biometricsEnabled, false);
}
BoolPrefController& AppScope::notificationsEnabled()
{
    return lazy(m_notifications, preferences(), PrefKeys::notificationsEnabled, true);
}
L10n& AppScope::l10n() { return lazy(m_l10n, nullptr); }
CoreLib& AppScope::coreLib()
{
    if (!m_options.coreLib)
        m_options.coreLib = std::make_shared<CoreLib>();
    return *m_options.coreLib;
}
Router& AppScope::router() { return lazy(m_router, localeController(), emptyStoreRouteSources()); }
SchemaCatalog& AppScope::schemaCatalog() { return lazy(m_schemaCatalog, localeController()); }
ShellState& AppScope::shell() { return lazy(m_shell); }

void AppScope::attachTo(QQmlEngine& engine)
{
    engine.setProperty(kScopeProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

AppScope& AppScope::fromEngine(QQmlEngine* engine)
{
    auto* scope = engine ? qobject_cast<AppScope*>(engine->property(kScopeProperty).value<QObject*>()) : nullptr;
    if (!scope)
        throw UnimplementedError(QStringLiteral("no application scope is attached to this engine"));
    return *scope;
}

} // namespace tav
