#include "app/prefs_qml.h"

#include "app/app_scope.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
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
}

PrefsQml* PrefsQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new PrefsQml(AppScope::fromEngine(engine));
}

QString PrefsQml::locale() const { return m_scope.localeController().value(); }
ThemeMode PrefsQml::themeMode() const { return m_scope.themeModeController().value(); }
DashboardStyle PrefsQml::dashboardStyle() const { return m_scope.dashboardStyleController().value(); }
bool PrefsQml::biometricsEnabled() const { return m_scope.biometricsEnabled().value(); }
bool PrefsQml::notificationsEnabled() const { return m_scope.notificationsEnabled().value(); }

bool PrefsQml::platformPrefersDark()
{
    // Qt 6.4 has no colour-scheme hint; the platform palette tells the same.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool PrefsQml::dark() const
{
    switch (themeMode()) {
    case ThemeMode::Dark: return true;
    case ThemeMode::Light: return false;
    case ThemeMode::System: break;
    }
    return platformPrefersDark();
}

template <typename Task>
void PrefsQml::report(Task task)
{
    [](Task t, QPointer<PrefsQml> self) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            qWarning().noquote() << "[prefs]" << e.what();
            if (self)
                Q_EMIT self->writeFailed(QString::fromUtf8(e.what()));
        }
    }(std::move(task), QPointer<PrefsQml>(this));
}

void PrefsQml::toggleThemeMode() { report(m_scope.themeModeController().toggle()); }
void PrefsQml::setThemeMode(ThemeMode mode) { report(m_scope.themeModeController().set(mode)); }
void PrefsQml::setDashboardStyle(DashboardStyle style) { report(m_scope.dashboardStyleController().set(style)); }
void PrefsQml::setBiometricsEnabled(bool on) { report(m_scope.biometricsEnabled().set(on)); }
void PrefsQml::setNotificationsEnabled(bool on) { report(m_scope.notificationsEnabled().set(on)); }

} // namespace tav
