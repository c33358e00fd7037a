/*
 * Presents the settings controllers to QML as one singleton. Reads go straight to the controllers,
 * so no value is cached here, and their change signals are passed on as property notifications.
 * Each change from QML starts a controller task and hands it to the shared PreferenceWrites, whose
 * failures come back as writeFailed.
 */
#include "prefs/prefs_qml.h"

#include "core/scope_registry.h"

#include <QQmlEngine>

namespace tav {

// Only a reference to settings is kept, so it and the objects it refers to must outlive this one.
PrefsQml::PrefsQml(AppSettings& settings, QObject* parent) : QObject(parent), m_settings(settings)
{
    connect(&settings.locale, &LocaleController::changed, this, &PrefsQml::localeChanged);
    // This signal also announces the dark property, which is worked out from the mode.
    connect(&settings.themeMode, &ThemeModeController::changed, this, &PrefsQml::themeModeChanged);
    connect(&settings.dashboardStyle, &DashboardStyleController::changed, this,
            &PrefsQml::dashboardStyleChanged);
    connect(&settings.biometrics, &BoolPrefController::changed, this, &PrefsQml::biometricsEnabledChanged);
    connect(&settings.notifications, &BoolPrefController::changed, this,
            &PrefsQml::notificationsEnabledChanged);
    connect(&settings.writes, &PreferenceWrites::failed, this, &PrefsQml::writeFailed);
}

// The QML engine calls this to make its singleton, and the settings come from the scope registry
// found through that engine.
PrefsQml* PrefsQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new PrefsQml(ScopeRegistry::fromEngine(engine).get<AppSettings>());
}

QString PrefsQml::locale() const { return m_settings.locale.value(); }
ThemeMode PrefsQml::themeMode() const { return m_settings.themeMode.value(); }
DashboardStyle PrefsQml::dashboardStyle() const { return m_settings.dashboardStyle.value(); }
bool PrefsQml::biometricsEnabled() const { return m_settings.biometrics.value(); }
bool PrefsQml::notificationsEnabled() const { return m_settings.notifications.value(); }

bool PrefsQml::dark() const
{
    switch (themeMode()) {
    case ThemeMode::Dark: return true;
    case ThemeMode::Light: return false;
    // System has no brightness of its own, so it falls through to the platform's palette.
    case ThemeMode::System: break;
    }
    return platformPrefersDark();
}

// QML gets no task back to await, so a failed write can reach it only through the writeFailed
// signal.
void PrefsQml::write(QCoro::Task<void> task) { m_settings.writes.run(std::move(task)); }

// A QCoro task starts running when it is created, so the controller already holds the new value
// when the call reaches write(); only the store's part may still be pending.
void PrefsQml::toggleThemeMode() { write(m_settings.themeMode.toggle()); }
void PrefsQml::setThemeMode(ThemeMode mode) { write(m_settings.themeMode.set(mode)); }
void PrefsQml::setDashboardStyle(DashboardStyle style) { write(m_settings.dashboardStyle.set(style)); }
void PrefsQml::setBiometricsEnabled(bool on) { write(m_settings.biometrics.set(on)); }
void PrefsQml::setNotificationsEnabled(bool on) { write(m_settings.notifications.set(on)); }

} // namespace tav
