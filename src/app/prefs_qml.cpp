/*
 * Exposes the scope's settings to QML as one object. Reads go straight to the controllers, so no
 * second copy can get out of step, and the controllers' change signals are passed on as this
 * object's own. Setters start a controller's task and hand it to the scope's PreferenceWrites,
 * whose failures come back as writeFailed.
 */
#include "app/prefs_qml.h"

#include "app/app_scope.h"

#include <QQmlEngine>

namespace tav {

PrefsQml::PrefsQml(AppScope& scope, QObject* parent) : QObject(parent), m_scope(scope)
{
    connect(&scope.localeController(), &LocaleController::changed, this, &PrefsQml::localeChanged);
    connect(&scope.themeModeController(), &ThemeModeController::changed, this, &PrefsQml::themeModeChanged);
    connect(&scope.dashboardStyleController(), &DashboardStyleController::changed, this,
            &PrefsQml::dashboardStyleChanged);
    connect(&scope.biometricsEnabled(), &BoolPrefController::changed, this, &PrefsQml::biometricsEnabledChanged);
    connect(&scope.notificationsEnabled(), &BoolPrefController::changed, this,
            &PrefsQml::notificationsEnabledChanged);
    connect(&scope.preferenceWrites(), &PreferenceWrites::failed, this, &PrefsQml::writeFailed);
}

PrefsQml* PrefsQml::create(QQmlEngine* engine, QJSEngine*)
{
    // Made without a parent, as the QML engine takes ownership of what a singleton factory
    // returns. A scope must be attached to the engine first, else fromEngine throws.
    return new PrefsQml(AppScope::fromEngine(engine));
}

QString PrefsQml::locale() const { return m_scope.localeController().value(); }
ThemeMode PrefsQml::themeMode() const { return m_scope.themeModeController().value(); }
DashboardStyle PrefsQml::dashboardStyle() const { return m_scope.dashboardStyleController().value(); }
bool PrefsQml::biometricsEnabled() const { return m_scope.biometricsEnabled().value(); }
bool PrefsQml::notificationsEnabled() const { return m_scope.notificationsEnabled().value(); }

bool PrefsQml::dark() const
{
    switch (themeMode()) {
    case ThemeMode::Dark: return true;
    case ThemeMode::Light: return false;
    // Only System leaves the switch, and the platform's preference then decides.
    case ThemeMode::System: break;
    }
    return platformPrefersDark();
}

// Returns nothing to wait on: a caller in QML learns of a failed write through writeFailed alone.
void PrefsQml::write(QCoro::Task<void> task) { m_scope.preferenceWrites().run(std::move(task)); }

void PrefsQml::toggleThemeMode() { write(m_scope.themeModeController().toggle()); }
void PrefsQml::setThemeMode(ThemeMode mode) { write(m_scope.themeModeController().set(mode)); }
void PrefsQml::setDashboardStyle(DashboardStyle style) { write(m_scope.dashboardStyleController().set(style)); }
void PrefsQml::setBiometricsEnabled(bool on) { write(m_scope.biometricsEnabled().set(on)); }
void PrefsQml::setNotificationsEnabled(bool on) { write(m_scope.notificationsEnabled().set(on)); }

} // namespace tav
