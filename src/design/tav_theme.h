#pragma once

#include "design/tav_palette.h"

#include <QFuture>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tav {

class ThemeModeController;

// Whether the platform asks applications to keep motion to a minimum.
bool platformRequestsReducedMotion();

// How the theme starts its reduced-motion switch: as the platform asks, unless
// the application overrides it (tests, a development setting).
struct MotionSetting {
    std::optional<bool> reduceMotion;
    bool reduced() const { return reduceMotion ? *reduceMotion : platformRequestsReducedMotion(); }
};

// The family of the application's one icon set, the outlined Material icons
// bundled under assets/fonts; a TavIcon names a glyph by its ligature.
inline constexpr char kIconFontFamily[] = "Material Icons Outlined";

// Makes the font families that screens ask for by name resolve: the display
// serif and the monospace face map to installed families, and the bundled or
// system files of the icon, monospace and Arabic faces are registered when the
// font database does not list them yet. Safe to call more than once, on the
// GUI thread.
void installDesignFonts();

// The part of installDesignFonts that reads the font database and registers
// the files: done once, from any thread; a call while another thread does it
// waits for it.
void registerDesignFontFiles();

// registerDesignFontFiles on a worker, for start-up: from then on the theme no
// longer waits for the files when it is first used (prepareDesignFonts), so
// whoever calls this waits for the future before any text shows.
QFuture<void> registerDesignFontFilesInBackground();

// What the theme does when first used: installDesignFonts, except that it
// leaves the files to the worker registering them in the background, if any.
void prepareDesignFonts();

// The design system as QML sees it: the palette of the current theme mode,
// both palettes, the gradients, the text theme, the colour roles of the
// standard controls and the one reduced-motion switch every animation honours.
class TavThemeQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TavTheme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(tav::TavPalette palette READ palette NOTIFY themeChanged)
    Q_PROPERTY(tav::TavPalette darkPalette READ darkPalette CONSTANT)
    Q_PROPERTY(tav::TavPalette lightPalette READ lightPalette CONSTANT)
    Q_PROPERTY(tav::TavColorRoles roles READ roles NOTIFY themeChanged)
    Q_PROPERTY(tav::TavTextTheme textTheme READ textTheme NOTIFY themeChanged)
    Q_PROPERTY(tav::TavGradient goldGradient READ goldGradient NOTIFY themeChanged)
    Q_PROPERTY(tav::TavGradient dividerGradient READ dividerGradient NOTIFY themeChanged)
    Q_PROPERTY(tav::TavGradient goldPillGradient READ goldPillGradient NOTIFY themeChanged)
    Q_PROPERTY(tav::TavGradient goldCtaGradient READ goldCtaGradient NOTIFY themeChanged)
    Q_PROPERTY(QColor onGold READ onGold NOTIFY themeChanged)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY themeChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY themeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QStringList fontFamilies READ fontFamilies CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    Q_PROPERTY(QString logoSource READ logoSource CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(QString serifFamily READ serifFamily CONSTANT)
public:
    // How long a change of theme mode takes; the palettes swap half-way.
    static constexpr int kThemeChangeMs = 200;

    TavThemeQml(ThemeModeController& themeMode, bool reduceMotion, QObject* parent = nullptr);
    static TavThemeQml* create(QQmlEngine* engine, QJSEngine*);

    bool dark() const { return m_data.brightness == Brightness::Dark; }
    TavPalette palette() const { return m_data.palette; }
    TavPalette darkPalette() const { return tav::darkPalette(); }
    TavPalette lightPalette() const { return tav::lightPalette(); }
    TavColorRoles roles() const { return m_data.roles; }
    TavTextTheme textTheme() const { return m_data.text; }
    TavGradient goldGradient() const { return tav::goldGradient(m_data.palette); }
    TavGradient dividerGradient() const { return tav::dividerGradient(m_data.palette); }
    TavGradient goldPillGradient() const { return tav::goldPillGradient(m_data.palette); }
    TavGradient goldCtaGradient() const { return tav::goldCtaGradient(m_data.palette); }
    QColor onGold() const { return m_data.roles.onPrimary; }
    QColor focusRing() const { return m_data.focusRing; }
    QColor scrim() const { return m_data.scrim; }
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    QStringList fontFamilies() const { return fallbackFontFamilies(); }
    QString iconFamily() const;
    // The logo's address, through the resource images provider.
    QString logoSource() const;
    QString monoFamily() const;
    QString serifFamily() const;

    Q_INVOKABLE tav::TavGradient bodyGradient(bool rtl) const { return tav::bodyGradient(m_data.palette, rtl); }
    // The colour with its alpha replaced by a fraction of full opacity.
    Q_INVOKABLE QColor alpha(const QColor& color, qreal fraction) const { return withAlpha(color, fraction); }
    // A duration in milliseconds, or 0 while motion is reduced.
    Q_INVOKABLE int duration(int ms) const { return m_reduceMotion ? 0 : ms; }

Q_SIGNALS:
    void themeChanged();
    void reduceMotionChanged();

private:
    bool wantsDark() const;
    void apply();

    ThemeModeController& m_themeMode;
    TavThemeData m_data;
    bool m_reduceMotion;
    QTimer m_swap;
};

} // namespace tav
