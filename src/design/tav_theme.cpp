/*
 * Keeps the theme data that QML reads and swaps it when the wanted brightness changes. A change of
 * mode reaches apply() either directly or through the single-shot timer m_swap. apply() asks
 * wantsDark() again at that moment, so the mode in force at the swap counts, not the one that
 * started it.
 */
#include "design/tav_theme.h"

#include "core/scope_registry.h"
#include "design/resource_images.h"
#include "prefs/preferences.h"

#include <QQmlEngine>

namespace tav {

namespace {
Brightness brightnessOf(bool dark) { return dark ? Brightness::Dark : Brightness::Light; }
} // namespace

TavThemeQml::TavThemeQml(ThemeModeController& themeMode, bool reduceMotion, QObject* parent)
    : QObject(parent), m_themeMode(themeMode), m_reduceMotion(reduceMotion)
{
    m_data = buildTavThemeData(brightnessOf(wantsDark()));
    m_swap.setSingleShot(true);
    connect(&m_swap, &QTimer::timeout, this, &TavThemeQml::apply);
    connect(&m_themeMode, &ThemeModeController::changed, this, [this] {
        // The new palette takes over half-way through the change; at once when
        // motion is reduced.
        if (m_reduceMotion) {
            apply();
        } else {
            // 200 / 2 gives 100 ms. Starting a running timer restarts it, so quick successive
            // changes end in one swap, 100 ms after the last.
            m_swap.start(kThemeChangeMs / 2);
        }
    });
}

TavThemeQml* TavThemeQml::create(QQmlEngine* engine, QJSEngine*)
{
    prepareDesignFonts();
    ScopeRegistry& scope = ScopeRegistry::fromEngine(engine);
    return new TavThemeQml(scope.get<ThemeModeController>(), scope.get<MotionSetting>().reduced());
}

bool TavThemeQml::wantsDark() const
{
    switch (m_themeMode.value()) {
    case ThemeMode::Dark: return true;
    case ThemeMode::Light: return false;
    case ThemeMode::System: break;
    }
    return platformPrefersDark();
}

void TavThemeQml::apply()
{
    m_swap.stop();
    const Brightness wanted = brightnessOf(wantsDark());
    // Going dark and back within the delay ends here, without a signal.
    if (wanted == m_data.brightness)
        return;
    m_data = buildTavThemeData(wanted);
    Q_EMIT themeChanged();
}

void TavThemeQml::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    // Finishes a waiting swap now; m_reduceMotion is already set, so handlers of themeChanged()
    // read the new value.
    if (on && m_swap.isActive())
        apply();
    Q_EMIT reduceMotionChanged();
}

QString TavThemeQml::iconFamily() const { return QString::fromLatin1(kIconFontFamily); }
QString TavThemeQml::logoSource() const
{
    return QStringLiteral("image://%1/%2").arg(QLatin1String(kResourceImageProvider), QLatin1String(kLogoImage));
}
QString TavThemeQml::monoFamily() const { return QStringLiteral("JetBrainsMono"); }
QString TavThemeQml::serifFamily() const { return QStringLiteral("InstrumentSerif"); }

} // namespace tav
