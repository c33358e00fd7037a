/*
 * Checks the design layer in two ways. Plain functions are called with fixed input and their
 * results compared with literal values, while visual items are loaded as QML into a real window,
 * grabbed, and compared with a reference painted here through QPainter. The visual and theme tests
 * build a TestScope first, because the QuickProbe that loads the QML takes its scope. Most image
 * comparisons allow a small difference per colour channel, since window and painter round
 * differently. The reference repeats the geometry and colours of the QML text, so the two must be
 * changed together.
 */
#include "prefs/preferences.h"
#include "design/design_rules.h"
#include "design/painted_items.h"
#include "design/start_fonts.h"
#include "design/tav_theme.h"
#include "design/tav_palette.h"
#include "support/contrast.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QPromise>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Every palette field as QML reads it, dark and light, against the design's table.
struct PaletteRow {
    // The property name as the palette's meta-object knows it; it is looked up as a string at run
    // time, so a renamed property shows up as a failing row and not as a compile error.
    const char* field;
    // Both colours are 0xAARRGGBB, the layout QColor::rgba() returns. The dark card 0xD9081226,
    // for example, has alpha 0xD9 = 217 and the colour 08 12 26.
    quint32 dark;
    quint32 light;
};
// One row for each property of TavPalette: the first test compares the number of rows with the
// property count, so a new palette field fails there until it has a row here.
constexpr PaletteRow kPalette[] = {
    {"background", 0xFF060E1E, 0xFFF0EDE6},    {"surface", 0xFF0A1628, 0xFFFFFFFF},
    {"card", 0xD9081226, 0xFFFFFFFF},          {"surfaceRaised", 0xFF0E1E3A, 0xFFFFFFFF},
    {"inputFill", 0xB3060E1E, 0xE6F6F7F9},     {"border", 0x2EB4A078, 0x38B8975C},
    {"borderActive", 0x80D4B878, 0x8CB8975C},  {"borderSubtle", 0xFF1A2C44, 0xFFE4E7EC},
    {"text", 0xFFF0F2F6, 0xFF0A1628},          {"textSecondary", 0xCC9BAAC3, 0xFF475569},
    {"textMuted", 0x739BAABE, 0xFF64748B},     {"gold", 0xFFC9A35C, 0xFFB8975C},
    {"goldSecondary", 0xFFD4B878, 0xFFA68B4B}, {"goldDeep", 0xFFA68B4B, 0xFF8C7344},
    {"goldPale", 0xFFE8DCC0, 0xFFD4B878},      {"goldTint", 0x1FC9A35C, 0x1AB8975C},
    {"danger", 0xFFF06050, 0xFFD93636},        {"dangerTint", 0x1ADC3C30, 0xFFFCE9E9},
    {"dangerBorder", 0x40DC3C30, 0xFFF5C7C7},  {"glowCool", 0x0F78A0DC, 0x0D0A1628},
    {"glowGold", 0x0DC9A35C, 0x14B8975C},      {"inkOnGold", 0xD9000000, 0xD9000000},
    {"shade", 0xFF000000, 0xFF000000},         {"success", 0xFF34D399, 0xFF34D399},
};

// The properties are bindings, so they follow the theme while a test runs. "dark" and "light" name
// the two fixed palettes, and "current" is the one in force, which changes with the mode. The
// palettes are held as var, so C++ gets each of them back as a QVariant around the gadget.
const QByteArray kThemeProbe = R"(
import QtQuick
import Testavia.Design
import Testavia.Prefs
Window {
    width: 200; height: 100; visible: true
    Item { objectName: "probe"
        property var dark: TavTheme.darkPalette
        property var light: TavTheme.lightPalette
        property var current: TavTheme.palette
        property var roles: TavTheme.roles
        property bool isDark: TavTheme.dark
    }
}
)";

// Reads one colour out of a palette held by the probe, going through the meta-object as QML does
// and not through the C++ member. A probe property that holds no gadget, or a field the palette
// lacks, gives a default-constructed QColor.
QColor paletteField(QQuickItem* probe, const char* which, const char* field)
{
    // The variant owns the copy of the palette that constData() points into below, so it has to
    // outlive the read.
    const QVariant palette = probe->property(which);
    const QMetaType type = palette.metaType();
    const QMetaObject* meta = type.metaObject();
    // An empty variant has no meta-object, hence the null check before the lookup.
    const int index = meta ? meta->indexOfProperty(field) : -1;
    if (index < 0)
        return {};
    return meta->property(index).readOnGadget(palette.constData()).value<QColor>();
}

} // namespace

TEST(TavTheme, BothPalettesCarryEveryColourOfTheTable)
{
    // Stops the test before any colour is compared when the table and the type have drifted apart;
    // otherwise a field without a row would go unnoticed.
    ASSERT_EQ(std::size(kPalette), std::size_t(TavPalette::staticMetaObject.propertyCount()));
    TestScope t;
    QuickProbe probe(*t.scope, kThemeProbe);
    QQuickItem* item = probe.require(QStringLiteral("probe"));
    for (const PaletteRow& row : kPalette) {
        EXPECT_EQ(paletteField(item, "dark", row.field).rgba(), row.dark) << row.field;
        EXPECT_EQ(paletteField(item, "light", row.field).rgba(), row.light) << row.field;
    }
}

TEST(TavTheme, ThemeDataOfEachBrightness)
{
    const TavThemeData dark = buildTavThemeData(Brightness::Dark);
    // The role colours are written out instead of read from the palette, so a role wired to the
    // wrong field fails. Some have no palette field of their own: the dark onPrimary, 0xFF1A1206,
    // is in no row of the table.
    EXPECT_EQ(dark.roles.scaffoldBackground.rgba(), 0xFF060E1Eu);
    EXPECT_EQ(dark.roles.primary.rgba(), 0xFFC9A35Cu);
    EXPECT_EQ(dark.roles.onPrimary.rgba(), 0xFF1A1206u);
    const TavThemeData light = buildTavThemeData(Brightness::Light);
    EXPECT_EQ(light.roles.scaffoldBackground.rgba(), 0xFFF0EDE6u);
    EXPECT_EQ(light.roles.primary.rgba(), 0xFFB8975Cu);
    EXPECT_EQ(light.roles.onPrimary.rgba(), 0xFFFFFFFFu);

    // Light surfaces are one plain white; dark ones are three navies, the card 85 % opaque.
    const TavPalette& l = lightPalette();
    EXPECT_TRUE(l.surface == l.card && l.card == l.surfaceRaised && l.surface == QColor(Qt::white));
    const TavPalette& d = darkPalette();
    // rgb() leaves alpha out, so the card has to differ in its actual colour; its translucency
    // alone would not satisfy these two checks.
    EXPECT_NE(d.surface.rgb(), d.card.rgb());
    EXPECT_NE(d.card.rgb(), d.surfaceRaised.rgb());
    // 0xD9 is 217, and 217 / 255 is about 0.85.
    EXPECT_EQ(d.card.alpha(), 0xD9);

    // Text styles override colour and weight only.
    EXPECT_EQ(dark.text.bodyMedium.color, d.textSecondary);
    EXPECT_EQ(dark.text.labelSmall.color, d.textMuted);
    EXPECT_EQ(dark.text.headlineMedium.weight, 600);
    EXPECT_EQ(dark.text.headlineMedium.size, 28);
    EXPECT_EQ(dark.text.bodyLarge.weight, 400);
}

// A label in a step of the scale lays out as a plain text of that size and
// weight would: the steps keep the font's own line height and tracking, and a
// variant changes its weight or leading and nothing else.
TEST(TavTheme, TheScaleStepsSetALabelAsThePlainTextOfTheirSize)
{
    TestScope t;
    QuickProbe probe(*t.scope, R"(
import QtQuick
import QtQuick.Window
import Testavia.Design
Window {
    visible: true
    width: 200; height: 400
    Column {
        width: 120
        Text { objectName: "plain"; text: "Agreed, ya"; font.pixelSize: 13; font.weight: Font.DemiBold; color: "white" }
        TavLabel { objectName: "label"; text: "Agreed, ya"; textStyle: TavTheme.textTheme.note.semibold }
        Text { objectName: "plainWrapped"; width: 60; wrapMode: Text.Wrap; text: "one two three four"; font.pixelSize: 12; color: "white" }
        TavLabel { objectName: "labelWrapped"; width: 60; wrapMode: Text.Wrap; text: "one two three four"; textStyle: TavTheme.textTheme.small }
        TavLabel { objectName: "relaxed"; text: "Agreed"; textStyle: TavTheme.textTheme.small.relaxed }
    }
}
)");
    // The first pair is a single line, where tracking shows in the width. The second wraps at 60
    // pixels, so a different line height would add up over several lines and show in the implicit
    // height.
    for (const auto& [plainName, labelName] : {std::pair{"plain", "label"}, std::pair{"plainWrapped", "labelWrapped"}}) {
        SCOPED_TRACE(labelName);
        QQuickItem* plain = probe.require(QString::fromLatin1(plainName));
        QQuickItem* label = probe.require(QString::fromLatin1(labelName));
        const QFont a = plain->property("font").value<QFont>();
        const QFont b = label->property("font").value<QFont>();
        EXPECT_EQ(b.pixelSize(), a.pixelSize());
        EXPECT_EQ(b.weight(), a.weight());
        EXPECT_EQ(b.letterSpacing(), a.letterSpacing());
        // Exact equality is meant here: the same font and text go through the same text layout, so
        // any difference comes from the style.
        EXPECT_EQ(label->implicitWidth(), plain->implicitWidth());
        EXPECT_EQ(label->implicitHeight(), plain->implicitHeight());
    }
    QQuickItem* relaxed = probe.require(QStringLiteral("relaxed"));
    EXPECT_EQ(relaxed->property("font").value<QFont>().pixelSize(), 12);
    // A single line of 12 pixel text is 20 pixels high here, a leading of about 1.67; the size
    // itself stays that of the small step.
    EXPECT_EQ(relaxed->implicitHeight(), 20);

    const TavTextTheme text = buildTavThemeData(Brightness::Dark).text;
    struct Step {
        const char* name;
        TavTextStyle style;
        qreal size;
    };
    for (const Step& step : {Step{"micro", text.micro, 10}, Step{"caption", text.caption, 11}, Step{"small", text.small, 12},
                             Step{"note", text.note, 13}, Step{"body", text.body, 14}, Step{"lead", text.lead, 15},
                             Step{"subtitle", text.subtitle, 16}, Step{"heading", text.heading, 18},
                             Step{"title", text.title, 20}, Step{"headline", text.headline, 22},
                             Step{"banner", text.banner, 24}, Step{"poster", text.poster, 28}, Step{"hero", text.hero, 30},
                             Step{"grand", text.grand, 32}, Step{"figure", text.figure, 40}}) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.style.size, step.size);
        // Zero stands for the font's own line height, and zero below for its own tracking. Another
        // value in either would make a label differ from the plain text it is measured against
        // above.
        EXPECT_EQ(step.style.lineHeight, 0);
        EXPECT_EQ(step.style.letterSpacing, 0);
        EXPECT_EQ(step.style.weight, 400);
        const TavTextStyle strong = step.style.semibold();
        EXPECT_EQ(strong.weight, 600);
        // Compares the whole style, so going to semibold and back must leave every compared part
        // as it was, not only the weight.
        EXPECT_EQ(strong.regular(), step.style);
    }
    EXPECT_EQ(text.bodyMedium.bold().lineHeight, text.bodyMedium.lineHeight);
}

using tav::test::contrast;

TEST(TavTheme, TheFocusRingStandsOutAndTheScrimIsDarkInBothThemes)
{
    for (const Brightness brightness : {Brightness::Dark, Brightness::Light}) {
        const TavThemeData theme = buildTavThemeData(brightness);
        const TavPalette& p = theme.palette;
        const char* which = brightness == Brightness::Dark ? "dark" : "light";
        // Opaque, and at least 3:1 against every surface a control stands on.
        EXPECT_EQ(theme.focusRing.alpha(), 255) << which;
        // These are the opaque grounds. The card is not among them; in the dark palette it is
        // translucent, so its contrast would depend on what lies beneath it.
        for (const QColor& surface : {p.background, p.surface, p.surfaceRaised})
            EXPECT_GE(contrast(theme.focusRing, surface), 3.0) << which << " " << surface.name().toStdString();
        // Not the colour of a hovered border or an active fill.
        EXPECT_NE(theme.focusRing.rgb(), p.borderActive.rgb()) << which;
        EXPECT_NE(theme.focusRing.rgb(), p.gold.rgb()) << which;
        // One dark scrim for drawers and dialogs.
        EXPECT_EQ(theme.scrim.rgba(), 0x80000000u) << which;
    }
}

TEST(TavTheme, BodyGradientStartsAtTheLeadingTopCorner)
{
    const TavPalette& p = darkPalette();
    for (const bool rtl : {false, true}) {
        const TavGradient g = bodyGradient(p, rtl);
        // The points are fractions of the painted rectangle with y running down, so (1, 0) is the
        // top right corner. Right to left mirrors x only: the wash then runs from top right to
        // bottom left.
        EXPECT_EQ(g.start, rtl ? QPointF(1, 0) : QPointF(0, 0)) << rtl;
        EXPECT_EQ(g.end, rtl ? QPointF(0, 1) : QPointF(1, 1)) << rtl;
        // An assertion and not an expectation, since the lines below index three colours.
        ASSERT_EQ(g.colors.size(), 3);
        EXPECT_EQ(g.colors[0], p.glowCool);
        EXPECT_EQ(g.colors[1].alpha(), 0);
        EXPECT_EQ(g.colors[2], p.glowGold);

        // Painted, the cool glow lies in the leading top corner and the opposite
        // top corner is the transparent middle of the wash.
        QImage image(100, 100, QImage::Format_ARGB32);
        // A new QImage holds undefined memory. Starting from full transparency also means that the
        // alpha read back is the gradient's own.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(image.rect(), toLinearGradient(g, image.rect()));
        painter.end();
        const QColor leading = image.pixelColor(rtl ? 99 : 0, 0);
        // This corner sits half-way along the diagonal. Left to right, the centre of pixel (99, 0)
        // is (99.5, 0.5), which projects to (99.5 + 0.5) / 200 = 0.5, where the wash is
        // transparent. The leading pixel lies at 1 / 200, practically on the first colour.
        const QColor trailing = image.pixelColor(rtl ? 0 : 99, 0);
        EXPECT_NEAR(leading.alpha(), p.glowCool.alpha(), 2) << rtl;
        EXPECT_LE(trailing.alpha(), 3) << rtl;
    }
}

TEST(TavTheme, FollowsTheThemeModeAndSwapsAtOnceUnderReducedMotion)
{
    TestScope t;
    QuickProbe probe(*t.scope, kThemeProbe);
    QQuickItem* item = probe.require(QStringLiteral("probe"));
    EXPECT_TRUE(item->property("isDark").toBool());

    // The mode changes at once; the palettes swap half-way through the 200 ms change.
    QCoro::Task<void> write = t.scope->themeModeController().set(ThemeMode::Light);
    // Checked before control returns to the event loop: starting the write must not swap the
    // palettes by itself.
    EXPECT_TRUE(item->property("isDark").toBool());
    tav::test::await(std::move(write));
    // The swap is due about 100 ms in; the limit of 1000 ms leaves room for a slow machine.
    EXPECT_TRUE(probe.waitFor([&] { return !item->property("isDark").toBool(); }, 1000));
    EXPECT_EQ(paletteField(item, "current", "background").rgba(), 0xFFF0EDE6u);

    // Singletons belong to an engine, so the object has to come from the probe's own engine to be
    // the one its bindings read.
    QObject* theme = probe.engine().singletonInstance<QObject*>(qmlTypeId("Testavia.Design", 1, 0, "TavTheme"));
    ASSERT_NE(theme, nullptr);
    // Has to be set before the mode changes, as it decides how that change is carried out. The
    // checks after it do not wait: once the write is done, the dark palette must already be in
    // force.
    theme->setProperty("reduceMotion", true);
    tav::test::await(t.scope->themeModeController().set(ThemeMode::Dark));
    EXPECT_TRUE(item->property("isDark").toBool());
    EXPECT_EQ(paletteField(item, "current", "background").rgba(), 0xFF060E1Eu);
}

TEST(StrengthMeter, ScoreTable)
{
    // The rows fit this count: one point for 8 units, one more for 12, one for a second kind of
    // character and one for a third, kept to at most 3. "abcdefg1" gets 1 + 1 = 2. "abcdefghij1!"
    // would get 4 and is held at 3. Below 8 units the score is 0 whatever the kinds, and length is
    // counted in UTF-16 units.
    const struct {
        QString passphrase;
        int score;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("a1!b2@c"), 0},              // seven units, every kind
        {QStringLiteral("abcdefgh"), 1},
        {QStringLiteral("abcdefg1"), 2},
        {QStringLiteral("abcdefghijkl"), 2},
        {QStringLiteral("abcdefghij1!"), 3},         // four points, capped
        {QStringLiteral("12345678"), 1},
        {QStringLiteral("        "), 1},             // spaces are other characters
        {QStringLiteral("éééééééé"), 1},             // accented letters are not ASCII letters
        {QStringLiteral("😀😀😀😀"), 1},               // four emoji are eight UTF-16 units
        {QStringLiteral("😀😀😀"), 0},                 // six units
        {QStringLiteral("abcdéfgh1"), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strengthScore(c.passphrase), c.score) << c.passphrase.toStdString();
    EXPECT_EQ(strengthColor(0).rgba(), 0xFFF43F5Eu);
    EXPECT_EQ(strengthColor(1).rgba(), 0xFFFBBF24u);
    // Scores 2 and 3 share one green, the success colour of the palette table.
    EXPECT_EQ(strengthColor(2).rgba(), 0xFF34D399u);
    EXPECT_EQ(strengthColor(3).rgba(), 0xFF34D399u);
}

TEST(TavSelect, DisplayedIndexRule)
{
    using V = std::optional<QString>;
    // The absent entry sits at index 2 on purpose for the rule on absent values: if it could
    // match, looking up nullopt would give 2 and not the fallback 0.
    const QList<V> items = {V(QString()), V(QStringLiteral("a")), std::nullopt, V(QStringLiteral("b"))};
    EXPECT_EQ(selectDisplayedIndex(items, V(QStringLiteral("b"))), 3);
    EXPECT_EQ(selectDisplayedIndex(items, V(QString())), 0);  // the empty value is a value
    EXPECT_EQ(selectDisplayedIndex(items, V(QStringLiteral("zz"))), 0);
    EXPECT_EQ(selectDisplayedIndex(items, std::nullopt), 0);  // an absent value never matches
    // With no items there is no first one to fall back on, so the result is -1 and not 0.
    EXPECT_EQ(selectDisplayedIndex({}, V(QStringLiteral("a"))), -1);
    EXPECT_EQ(selectDisplayedIndex({}, std::nullopt), -1);
}

TEST(TavShadow, BlurSpreadsTheMaskAndKeepsItsMass)
{
    // A solid 20 by 20 square with 30 empty pixels on each side. For sigma 4 the three box passes
    // have radii 3, 3 and 4, as listed in the running mean test, and reach 10 pixels together, so
    // nothing is lost over the image's edge.
    QImage mask(80, 80, QImage::Format_Alpha8);
    mask.fill(0);
    for (int y = 30; y < 50; ++y)
        for (int x = 30; x < 50; ++x)
            mask.scanLine(y)[x] = 255;
    auto mass = [](const QImage& m) {
        qint64 sum = 0;
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x)
                sum += m.constScanLine(y)[x];
        return sum;
    };
    const qint64 before = mass(mask);
    blurAlphaMask(mask, 4);
    // The mass before is 400 * 255 = 102000, so the sum may move by 3060. Each pass rounds every
    // pixel to a whole number, so exact equality cannot be asked for.
    EXPECT_NEAR(double(mass(mask)), double(before), before * 0.03);
    // Pixel 26 is four pixels left of the square, whose first column is 30; pixel 40 is far enough
    // inside for the blur to leave it nearly solid.
    EXPECT_GT(mask.constScanLine(40)[26], 0);   // spread outside the square
    EXPECT_LT(mask.constScanLine(40)[30], 200); // softened edge
    EXPECT_GT(mask.constScanLine(40)[40], 240); // solid middle
}

// The blur's passes, each a rounded running mean of 2r + 1 samples with zeros
// beyond the edges, done one line at a time: what the blur must give.
QImage boxBlurredOneLineAtATime(QImage mask, const std::vector<int>& radii)
{
    // Works on a row or a column alike: step is the distance in bytes from one sample to the next.
    // The line is copied first because the results are written back in place, and later samples
    // still need the old values of earlier ones.
    const auto pass = [](uchar* line, int n, qsizetype step, int r) {
        std::vector<int> in(std::size_t(n), 0);
        for (int i = 0; i < n; ++i)
            in[std::size_t(i)] = line[i * step];
        for (int x = 0; x < n; ++x) {
            int sum = 0;
            for (int i = std::max(0, x - r); i <= std::min(n - 1, x + r); ++i)
                sum += in[std::size_t(i)];
            // The divisor stays 2r + 1 at the edges too, so samples missing there count as zeros.
            // Adding r, half of that odd divisor, rounds to the nearest value. With r = 3, the
            // first pixel of a wide solid area has four full samples of seven: (1020 + 3) / 7 =
            // 146.
            line[x * step] = uchar((sum + r) / (2 * r + 1));
        }
    };
    // Rows and then columns for each radius before the next one starts. Since every pass rounds,
    // another order could change single bytes, and the test compares bytes.
    for (int r : radii) {
        for (int y = 0; y < mask.height(); ++y)
            pass(mask.scanLine(y), mask.width(), 1, r);
        // Columns step by bytesPerLine() and not by the width, because QImage pads each row to a
        // multiple of four bytes: a mask 37 wide has rows of 40.
        for (int x = 0; x < mask.width(); ++x)
            pass(mask.bits() + x, mask.height(), mask.bytesPerLine(), r);
    }
    return mask;
}

// The blur works on whole rows; each pixel must still be the running means
// taken line by line, at the edges and on masks narrower than the box too.
TEST(TavShadow, BlurIsTheRunningMeanOfEachLine)
{
    // The radii are written out, so a change to how sigma is turned into boxes has to be made here
    // as well. For sigma 14 the boxes are 27, 27 and 29 wide; their variances 60.67 + 60.67 + 70
    // add up to 191.3, whose root is about 13.8.
    const struct {
        int w, h;
        qreal sigma;
        std::vector<int> radii; // those boxRadii gives for sigma
    } cases[] = {
        {120, 90, 14, {13, 13, 14}}, // a card's shadow corner
        {37, 5, 4, {3, 3, 4}},       // fewer rows than the box
        {3, 40, 6, {5, 5, 6}},       // fewer columns than the box
        {1, 1, 2.5, {2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " sigma " << c.sigma);
        QImage mask(c.w, c.h, QImage::Format_Alpha8);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                mask.scanLine(y)[x] = uchar((x * 37 + y * 101 + (x * y) % 13) % 256);
        // Taken before the next line, which blurs the mask in place. The function gets its image
        // by value, so its writes detach and leave this mask as it is.
        const QImage expected = boxBlurredOneLineAtATime(mask, c.radii);
        blurAlphaMask(mask, c.sigma);
        for (int y = 0; y < c.h; ++y)
            ASSERT_EQ(0, std::memcmp(mask.constScanLine(y), expected.constScanLine(y), std::size_t(c.w))) << "row " << y;
    }
}

// A large card's shadow is stretched from a small blurred one: it must match,
// pixel for pixel, the blur of the whole shape.
TEST(TavShadow, TheStretchedShadowMaskMatchesTheWholeBlur)
{
    // The margin has to hold the whole reach of the blur, or the reference would be cut off at its
    // edge. For the group card the radii 13, 13 and 14 reach 40 pixels, within the 44 given.
    const struct {
        int w, h;
        qreal radius, sigma;
        int margin;
    } cases[] = {
        {700, 420, 16, 14, 44}, // a group card
        {300, 48, 8, 4, 13},    // wide and low: stretched across only
        {30, 30, 15, 6, 19},    // smaller than the corners: blurred whole
        {121, 97, 0, 2.5, 9},   // square corners, odd sizes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        QImage whole(c.w + 2 * c.margin, c.h + 2 * c.margin, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(c.margin, c.margin, c.w, c.h), c.radius, c.radius);
        }
        // Only the alpha survives this conversion, so the white brush serves as coverage. The
        // painter above is scoped so that it has finished with the image by now.
        QImage expected = whole.convertToFormat(QImage::Format_Alpha8);
        blurAlphaMask(expected, c.sigma);
        const QImage got = blurredRoundedRect(QSize(c.w, c.h), c.radius, c.sigma, c.margin);
        ASSERT_EQ(got.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                differing += std::abs(got.constScanLine(y)[x] - expected.constScanLine(y)[x]) > 1;
        EXPECT_EQ(differing, 0);
    }
}

// The window draws a shadow from stretched pieces of its corners; on screen it
// must match every layer blurred whole and laid over the background.
TEST(TavShadow, OnScreenMatchesTheLayersBlurredWhole)
{
    struct Layer {
        QColor color;
        QPointF offset;
        qreal blur, spread;
    };
    // The QML below uses the same numbers. Its item is larger than the shape by extent on each
    // side, so it is placed at 60 - extent and 50 - extent to bring the shape itself to (60, 50).
    const QRect shape(60, 50, 300, 200);
    const qreal radius = 16;
    // The same two layers as restShadows in the QML, laid down in this order, the second over the
    // first. One is wide, shifted down and shrunk; the other is nearly sharp, so both ends of the
    // blur range are covered.
    const Layer layers[] = {{QColor(0, 0, 0, 90), {0, 8}, 24, -4}, {QColor(120, 60, 0, 60), {3, 1}, 2, 0}};
    const QByteArray qml = R"(
import QtQuick
import Testavia.Design
import Testavia.Prefs
Window {
    width: 420; height: 320; visible: true; color: "white"
    TavShadow {
        x: 60 - extent; y: 50 - extent
        width: 300 + 2 * extent; height: 200 + 2 * extent
        radius: 16
        restShadows: [
            { color: Qt.rgba(0, 0, 0, 90 / 255), x: 0, y: 8, blur: 24, spread: -4 },
            { color: Qt.rgba(120 / 255, 60 / 255, 0, 60 / 255), x: 3, y: 1, blur: 2, spread: 0 }
        ]
    }
}
)";
    TestScope t;
    QuickProbe probe(*t.scope, qml, QSize(420, 320));
    const QImage got = probe.grab().convertToFormat(QImage::Format_ARGB32);

    QImage expected(got.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    for (const Layer& l : layers) {
        // A negative spread shrinks the shape. The first layer moves down by 8 to (60, 58) and
        // then loses 4 on each side, giving 292 by 192 at (64, 62), with its corner radius going
        // from 16 to 12.
        const QRectF rect = QRectF(shape).translated(l.offset).adjusted(-l.spread, -l.spread, l.spread, l.spread);
        const qreal sigma = l.blur * 0.57735 + 0.5;
        // Three sigmas rounded up, and one pixel more. For a blur of 24, sigma is about 14.36, so
        // the margin is 44 + 1 = 45; for a blur of 2 it is 5 + 1 = 6.
        const int margin = int(std::ceil(3 * sigma)) + 1;
        QImage whole(rect.size().toSize() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(margin, margin, rect.width(), rect.height()), radius + l.spread,
                              radius + l.spread);
        }
        QImage mask = whole.convertToFormat(QImage::Format_Alpha8);
        blurAlphaMask(mask, sigma);
        QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.fill(l.color);
        {
            QPainter p(&tinted);
            // DestinationIn keeps the colour already there and multiplies it by the alpha of what
            // is drawn, so the flat tint takes on the shape of the blurred mask.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
        // The mask is larger than the layer by the margin on each side, so it starts that much
        // further up and left.
        painter.drawImage(rect.topLeft() - QPointF(margin, margin), tinted);
    }
    painter.end();
    const QImage want = expected.convertToFormat(QImage::Format_ARGB32);

    int worst = 0;
    QPoint where;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            const QRgb a = got.pixel(x, y);
            const QRgb b = want.pixel(x, y);
            // The largest difference of the three channels. The worst pixel is remembered with its
            // place, so a failure says where to look.
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            if (d > worst) {
                worst = d;
                where = QPoint(x, y);
            }
        }
    }
    EXPECT_LE(worst, 3) << "at " << where.x() << "," << where.y();
    // The centre of the shape. Over white, the black layer brings red down to about 165 and the
    // brown one to about 154, so a reading near 255 would mean that no shadow was drawn.
    EXPECT_LT(qRed(got.pixel(210, 150)), 230); // the shadow is there under the middle
}

// The shadows of a window share their blurred corners: two of one shape that
// differ only in colour must each keep their own.
TEST(TavShadow, ShadowsOfOneShapeKeepTheirOwnColours)
{
    const QByteArray qml = R"(
import QtQuick
import Testavia.Design
import Testavia.Prefs
Window {
    width: 400; height: 200; visible: true; color: "white"
    component Box: TavShadow {
        property color tint
        y: 40 - extent; width: 120 + 2 * extent; height: 120 + 2 * extent
        radius: 12
        restShadows: [{ color: tint, x: 0, y: 0, blur: 12, spread: 0 }]
    }
    Box { x: 40 - extent; tint: "#ff0000" }
    Box { x: 240 - extent; tint: "#0000ff" }
}
)";
    TestScope t;
    QuickProbe probe(*t.scope, qml, QSize(400, 200));
    const QImage got = probe.grab().convertToFormat(QImage::Format_ARGB32);
    // The centres of the two boxes, 60 pixels from the nearest edge. A blur of 12 fades over
    // little more than 20, so the colour is still full there and can be compared exactly.
    EXPECT_EQ(got.pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(got.pixel(300, 100), qRgb(0, 0, 255));
}

// A card's face on screen is a narrow strip stretched across: it must match
// the face painted whole, with its top line, accent strip and border.
TEST(TavCardFace, OnScreenMatchesTheFacePaintedWhole)
{
    const QByteArray qml = R"(
import QtQuick
import Testavia.Design
import Testavia.Prefs
Window {
    width: 420; height: 260; visible: true; color: "white"
    TavCardFace {
        objectName: "face"
        x: 30; y: 20; width: 347; height: 201
        radius: 28
        fill: "#D9081226"
        borderColor: "#80D4B878"
        sheen: true
        topEdgeColor: "#47C9A35C"
        accentStrip: true
        accentGradient: TavTheme.goldGradient
    }
}
)";
    TestScope t;
    QuickProbe probe(*t.scope, qml, QSize(420, 260));
    const QImage got = probe.grab().convertToFormat(QImage::Format_ARGB32);
    // The C++ type is needed because paint() is called on it directly below. Painting the very
    // item that is on screen means that both pictures use the same properties.
    auto* face = qobject_cast<TavCardFace*>(probe.require(QStringLiteral("face")));
    ASSERT_TRUE(face);

    QImage expected(got.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        // Moves the painter to the item's place in the window, as paint() is given a rectangle
        // that starts at (0, 0).
        painter.translate(30, 20);
        face->paint(&painter, QRectF(0, 0, 347, 201));
    }
    const QImage want = expected.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb a = got.pixel(x, y);
            const QRgb b = want.pixel(x, y);
            // Channels may be up to 2 apart. The fill is translucent and both pictures lie on
            // white, so blending is part of what is compared.
            differing += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b))}) > 2;
        }
    EXPECT_EQ(differing, 0);
}

TEST(TavTheme, FamiliesRequestedByNameResolveToInstalledFaces)
{
    TestScope t;
    QuickProbe probe(*t.scope, kThemeProbe); // making the theme installs the fonts
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(kIconFontFamily)));
    // QFontInfo reports the family that was actually matched, whereas QFont would only repeat the
    // requested name. Here a name without a space has to lead to the installed family that has
    // one.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("JetBrainsMono"))).family(), QStringLiteral("JetBrains Mono"));
    const QString serif = QFontInfo(QFont(QStringLiteral("InstrumentSerif"))).family();
    // Either face is accepted, since which of the two answers depends on the fonts present on the
    // machine.
    EXPECT_TRUE(serif == u"Noto Serif" || serif == u"DejaVu Serif") << serif.toStdString();
    QFont arabic;
    arabic.setFamilies({QStringLiteral("Noto Sans Arabic")});
    EXPECT_EQ(QFontInfo(arabic).family(), QStringLiteral("Noto Sans Arabic"));
}

namespace {

QFont fontOf(const char* family, int pixelSize, int weight, bool italic = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

// The text form of a font carries its family, size, weight, slant and spacing, so comparing lists
// of it covers them all, and a failure prints something readable.
QStringList namesOf(const QList<QFont>& fonts)
{
    QStringList names;
    for (const QFont& font : fonts)
        names.append(font.toString());
    return names;
}

} // namespace

TEST(KeptFonts, ReadBackAsWrittenAndNothingFromBytesOfAnotherFormatOrVersion)
{
    QFont spaced = fontOf("Noto Sans", 11, 700);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    const QList<QFont> fonts{fontOf("Noto Sans", 14, 500), spaced, fontOf(kIconFontFamily, 20, 400),
                             fontOf("Noto Serif", 22, 400, true)};
    const QByteArray bytes = encodeKeptFonts(fonts);
    KeptFonts read = decodeKeptFonts(bytes);
    EXPECT_EQ(namesOf(read.fonts), namesOf(fonts));
    EXPECT_FALSE(read.laterVersion);

    // A line that is not a font is passed over; the rest is read.
    QList<QByteArray> lines = bytes.split('\n');
    lines.insert(2, "not a font");
    read = decodeKeptFonts(lines.join('\n'));
    EXPECT_EQ(namesOf(read.fonts), namesOf(fonts));

    // A longer list is cut where it is written and where it is read.
    QList<QFont> many;
    // Eight fonts more than the limit, each of a different size, so the list is too long even when
    // equal fonts are counted once.
    for (int size = 8; size < 8 + kMaxKeptFonts + 8; ++size)
        many.append(fontOf("Noto Sans", size, 400));
    EXPECT_EQ(decodeKeptFonts(encodeKeptFonts(many)).fonts.size(), kMaxKeptFonts);
    // An empty list gives just the header. The lines are then added by hand, which goes round the
    // cut made when writing and leaves the one made when reading to be tested alone.
    QByteArray longList = encodeKeptFonts({});
    for (const QFont& font : many)
        longList += font.toString().toUtf8() + '\n';
    EXPECT_EQ(decodeKeptFonts(longList).fonts.size(), kMaxKeptFonts);

    // A later version is recognised and left alone; other bytes give nothing.
    const QByteArray body = bytes.mid(bytes.indexOf('\n'));
    read = decodeKeptFonts("testavia-kept-fonts 2" + body);
    EXPECT_TRUE(read.laterVersion);
    EXPECT_TRUE(read.fonts.isEmpty());
    // In turn: nothing at all, a font line without a header, and headers with no version, version
    // 0, a version that is not a number, and another name.
    for (const QByteArray& other : {QByteArray(), QByteArray("Noto Sans,14,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\n"),
                                    "testavia-kept-fonts" + body, "testavia-kept-fonts 0" + body,
                                    "testavia-kept-fonts one" + body, "kept-fonts 1" + body}) {
        read = decodeKeptFonts(other);
        EXPECT_TRUE(read.fonts.isEmpty()) << other.left(24).toStdString();
        EXPECT_FALSE(read.laterVersion) << other.left(24).toStdString();
    }
}

TEST(KeptFonts, TheFontsOfTheVisibleTextsEachOnceInTheirOrder)
{
    TestScope t;
    QuickProbe probe(*t.scope, R"(
import QtQuick
import QtQuick.Window
Window {
    visible: true
    Column {
        objectName: "root"
        Text { text: "a"; font.pixelSize: 14 }
        Text { text: "b"; font.pixelSize: 14 }
        Text { text: "c"; font.pixelSize: 20; font.weight: Font.Bold }
        Text { text: "hidden"; font.pixelSize: 30; visible: false }
        Item {
            visible: false
            Text { text: "inside a hidden item"; font.pixelSize: 40 }
        }
        Item {
            TextInput { font.pixelSize: 12 }
        }
    }
}
)");
    const QList<QFont> fonts = fontsOfVisibleTexts(probe.require(QStringLiteral("root")));
    QList<int> sizes;
    for (const QFont& font : fonts)
        sizes.append(font.pixelSize());
    // "a" and "b" share one font, so 14 comes once. The text of size 30 is hidden itself and the
    // one of size 40 by its parent, so both drop out. The empty TextInput still counts, which
    // shows that other text items than Text are looked at.
    EXPECT_EQ(sizes, (QList<int>{14, 20, 12}));
    ASSERT_EQ(fonts.size(), 3);
    EXPECT_EQ(fonts.at(1).weight(), QFont::Bold);
    EXPECT_TRUE(fontsOfVisibleTexts(nullptr).isEmpty());
}

TEST(KeptFonts, EnginesAreMadeOnceTheFontFilesAreInAndNotAfterTheRestIsTaken)
{
    const QList<QFont> fonts{fontOf("Noto Sans", 14, 400), fontOf("Noto Sans", 17, 700), fontOf("Noto Serif", 22, 400)};
    // rest is how many fonts takeRest() must hand back, and made how often the finished callback
    // must run. The callback is counted, not the engines, so three fonts still give 1, and so does
    // an empty list.
    struct Case {
        const char* what;
        QList<QFont> fonts;
        bool takeAtOnce;
        qsizetype rest;
        int made;
    };
    for (const Case& c : {Case{"all made", fonts, false, 0, 1}, Case{"none to make", {}, false, 0, 1},
                          Case{"taken before the first", fonts, true, 3, 0}}) {
        SCOPED_TRACE(c.what);
        QPromise<void> files;
        // The promise stands for the loading of the font files: its future stays unfinished until
        // finish() is called below, which lets the test hold the maker back.
        files.start();
        int made = 0;
        FontEngineMaker maker(c.fonts, files.future(), [&made] { ++made; });
        // Nothing is made while the font files are still being added.
        QCoreApplication::processEvents();
        EXPECT_EQ(made, 0);
        files.finish();
        if (c.takeAtOnce) {
            // Called before the event loop has run again, so no engine has been made yet and all
            // the fonts come back. After that the callback must not run, even when events are
            // processed.
            EXPECT_EQ(maker.takeRest().size(), c.rest);
            QCoreApplication::processEvents();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&made] { return made > 0; }, 5000));
            EXPECT_TRUE(maker.takeRest().isEmpty());
        }
        // One more round of events, so that a second or late call of the callback would be
        // counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(made, c.made);
    }
}

TEST(TavGradientRect, EverySizeAndShapePaintsTheGradientOverTheWholeItem)
{
    // A large square-cornered wash is painted from a smaller texture; it must
    // look like the gradient painted at full size, over the whole item.
    TestScope t;
    QuickProbe probe(*t.scope, R"(
import QtQuick
import Testavia.Design
import Testavia.Prefs
Window {
    width: 700; height: 520; visible: true; color: "black"
    TavGradientRect { objectName: "wash"; x: 0; y: 0; width: 700; height: 400; gradient: TavTheme.goldGradient }
    TavGradientRect { objectName: "strip"; x: 0; y: 410; width: 300; height: 100; gradient: TavTheme.goldGradient }
    TavGradientRect { objectName: "rounded"; x: 310; y: 410; width: 300; height: 100; radius: 12
                      gradient: TavTheme.goldGradient }
}
)",
                     {700, 520});
    EXPECT_TRUE(probe.idle());
    const QImage shot = probe.grab().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.size(), QSize(700, 520));
    // The gradient is read from the item itself, so the reference uses the same colours and
    // direction as the window.
    const TavGradient gradient = probe.property(QStringLiteral("wash"), "gradient").value<TavGradient>();
    ASSERT_FALSE(gradient.colors.isEmpty());

    struct Case {
        const char* what;
        QRect area;
        int inset; // rounded corners left out
    };
    const Case cases[] = {
        {"a wash", QRect(0, 0, 700, 400), 0},
        {"a strip too small to scale", QRect(0, 410, 300, 100), 0},
        {"a rounded rectangle", QRect(310, 410, 300, 100), 12},
    };
    for (const Case& c : cases) {
        QImage expected(c.area.size(), QImage::Format_ARGB32);
        expected.fill(Qt::black);
        QPainter painter(&expected);
        // The gradient is spread over the size of this one item, not of the window, so each
        // reference image starts at its own (0, 0).
        painter.fillRect(expected.rect(), toLinearGradient(gradient, QRectF(expected.rect())));
        painter.end();
        int worst = 0;
        // Every third pixel in both directions is enough for a smooth gradient; the 700 by 400
        // wash still gives 234 * 134 samples.
        for (int y = c.inset; y < c.area.height() - c.inset; y += 3)
            for (int x = c.inset; x < c.area.width() - c.inset; x += 3) {
                const QColor a = shot.pixelColor(c.area.topLeft() + QPoint(x, y));
                const QColor b = expected.pixelColor(x, y);
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        EXPECT_LE(worst, 4) << c.what;
    }
}

// A gradient inside a clipping item shows only inside it, also when the part
// of the window around it is drawn again (a gradient the software renderer
// paints straight into the window once painted over its neighbours).
TEST(TavGradientRect, StaysInsideItsClipWhenItsAreaIsDrawnAgain)
{
    TestScope t;
    // The clip spans x 50 to 150 and y 50 to 110, while the gradient item itself spans x 10 to 410
    // and y 20 to 320. It would therefore cover all the points checked outside the clip if
    // clipping failed.
    QuickProbe probe(*t.scope, R"(
import QtQuick
import Testavia.Design
import Testavia.Prefs
Window {
    width: 300; height: 200; visible: true; color: "black"
    Item {
        x: 50; y: 50; width: 100; height: 60; clip: true
        TavGradientRect { objectName: "wash"; x: -40; y: -30; width: 400; height: 300; gradient: TavTheme.goldGradient }
    }
    Rectangle { objectName: "mover"; x: 140; y: 40; width: 30; height: 30; color: "#40ffffff" }
}
)",
                     {300, 200});
    ASSERT_TRUE(probe.idle());
    QQuickItem* mover = probe.require(QStringLiteral("mover"));
    // Moving a translucent square across the clip's edge redraws the area
    // around it, the gradient's part of it included.
    for (int step = 0; step < 4; ++step) {
        mover->setX(mover->x() + 10);
        // Waiting after each step has every position drawn as a frame of its own; without it the
        // four moves could end up in a single redraw.
        ASSERT_TRUE(probe.idle());
    }
    // What the window shows, as drawn frame by frame (a grab would draw it
    // all anew).
    QQuickWindow* window = probe.window();
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.size(), QSize(300, 200));
    // The square ends at x 180, so (175, 45) was under it one step earlier and has to be black
    // again. The other points lie close around the clip or further out within the gradient's full
    // rectangle.
    const QPoint outside[] = {{20, 20}, {45, 80}, {155, 80}, {100, 115}, {250, 150}, {175, 45}};
    for (const QPoint& p : outside)
        EXPECT_EQ(shot.pixel(p) & 0xffffff, 0u) << p.x() << "," << p.y();
    const QPoint inside[] = {{60, 60}, {100, 80}, {140, 100}};
    for (const QPoint& p : inside)
        EXPECT_NE(shot.pixel(p) & 0xffffff, 0u) << p.x() << "," << p.y();
}

// A card face that is redrawn at a new size stays where its item stands (the
// software renderer once drew the new face at the window's corner).
TEST(TavCardFace, ARedrawnFaceStaysInPlace)
{
    const QByteArray qml = R"(
import QtQuick
import Testavia.Design
import Testavia.Prefs
Window {
    width: 400; height: 300; visible: true; color: "white"
    TavCardFace {
        objectName: "face"
        x: 150; y: 100
        width: 200; height: 80
        radius: 12
        fill: "black"
        borderColor: "black"
        sheen: false
    }
}
)";
    TestScope t;
    QuickProbe probe(*t.scope, qml, QSize(400, 300));
    EXPECT_TRUE(probe.idle());
    // Only the height changes, and only after the first face has been drawn, so that a second face
    // of another size has to take its place.
    probe.require(QStringLiteral("face"))->setHeight(160);
    EXPECT_TRUE(probe.idle());
    const QImage got = probe.grab();
    // The item starts at (150, 100), so this point stays white unless a face lands at the window's
    // corner, where it would cover 200 by 160 pixels. The point below, (250, 230), is black only
    // if the new height is drawn in place, as the old face ended at y 180.
    EXPECT_EQ(QColor(got.pixel(40, 40)), QColor(Qt::white));
    EXPECT_EQ(QColor(got.pixel(250, 230)), QColor(Qt::black));
}
