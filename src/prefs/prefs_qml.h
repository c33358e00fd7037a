#pragma once

#include "prefs/preferences.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

// The app-wide settings one running application keeps, as the composition
// root provides them to the QML singleton.
struct AppSettings {
    LocaleController& locale;
    ThemeModeController& themeMode;
    DashboardStyleController& dashboardStyle;
    BoolPrefController& biometrics;
    BoolPrefController& notifications;
    PreferenceWrites& writes;
};

// The app-wide settings as QML sees them. Writes that fail keep the new value
// for this run and are reported through writeFailed and a diagnostic line, the
// language switch of the router included.
class PrefsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Prefs)
    QML_SINGLETON
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(tav::ThemeModeNs::ThemeMode themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY themeModeChanged)
    Q_PROPERTY(tav::DashboardStyleNs::DashboardStyle dashboardStyle READ dashboardStyle NOTIFY dashboardStyleChanged)
    Q_PROPERTY(bool biometricsEnabled READ biometricsEnabled NOTIFY biometricsEnabledChanged)
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled NOTIFY notificationsEnabledChanged)
public:
    explicit PrefsQml(AppSettings& settings, QObject* parent = nullptr);
    static PrefsQml* create(QQmlEngine* engine, QJSEngine*);

    QString locale() const;
    ThemeMode themeMode() const;
    bool dark() const; // the effective brightness, following the platform for "system"
    DashboardStyle dashboardStyle() const;
    bool biometricsEnabled() const;
    bool notificationsEnabled() const;

    Q_INVOKABLE void toggleThemeMode();
    Q_INVOKABLE void setThemeMode(tav::ThemeModeNs::ThemeMode mode);
    Q_INVOKABLE void setDashboardStyle(tav::DashboardStyleNs::DashboardStyle style);
    Q_INVOKABLE void setBiometricsEnabled(bool on);
    Q_INVOKABLE void setNotificationsEnabled(bool on);

Q_SIGNALS:
    void localeChanged();
    void themeModeChanged();
    void dashboardStyleChanged();
    void biometricsEnabledChanged();
    void notificationsEnabledChanged();
    void writeFailed(const QString& message);

private:
    void write(QCoro::Task<void> task);

    AppSettings& m_settings;
};

} // namespace tav
