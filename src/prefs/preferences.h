#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class PreferenceStore;

namespace PrefKeys {
inline const QString locale = QStringLiteral("tav.locale");
inline const QString themeMode = QStringLiteral("tav.themeMode");
inline const QString dashboardStyle = QStringLiteral("tav.dashboardStyle");
inline const QString biometricsEnabled = QStringLiteral("tav.biometricsEnabled");
inline const QString notificationsEnabled = QStringLiteral("tav.notificationsEnabled");
} // namespace PrefKeys

namespace ThemeModeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ThemeMode)
enum class ThemeMode { System, Light, Dark };
Q_ENUM_NS(ThemeMode)
} // namespace ThemeModeNs
using ThemeModeNs::ThemeMode;

namespace DashboardStyleNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(DashboardStyle)
enum class DashboardStyle { Classical, Wheel };
Q_ENUM_NS(DashboardStyle)
} // namespace DashboardStyleNs
using DashboardStyleNs::DashboardStyle;

QString themeModeName(ThemeMode mode);         // "system", "light", "dark"
ThemeMode themeModeFromStored(const QString* stored);       // "light", "system", else dark
QString dashboardStyleStored(DashboardStyle style);        // "classical", "vault"
DashboardStyle dashboardStyleFromStored(const QString* stored); // "classical", else wheel

// Each controller reads its key once, when it is made, and from then on changes
// only through set()/toggle(): set() replaces the state (changed() fires at
// once), then waits for the store. A failed write leaves the new state in force
// and throws to the caller.

class LocaleController : public QObject {
    Q_OBJECT
public:
    explicit LocaleController(PreferenceStore& store, QObject* parent = nullptr);
    // The stored code unchanged (it may be unsupported), or "en".
    const QString& value() const { return m_value; }
    QCoro::Task<void> set(QString code);
Q_SIGNALS:
    void changed();

private:
    PreferenceStore& m_store;
    QString m_value;
};

class ThemeModeController : public QObject {
    Q_OBJECT
public:
    explicit ThemeModeController(PreferenceStore& store, QObject* parent = nullptr);
    ThemeMode value() const { return m_value; }
    QCoro::Task<void> set(ThemeMode mode);
    // dark -> light -> system -> dark
    QCoro::Task<void> toggle();
Q_SIGNALS:
    void changed();

private:
    PreferenceStore& m_store;
    ThemeMode m_value;
};

class DashboardStyleController : public QObject {
    Q_OBJECT
public:
    explicit DashboardStyleController(PreferenceStore& store, QObject* parent = nullptr);
    DashboardStyle value() const { return m_value; }
    QCoro::Task<void> set(DashboardStyle style);
Q_SIGNALS:
    void changed();

private:
    PreferenceStore& m_store;
    DashboardStyle m_value;
};

// Runs preference writes that nobody awaits and reports each failure the same
// way: one "[prefs]" line and failed(), which the views' settings facade turns
// into its writeFailed signal. The new value stays in force for this run.
class PreferenceWrites : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void run(QCoro::Task<void> write);
Q_SIGNALS:
    void failed(const QString& message);
};

// Whether the platform's colours are dark (what the "system" theme mode follows).
bool platformPrefersDark();

// One class for the boolean switches: each instance owns a key and a default.
class BoolPrefController : public QObject {
    Q_OBJECT
public:
    BoolPrefController(PreferenceStore& store, QString key, bool defaultValue, QObject* parent = nullptr);
    bool value() const { return m_value; }
    const QString& key() const { return m_key; }
    QCoro::Task<void> set(bool value);
    QCoro::Task<void> toggle();
Q_SIGNALS:
    void changed();

private:
    PreferenceStore& m_store;
    QString m_key;
    bool m_value;
};

} // namespace tav
