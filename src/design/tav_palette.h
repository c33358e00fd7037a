#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// The named colours of one theme. Every view names its colours by these
// fields, the fixed ones that read the same in both themes included.
struct TavPalette {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor card MEMBER card CONSTANT)
    Q_PROPERTY(QColor surfaceRaised MEMBER surfaceRaised CONSTANT)
    Q_PROPERTY(QColor inputFill MEMBER inputFill CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor borderActive MEMBER borderActive CONSTANT)
    Q_PROPERTY(QColor borderSubtle MEMBER borderSubtle CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted MEMBER textMuted CONSTANT)
    Q_PROPERTY(QColor gold MEMBER gold CONSTANT)
    Q_PROPERTY(QColor goldSecondary MEMBER goldSecondary CONSTANT)
    Q_PROPERTY(QColor goldDeep MEMBER goldDeep CONSTANT)
    Q_PROPERTY(QColor goldPale MEMBER goldPale CONSTANT)
    Q_PROPERTY(QColor goldTint MEMBER goldTint CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor dangerTint MEMBER dangerTint CONSTANT)
    Q_PROPERTY(QColor dangerBorder MEMBER dangerBorder CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor glowCool MEMBER glowCool CONSTANT)
    Q_PROPERTY(QColor glowGold MEMBER glowGold CONSTANT)
    Q_PROPERTY(QColor inkOnGold MEMBER inkOnGold CONSTANT)
    Q_PROPERTY(QColor shade MEMBER shade CONSTANT)
public:
    QColor background;
    QColor surface;
    QColor card;
    QColor surfaceRaised;
    QColor inputFill;
    QColor border;
    QColor borderActive;
    QColor borderSubtle;
    QColor text;
    QColor textSecondary;
    QColor textMuted;
    QColor gold;
    QColor goldSecondary;
    QColor goldDeep;
    QColor goldPale;
    QColor goldTint;
    QColor danger;
    QColor dangerTint;
    QColor dangerBorder;
    QColor success;
    QColor glowCool;
    QColor glowGold;
    // Text and icons on a gold fill: near-black in both themes.
    QColor inkOnGold;
    // Opaque black in both themes; shadows, scrims and press overlays take it
    // at a fraction of full opacity (TavTheme.alpha).
    QColor shade;

    bool operator==(const TavPalette&) const = default;
};

enum class Brightness { Dark, Light };

const TavPalette& darkPalette();
const TavPalette& lightPalette();

// The colour with its alpha replaced by a fraction of full opacity.
QColor withAlpha(const QColor& color, qreal fraction);

// A linear gradient over a box: start and end are fractions of the box
// (0,0 is the top-left corner, 1,1 the bottom-right one); colours and
// positions are the stops in order.
struct TavGradient {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QPointF start MEMBER start CONSTANT)
    Q_PROPERTY(QPointF end MEMBER end CONSTANT)
    Q_PROPERTY(QList<QColor> colors MEMBER colors CONSTANT)
    Q_PROPERTY(QList<qreal> positions MEMBER positions CONSTANT)
public:
    QPointF start;
    QPointF end;
    QList<QColor> colors;
    QList<qreal> positions;

    bool operator==(const TavGradient&) const = default;
};

// goldPale, gold, goldDeep from top centre to bottom centre.
TavGradient goldGradient(const TavPalette& palette);
// goldPale, goldSecondary, goldDeep from the top-left to the bottom-right corner.
TavGradient goldPillGradient(const TavPalette& palette);
// goldSecondary, gold, goldDeep from the left edge to the right edge.
TavGradient goldCtaGradient(const TavPalette& palette);
// glowCool, transparent, glowGold from the top-left to the bottom-right corner;
// mirrored (top-right to bottom-left) for right-to-left languages.
TavGradient bodyGradient(const TavPalette& palette, bool rtl);
// transparent, gold at 0.22, transparent from the left edge to the right edge.
TavGradient dividerGradient(const TavPalette& palette);

// One text style of the type scale: size and line height in logical pixels
// (a line height of 0 keeps the font's own), letter spacing in pixels, weight
// on the 100-900 scale. The same step in another weight is one of its
// variants (`TavTheme.textTheme.body.semibold`), so a page names an emphasis,
// never a weight.
struct TavTextStyle {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(qreal size MEMBER size CONSTANT)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight CONSTANT)
    Q_PROPERTY(qreal letterSpacing MEMBER letterSpacing CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(tav::TavTextStyle regular READ regular CONSTANT)
    Q_PROPERTY(tav::TavTextStyle medium READ medium CONSTANT)
    Q_PROPERTY(tav::TavTextStyle semibold READ semibold CONSTANT)
    Q_PROPERTY(tav::TavTextStyle bold READ bold CONSTANT)
    Q_PROPERTY(tav::TavTextStyle relaxed READ relaxed CONSTANT)
public:
    qreal size = 14;
    qreal lineHeight = 20;
    qreal letterSpacing = 0;
    int weight = 400;
    QColor color;

    TavTextStyle weighted(int w) const
    {
        TavTextStyle s = *this;
        s.weight = w;
        return s;
    }
    TavTextStyle regular() const { return weighted(400); }
    TavTextStyle medium() const { return weighted(500); }
    TavTextStyle semibold() const { return weighted(600); }
    TavTextStyle bold() const { return weighted(700); }
    // The step on running text's rhythm: the 20-pixel leading and 0.25 tracking
    // of bodyMedium, for short notes set among body text.
    TavTextStyle relaxed() const
    {
        TavTextStyle s = *this;
        s.lineHeight = 20;
        s.letterSpacing = 0.25;
        return s;
    }

    bool operator==(const TavTextStyle&) const = default;
};

// The styles of the type scale, coloured and weighted for a palette: fifteen
// with a fixed line height for running text and headings in the standard
// controls, and the steps pages set their own texts in, which keep the font's
// line height and tracking (micro 10, caption 11, small 12, note 13, body 14,
// lead 15, subtitle 16, heading 18, title 20, headline 22, banner 24,
// poster 28, hero 30, grand 32, figure 40), regular unless a variant says.
struct TavTextTheme {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(tav::TavTextStyle displayLarge MEMBER displayLarge CONSTANT)
    Q_PROPERTY(tav::TavTextStyle displayMedium MEMBER displayMedium CONSTANT)
    Q_PROPERTY(tav::TavTextStyle displaySmall MEMBER displaySmall CONSTANT)
    Q_PROPERTY(tav::TavTextStyle headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(tav::TavTextStyle headlineMedium MEMBER headlineMedium CONSTANT)
    Q_PROPERTY(tav::TavTextStyle headlineSmall MEMBER headlineSmall CONSTANT)
    Q_PROPERTY(tav::TavTextStyle titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(tav::TavTextStyle titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(tav::TavTextStyle titleSmall MEMBER titleSmall CONSTANT)
    Q_PROPERTY(tav::TavTextStyle bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(tav::TavTextStyle bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(tav::TavTextStyle bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(tav::TavTextStyle labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(tav::TavTextStyle labelMedium MEMBER labelMedium CONSTANT)
    Q_PROPERTY(tav::TavTextStyle labelSmall MEMBER labelSmall CONSTANT)
    Q_PROPERTY(tav::TavTextStyle micro MEMBER micro CONSTANT)
    Q_PROPERTY(tav::TavTextStyle caption MEMBER caption CONSTANT)
    Q_PROPERTY(tav::TavTextStyle small MEMBER small CONSTANT)
    Q_PROPERTY(tav::TavTextStyle note MEMBER note CONSTANT)
    Q_PROPERTY(tav::TavTextStyle body MEMBER body CONSTANT)
    Q_PROPERTY(tav::TavTextStyle lead MEMBER lead CONSTANT)
    Q_PROPERTY(tav::TavTextStyle subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(tav::TavTextStyle heading MEMBER heading CONSTANT)
    Q_PROPERTY(tav::TavTextStyle title MEMBER title CONSTANT)
    Q_PROPERTY(tav::TavTextStyle headline MEMBER headline CONSTANT)
    Q_PROPERTY(tav::TavTextStyle banner MEMBER banner CONSTANT)
    Q_PROPERTY(tav::TavTextStyle poster MEMBER poster CONSTANT)
    Q_PROPERTY(tav::TavTextStyle hero MEMBER hero CONSTANT)
    Q_PROPERTY(tav::TavTextStyle grand MEMBER grand CONSTANT)
    Q_PROPERTY(tav::TavTextStyle figure MEMBER figure CONSTANT)
public:
    TavTextStyle displayLarge, displayMedium, displaySmall;
    TavTextStyle headlineLarge, headlineMedium, headlineSmall;
    TavTextStyle titleLarge, titleMedium, titleSmall;
    TavTextStyle bodyLarge, bodyMedium, bodySmall;
    TavTextStyle labelLarge, labelMedium, labelSmall;
    TavTextStyle micro, caption, small, note, body, lead, subtitle, heading;
    TavTextStyle title, headline, banner, poster, hero, grand, figure;
};

// The colour roles of the toolkit theme that the standard controls read.
struct TavColorRoles {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant CONSTANT)
    Q_PROPERTY(QColor scaffoldBackground MEMBER scaffoldBackground CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor icon MEMBER icon CONSTANT)
public:
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface;
    QColor errorContainer, onErrorContainer, surfaceContainerHighest, onSurfaceVariant;
    QColor outline, outlineVariant, scaffoldBackground, divider, icon;
};

// Everything a brightness decides: its palette, the toolkit colour roles, the
// text theme built from that palette, and the colours of two things every
// screen shares: the keyboard focus ring and the scrim under modal panels.
struct TavThemeData {
    Brightness brightness = Brightness::Dark;
    TavPalette palette;
    TavColorRoles roles;
    TavTextTheme text;
    QColor focusRing;
    QColor scrim;
};

// The keyboard focus ring: opaque, and unlike the translucent gold of hovered,
// lifted and active states: pale gold on the dark theme, the main text navy
// on the light one.
QColor focusRingColor(Brightness brightness);
// The one scrim under drawers and dialogs: shade at 0.5, dark in both themes.
QColor scrimColor(const TavPalette& palette);

// The theme of a brightness; anything but Dark takes the light palette.
TavThemeData buildTavThemeData(Brightness brightness);

// The font families tried, in order, for text that names no family.
const QStringList& fallbackFontFamilies();

} // namespace tav
