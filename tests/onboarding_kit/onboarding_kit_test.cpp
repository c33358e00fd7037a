// The onboarding view kit: step progress, education panels, the passphrase
// field's eye, the page frame's logo and the security pill.
#include "app/router/router.h"
#include "features/onboarding/onboarding_views.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// One window holding the controls under test, found by their objectName. The two theme colours are
// repeated as window properties so that C++ can read them from the root and compare with the
// palette in use, not with copied numbers.
const QByteArray kKit = R"(
import QtQuick
import QtQuick.Controls
import Testavia.Design
import Testavia.Features.Onboarding
ApplicationWindow {
    visible: true
    property color gold: TavTheme.palette.gold
    property color border: TavTheme.palette.border
    Column {
        width: 400
        spacing: 8
        StepProgress { objectName: "progress"; width: 300; currentStep: 0; stepCount: 3 }
        EduSection { objectName: "edu"; width: 300; title: "Title"; body: "Body" }
        PassphraseField { objectName: "passphrase"; width: 300; label: "Vault passphrase" }
        FieldLabel { objectName: "latinLabel"; label: "Vault passphrase" }
        FieldLabel { objectName: "arabicLabel"; label: "عبارة مرور الخزنة" }
        AuthChromeHeader { width: 400 }
    }
}
)";

// A value that is not a colour comes back as an invalid QColor, which equals none of the expected
// ones, so a misspelt property fails the comparison.
QColor colorOf(QuickProbe& probe, const QString& name, const char* property = "color")
{
    return probe.property(name, property).value<QColor>();
}

// Works on a copy, so the colour passed in keeps its own alpha. The comparisons take alpha into
// account.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

TEST(OnboardingKit, StepProgressColoursDoneCurrentAndComingSegments)
{
    TestScope t;
    QuickProbe probe(*t.scope, kKit, QSize(500, 700));
    const QColor gold = probe.window()->property("gold").value<QColor>();
    const QColor border = probe.window()->property("border").value<QColor>();
    const QColor half = withAlpha(gold, 0.5);

    // Steps count from zero. Segments before the current one are gold, the current one is gold at
    // half strength and later ones have the border colour: step 1 gives gold, half, border. Step 3
    // of three lies past the last segment, so all are gold.
    const struct {
        int current;
        QList<QColor> segments;
    } cases[] = {
        {0, {half, border, border}},
        {1, {gold, half, border}},
        {3, {gold, gold, gold}},
    };
    QQuickItem* progress = probe.require(QStringLiteral("progress"));
    for (const auto& c : cases) {
        // The same bar is moved from row to row, so each row after the first also checks a change
        // and not just a starting state.
        progress->setProperty("currentStep", c.current);
        for (int i = 0; i < 3; ++i) {
            const QString segment = QStringLiteral("stepSegment_%1").arg(i);
            // Waits because the colours fade; a single reading could catch a shade between the old
            // and the new one.
            EXPECT_TRUE(probe.waitFor([&] { return colorOf(probe, segment) == c.segments[i]; }))
                << "step " << c.current << " segment " << i << " is " << colorOf(probe, segment).name(QColor::HexArgb).toStdString();
        }
    }
    // Equal widths, 8 apart, across the bar.
    QQuickItem* first = probe.require(QStringLiteral("stepSegment_0"));
    QQuickItem* last = probe.require(QStringLiteral("stepSegment_2"));
    // Two gaps of 8 take 16 from the 300, leaving 284 for three segments, about 94.67 each. The
    // tolerance allows for that fraction.
    EXPECT_NEAR(first->width(), (300 - 16) / 3.0, 0.01);
    EXPECT_NEAR(last->x() + last->width(), 300, 0.01);
}

TEST(OnboardingKit, StepProgressFadesAColourChange)
{
    TestScope t;
    QuickProbe probe(*t.scope, kKit, QSize(500, 700));
    const QColor gold = probe.window()->property("gold").value<QColor>();
    // The bar starts at step 0, so its first segment fades from half gold to full gold.
    probe.require(QStringLiteral("progress"))->setProperty("currentStep", 1);
    // Read at once: a frame later, on a loaded machine, the fade may be over.
    const QColor midway = colorOf(probe, QStringLiteral("stepSegment_0"));
    EXPECT_NE(midway, gold) << "the first segment turned gold at once";
    EXPECT_TRUE(probe.waitFor([&] { return colorOf(probe, QStringLiteral("stepSegment_0")) == gold; }, 2000));
}

TEST(OnboardingKit, EduSectionToneFollowsTheFlagsWarningFirst)
{
    TestScope t;
    QuickProbe probe(*t.scope, kKit, QSize(500, 700));
    // Amber and green are written out here while the neutral outline is read from the theme, so a
    // change to either tone's colour has to be repeated in this test.
    const QColor amber(0xFB, 0xBF, 0x24);
    const QColor green(0x34, 0xD3, 0x99);
    const QColor neutral = probe.window()->property("border").value<QColor>();

    // With both flags set the warning wins, so a caller need not clear one before setting the
    // other.
    const struct {
        bool positive;
        bool warning;
        const char* tone;
        QColor outline;
    } cases[] = {
        {false, false, "neutral", neutral},
        {true, false, "positive", withAlpha(green, 0.2)},
        {false, true, "warning", withAlpha(amber, 0.2)},
        {true, true, "warning", withAlpha(amber, 0.2)},
    };
    QQuickItem* edu = probe.require(QStringLiteral("edu"));
    for (const auto& c : cases) {
        // Both flags are set on every row because the section is reused; one left out would keep
        // its value from the row before.
        edu->setProperty("positive", c.positive);
        edu->setProperty("warning", c.warning);
        EXPECT_EQ(edu->property("tone").toString(), QLatin1String(c.tone)) << c.positive << c.warning;
        QObject* box = edu;
        // The border is an object of its own in QML, so its colour takes two steps to reach.
        const QColor outline = box->property("border").value<QObject*>()->property("color").value<QColor>();
        EXPECT_EQ(outline, c.outline) << c.tone;
    }
    edu->setProperty("positive", true);
    edu->setProperty("warning", true);
    // The title uses amber at full strength, unlike the outline, which has it at 0.2.
    EXPECT_EQ(colorOf(probe, QStringLiteral("eduSectionTitle")), amber);
}

TEST(OnboardingKit, PassphraseStaysHiddenUntilTheEyeIsTappedWhateverIsTyped)
{
    TestScope t;
    QuickProbe probe(*t.scope, kKit, QSize(500, 700));
    // The echo mode belongs to the text input inside the field, which the field exposes as a
    // property. The lambda below uses this pointer, hence the ASSERT first.
    QQuickItem* input = probe.require(QStringLiteral("passphrase"))->property("input").value<QQuickItem*>();
    ASSERT_NE(input, nullptr);
    // Zero is TextInput.Normal, the one mode that shows the text as typed.
    auto hidden = [&] { return input->property("echoMode").toInt() != 0; };

    EXPECT_TRUE(hidden());
    probe.type(input, QStringLiteral("correct horse"));
    EXPECT_TRUE(hidden()) << "typing revealed the passphrase";
    probe.click(QStringLiteral("passphraseReveal"));
    EXPECT_FALSE(hidden());
    // Typing is repeated with the text shown, as the eye's choice has to hold in both states.
    probe.type(input, QStringLiteral(" battery"));
    EXPECT_FALSE(hidden()) << "typing hid the passphrase again";
    probe.click(QStringLiteral("passphraseReveal"));
    EXPECT_TRUE(hidden());
    // Both typed pieces are there in order, so toggling the eye neither cleared nor replaced the
    // text.
    EXPECT_EQ(probe.property(QStringLiteral("passphrase"), "text").toString(), QStringLiteral("correct horse battery"));
    EXPECT_EQ(input->property("passwordCharacter").toString(), QStringLiteral("•"));

    // The page clears the field through its text.
    probe.require(QStringLiteral("passphrase"))->setProperty("text", QString());
    // Checked on a field that has been typed in, so clearing has to reach the input even after the
    // user has edited it.
    EXPECT_EQ(input->property("text").toString(), QString());
}

TEST(OnboardingKit, TheGuidanceLineIsBuiltWhileThereIsGuidanceFourBelowTheBox)
{
    TestScope t;
    QuickProbe probe(*t.scope, kKit, QSize(500, 700));
    QQuickItem* field = probe.require(QStringLiteral("passphrase"));
    QQuickItem* box = probe.require(QStringLiteral("passphraseFieldInput"));
    ASSERT_TRUE(field && box);
    // Looked up with byName because a missing item is the expected answer here.
    EXPECT_EQ(probe.byName(QStringLiteral("passphraseGuidance")), nullptr) << "a field without guidance built its line";
    EXPECT_EQ(field->height(), box->height());

    field->setProperty("guidance", QStringLiteral("At least twelve characters."));
    // The line is created and the field laid out again only as events run, so positions are read
    // after the probe is idle.
    ASSERT_TRUE(probe.idle());
    QQuickItem* line = probe.byName(QStringLiteral("passphraseGuidance"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("At least twelve characters."));
    // Measured in the field's own coordinates, so the check holds however deep the line is nested.
    EXPECT_EQ(line->mapToItem(field, QPointF(0, 0)).y(), box->height() + 4);
    EXPECT_EQ(field->height(), box->height() + 4 + line->height());

    field->setProperty("guidance", QString());
    ASSERT_TRUE(probe.idle());
    // Without guidance the gap of 4 has to go too, not just the text.
    EXPECT_EQ(field->height(), box->height());
}

TEST(OnboardingKit, LabelsAreCapitalisedExceptScriptsWithoutCase)
{
    TestScope t;
    QuickProbe probe(*t.scope, kKit, QSize(500, 700));
    // The label was given as "Vault passphrase", so the capitals come from the control and the
    // caller passes ordinary text.
    EXPECT_EQ(probe.text(QStringLiteral("latinLabel")), QStringLiteral("VAULT PASSPHRASE"));
    EXPECT_EQ(probe.text(QStringLiteral("arabicLabel")), QStringLiteral("عبارة مرور الخزنة"));
    // This name is not in the QML above; the label sits inside one of the kit's own components.
    EXPECT_EQ(probe.text(QStringLiteral("learnSecurityLabel")), QStringLiteral("HOW SECURITY WORKS"));
}

TEST(OnboardingKit, LogoIsNarrowerBelow768)
{
    // The child sets no width, so whatever it has was given by the scaffold, and that is what the
    // test measures.
    const QByteArray scaffold = R"(
import QtQuick
import QtQuick.Controls
import Testavia.Design
import Testavia.Features.Onboarding
ApplicationWindow {
    visible: true
    OnboardingScaffold {
        anchors.fill: parent
        Rectangle { objectName: "child"; height: 100; color: "red" }
    }
}
)";
    // The logo changes exactly at 768: 767 still gives 220. The column is 440 at most; in a window
    // of 400 it shrinks to 352, which leaves 24 on each side.
    const struct {
        int width;
        qreal logo;
        qreal column;
    } cases[] = {{767, 220, 440}, {768, 280, 440}, {1280, 280, 440}, {400, 220, 352}};
    TestScope t;
    QuickProbe probe(*t.scope, scaffold, QSize(767, 900));
    for (const auto& c : cases) {
        // One window is resized throughout. The last row goes from 1280 down to 400, so the layout
        // must also turn back from wide to narrow.
        probe.window()->resize(c.width, 900);
        EXPECT_TRUE(probe.idle());
        EXPECT_EQ(probe.require(QStringLiteral("onboardingLogo"))->width(), c.logo) << c.width;
        QQuickItem* child = probe.require(QStringLiteral("child"));
        EXPECT_EQ(child->width(), c.column) << c.width;
        // Centred in the window.
        const QPointF at = child->mapToScene({0, 0});
        // An odd width puts the edge on a half pixel: (767 - 440) / 2 is 163.5, hence the
        // tolerance of 1.
        EXPECT_NEAR(at.x(), (c.width - c.column) / 2, 1) << c.width;
    }
}

TEST(OnboardingKit, SecurityPillOpensTheSecurityPageInThePagesLanguage)
{
    TestScope t;
    QuickProbe probe(*t.scope, kKit, QSize(500, 700));
    // The window shows only the kit, so the language can come from nowhere but the router's
    // location at the time of the click.
    t.scope->router().go(QStringLiteral("/fr/vault"));
    probe.click(QStringLiteral("learnSecurityPill"));
    EXPECT_EQ(t.scope->router().location(), QStringLiteral("/fr/security"));
}
