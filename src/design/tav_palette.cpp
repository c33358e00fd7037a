/*
 * Builds the whole look of a theme from a brightness. The two palettes hold the base colours, each
 * made once and then shared; buildTavThemeData copies one of them and derives the colour roles,
 * the text styles, the focus ring and the scrim from it. The gradient functions work on whichever
 * palette they are given, so a colour changed in makeDark or makeLight reaches all that is derived
 * from it.
 */
#include "design/tav_palette.h"

#include <algorithm>

namespace tav {

namespace {

// The value reads as alpha, red, green, blue: 0x80D4B878 is the colour D4B878 at alpha 128 of 255,
// about half. fromRgba is what keeps the alpha; the QColor constructor taking a QRgb ignores it
// and makes the colour opaque.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

TavPalette makeDark()
{
    // Fields with a first byte below FF let what lies behind show through: card at D9 is 217 of
    // 255, or 0.85, and inputFill at B3 is about 0.70. What they look like on screen therefore
    // depends on the colour beneath.
    TavPalette p;
    p.background = argb(0xFF060E1E);
    p.surface = argb(0xFF0A1628);
    p.card = argb(0xD9081226);
    p.surfaceRaised = argb(0xFF0E1E3A);
    p.inputFill = argb(0xB3060E1E);
    p.border = argb(0x2EB4A078);
    p.borderActive = argb(0x80D4B878);
    p.borderSubtle = argb(0xFF1A2C44);
    p.text = argb(0xFFF0F2F6);
    p.textSecondary = argb(0xCC9BAAC3);
    p.textMuted = argb(0x739BAABE);
    p.gold = argb(0xFFC9A35C);
    p.goldSecondary = argb(0xFFD4B878);
    p.goldDeep = argb(0xFFA68B4B);
    p.goldPale = argb(0xFFE8DCC0);
    p.goldTint = argb(0x1FC9A35C);
    p.danger = argb(0xFFF06050);
    p.dangerTint = argb(0x1ADC3C30);
    p.dangerBorder = argb(0x40DC3C30);
    p.success = argb(0xFF34D399);
    p.glowCool = argb(0x0F78A0DC);
    p.glowGold = argb(0x0DC9A35C);
    p.inkOnGold = argb(0xD9000000);
    p.shade = argb(0xFF000000);
    return p;
}

TavPalette makeLight()
{
    TavPalette p;
    p.background = argb(0xFFF0EDE6);
    p.surface = argb(0xFFFFFFFF);
    // Cards are opaque here, unlike the translucent ones of the dark palette, and share their
    // white with surface and surfaceRaised, so only borders or shadows can set them apart from
    // those.
    p.card = argb(0xFFFFFFFF);
    p.surfaceRaised = argb(0xFFFFFFFF);
    p.inputFill = argb(0xE6F6F7F9);
    p.border = argb(0x38B8975C);
    p.borderActive = argb(0x8CB8975C);
    p.borderSubtle = argb(0xFFE4E7EC);
    p.text = argb(0xFF0A1628);
    p.textSecondary = argb(0xFF475569);
    p.textMuted = argb(0xFF64748B);
    p.gold = argb(0xFFB8975C);
    p.goldSecondary = argb(0xFFA68B4B);
    p.goldDeep = argb(0xFF8C7344);
    p.goldPale = argb(0xFFD4B878);
    p.goldTint = argb(0x1AB8975C);
    p.danger = argb(0xFFD93636);
    p.dangerTint = argb(0xFFFCE9E9);
    p.dangerBorder = argb(0xFFF5C7C7);
    // The success green reads the same in both themes.
    p.success = argb(0xFF34D399);
    p.glowCool = argb(0x0D0A1628);
    p.glowGold = argb(0x14B8975C);
    p.inkOnGold = argb(0xD9000000);
    p.shade = argb(0xFF000000);
    return p;
}

TavTextStyle style(qreal size, qreal lineHeight, qreal letterSpacing, int weight, const QColor& color)
{
    return TavTextStyle{size, lineHeight, letterSpacing, weight, color};
}

// The default type scale with the colours and weights of our text theme.
TavTextTheme makeTextTheme(const TavPalette& p)
{
    // Colours are copied in, so a text theme belongs to the palette it was made from and has to be
    // rebuilt for another one.
    TavTextTheme t;
    t.displayLarge = style(57, 64, -0.25, 700, p.text);
    t.displayMedium = style(45, 52, 0, 700, p.text);
    t.displaySmall = style(36, 44, 0, 700, p.text);
    t.headlineLarge = style(32, 40, 0, 700, p.text);
    t.headlineMedium = style(28, 36, 0, 600, p.text);
    t.headlineSmall = style(24, 32, 0, 600, p.text);
    t.titleLarge = style(22, 28, 0, 600, p.text);
    t.titleMedium = style(16, 24, 0.15, 600, p.text);
    t.titleSmall = style(14, 20, 0.1, 500, p.text);
    t.bodyLarge = style(16, 24, 0.5, 400, p.text);
    t.bodyMedium = style(14, 20, 0.25, 400, p.textSecondary);
    t.bodySmall = style(12, 16, 0.4, 400, p.textSecondary);
    t.labelLarge = style(14, 20, 0.1, 600, p.text);
    t.labelMedium = style(12, 16, 0.5, 500, p.textSecondary);
    t.labelSmall = style(11, 16, 0.5, 500, p.textMuted);
    // From here on line height and letter spacing are 0, which leaves both to the font. A view
    // that wants the rhythm of bodyMedium asks for the relaxed variant, which turns small from
    // 12/0/0 into 12/20/0.25.
    t.micro = style(10, 0, 0, 400, p.text);
    t.caption = style(11, 0, 0, 400, p.text);
    t.small = style(12, 0, 0, 400, p.text);
    t.note = style(13, 0, 0, 400, p.text);
    t.body = style(14, 0, 0, 400, p.text);
    t.lead = style(15, 0, 0, 400, p.text);
    t.subtitle = style(16, 0, 0, 400, p.text);
    t.heading = style(18, 0, 0, 400, p.text);
    t.title = style(20, 0, 0, 400, p.text);
    t.headline = style(22, 0, 0, 400, p.text);
    t.banner = style(24, 0, 0, 400, p.text);
    t.poster = style(28, 0, 0, 400, p.text);
    t.hero = style(30, 0, 0, 400, p.text);
    t.grand = style(32, 0, 0, 400, p.text);
    t.figure = style(40, 0, 0, 400, p.text);
    return t;
}

TavColorRoles makeRoles(const TavPalette& p, Brightness brightness)
{
    // Depends on the brightness, unlike the palette's inkOnGold, which is the same in both themes:
    // content on the primary and secondary roles is near-black in the dark theme and white in the
    // light one.
    const QColor onGold = brightness == Brightness::Dark ? argb(0xFF1A1206) : QColor(Qt::white);
    TavColorRoles r;
    r.primary = p.gold;
    r.onPrimary = onGold;
    r.secondary = p.goldSecondary;
    r.onSecondary = onGold;
    r.error = p.danger;
    r.onError = Qt::white;
    r.surface = p.surface;
    r.onSurface = p.text;
    r.errorContainer = p.dangerTint;
    r.onErrorContainer = p.danger;
    r.surfaceContainerHighest = p.surfaceRaised;
    r.onSurfaceVariant = p.textSecondary;
    r.outline = p.border;
    r.outlineVariant = p.borderSubtle;
    r.scaffoldBackground = p.background;
    r.divider = p.border;
    r.icon = p.textSecondary;
    return r;
}

const QColor transparent = QColor(0, 0, 0, 0);

} // namespace

const TavPalette& darkPalette()
{
    // Built on the first call, and once only even if several threads call together. The reference
    // stays good until the program exits, so callers may keep it.
    static const TavPalette palette = makeDark();
    return palette;
}

const TavPalette& lightPalette()
{
    static const TavPalette palette = makeLight();
    return palette;
}

QColor withAlpha(const QColor& color, qreal fraction)
{
    QColor c = color;
    // The old alpha is replaced, not multiplied: card, at 0.85, becomes 0.5 when asked for 0.5,
    // not 0.425. Fractions outside 0 to 1 are clamped, so 1.4 gives full opacity.
    c.setAlphaF(std::clamp(fraction, 0.0, 1.0));
    return c;
}

TavGradient goldGradient(const TavPalette& p)
{
    // Colours and positions pair up by index, so the two lists must stay the same length, with
    // positions rising from 0 to 1.
    return {QPointF(0.5, 0), QPointF(0.5, 1), {p.goldPale, p.gold, p.goldDeep}, {0.0, 0.5, 1.0}};
}

TavGradient goldPillGradient(const TavPalette& p)
{
    return {QPointF(0, 0), QPointF(1, 1), {p.goldPale, p.goldSecondary, p.goldDeep}, {0.0, 0.5, 1.0}};
}

TavGradient goldCtaGradient(const TavPalette& p)
{
    return {QPointF(0, 0.5), QPointF(1, 0.5), {p.goldSecondary, p.gold, p.goldDeep}, {0.0, 0.5, 1.0}};
}

TavGradient bodyGradient(const TavPalette& p, bool rtl)
{
    // Only the x values are mirrored: (0,0) to (1,1) becomes (1,0) to (0,1), so the cool glow
    // stays at the top in either direction.
    const QPointF start = rtl ? QPointF(1, 0) : QPointF(0, 0);
    const QPointF end = rtl ? QPointF(0, 1) : QPointF(1, 1);
    return {start, end, {p.glowCool, transparent, p.glowGold}, {0.0, 0.5, 1.0}};
}

TavGradient dividerGradient(const TavPalette& p)
{
    return {QPointF(0, 0.5), QPointF(1, 0.5), {transparent, withAlpha(p.gold, 0.22), transparent}, {0.0, 0.5, 1.0}};
}

QColor focusRingColor(Brightness brightness)
{
    // Reads the shared palettes rather than one passed in, so a palette altered by a caller does
    // not change the ring.
    return brightness == Brightness::Dark ? darkPalette().goldPale : lightPalette().text;
}

QColor scrimColor(const TavPalette& palette) { return withAlpha(palette.shade, 0.5); }

TavThemeData buildTavThemeData(Brightness brightness)
{
    const bool dark = brightness == Brightness::Dark;
    TavThemeData data;
    // Any value other than Dark is turned into Light first, so the palette, roles and focus ring
    // all agree on the theme. The palette must be filled in before the lines below, which derive
    // their colours from it.
    data.brightness = dark ? Brightness::Dark : Brightness::Light;
    data.palette = dark ? darkPalette() : lightPalette();
    data.roles = makeRoles(data.palette, data.brightness);
    data.text = makeTextTheme(data.palette);
    data.focusRing = focusRingColor(data.brightness);
    data.scrim = scrimColor(data.palette);
    return data;
}

const QStringList& fallbackFontFamilies()
{
    static const QStringList families = {
        QStringLiteral("ui-sans-serif"), QStringLiteral("system-ui"),      QStringLiteral("-apple-system"),
        QStringLiteral("Segoe UI"),      QStringLiteral("Roboto"),         QStringLiteral("Helvetica Neue"),
        QStringLiteral("Arial"),
    };
    return families;
}

} // namespace tav
