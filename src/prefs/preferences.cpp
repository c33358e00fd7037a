/*
 * Holds the user's settings in memory and keeps them in step with the preference store. Each
 * controller loads its value in the constructor, falling back to a default; set() then changes the
 * value, signals, and writes to the store. The free functions translate enums to and from their
 * stored text, and PreferenceWrites takes over writes that no caller awaits.
 */
#include "prefs/preferences.h"

#include "core/background.h"
#include "platform/preference_store.h"

#include <QGuiApplication>
#include <QPalette>

namespace tav {

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::System: return QStringLiteral("system");
    case ThemeMode::Light: return QStringLiteral("light");
    // Dark leaves the switch so that the function ends in a return for any value.
    case ThemeMode::Dark: break;
    }
    return QStringLiteral("dark");
}

// The match is exact, so a null pointer, an unknown text or "Light" with a capital all give Dark.
ThemeMode themeModeFromStored(const QString* stored)
{
    if (stored && *stored == u"light")
        return ThemeMode::Light;
    if (stored && *stored == u"system")
        return ThemeMode::System;
    return ThemeMode::Dark;
}

// Wheel is stored as "vault". Reading treats any text but "classical" as Wheel, so both styles
// survive a round trip.
QString dashboardStyleStored(DashboardStyle style)
{
    return style == DashboardStyle::Classical ? QStringLiteral("classical") : QStringLiteral("vault");
}

DashboardStyle dashboardStyleFromStored(const QString* stored)
{
    return stored && *stored == u"classical" ? DashboardStyle::Classical : DashboardStyle::Wheel;
}

namespace {
// The pointer aims into the optional and is valid only as long as that lives. The constructors
// pass a temporary, which lasts until the mapping function has returned.
const QString* ptr(const std::optional<QString>& v) { return v ? &*v : nullptr; }
} // namespace

LocaleController::LocaleController(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_value(store.getString(PrefKeys::locale).value_or(QStringLiteral("en")))
{
}

QCoro::Task<void> LocaleController::set(QString code)
{
    if (m_value != code) {
        m_value = code;
        Q_EMIT changed();
    }
    // The write happens even when the value is unchanged, so setting the same value again after a
    // failed write tries the store once more.
    co_await m_store.setString(PrefKeys::locale, code);
}

ThemeModeController::ThemeModeController(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_value(themeModeFromStored(ptr(store.getString(PrefKeys::themeMode))))
{
}

QCoro::Task<void> ThemeModeController::set(ThemeMode mode)
{
    if (m_value != mode) {
        m_value = mode;
        Q_EMIT changed();
    }
    co_await m_store.setString(PrefKeys::themeMode, themeModeName(mode));
}

// set() replaces the value before it waits for the store, so two quick toggles from Dark move on
// to Light and then System.
QCoro::Task<void> ThemeModeController::toggle()
{
    const ThemeMode next = m_value == ThemeMode::Dark    ? ThemeMode::Light
                         : m_value == ThemeMode::Light ? ThemeMode::System
                                                       : ThemeMode::Dark;
    co_await set(next);
}

DashboardStyleController::DashboardStyleController(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store),
      m_value(dashboardStyleFromStored(ptr(store.getString(PrefKeys::dashboardStyle))))
{
}

QCoro::Task<void> DashboardStyleController::set(DashboardStyle style)
{
    if (m_value != style) {
        m_value = style;
        Q_EMIT changed();
    }
    co_await m_store.setString(PrefKeys::dashboardStyle, dashboardStyleStored(style));
}

// m_key must stay declared before m_value: members are initialised in declaration order, and
// m_value is read through m_key after the parameter has been moved from. A stored false wins over
// a default of true.
BoolPrefController::BoolPrefController(PreferenceStore& store, QString key, bool defaultValue, QObject* parent)
    : QObject(parent), m_store(store), m_key(std::move(key)), m_value(store.getBool(m_key).value_or(defaultValue))
{
}

QCoro::Task<void> BoolPrefController::set(bool value)
{
    if (m_value != value) {
        m_value = value;
        Q_EMIT changed();
    }
    co_await m_store.setBool(m_key, value);
}

QCoro::Task<void> BoolPrefController::toggle()
{
    co_await set(!m_value);
}

// The failure callback uses this object to emit failed(), and the object is also passed along as
// the write's context.
void PreferenceWrites::run(QCoro::Task<void> write)
{
    runInBackground(std::move(write), this,
                    {QStringLiteral("prefs"), [this](const QString& error) { Q_EMIT failed(error); }});
}

// Lightness runs from 0 to 255, so the test splits it in the middle: 127 counts as dark, 128 as
// light. The palette is read afresh on each call.
bool platformPrefersDark()
{
    // Qt 6.4 has no colour-scheme hint; the platform palette tells the same.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace tav
