// The explore mode's control panel: its vocabulary and what it derives from
// the record, as tables; then the panel itself in the explore shell of the
// root view, over a scope on the manual clock, driven by mouse and keyboard.
#include "app/router/router.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/death_sequence_scope.h"
#include "features/death_sequence/demo_control_panel.h"
#include "features/death_sequence/walkthrough_host.h"
#include "l10n/app_localizations.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "support/icon_glyphs.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Returns a reference without a copy, so the tables below can ask for the messages in each call.
const AppLocalizations& english() { return lookupAppLocalizations(u"en"); }

using R = DemoDeathRole;

const char* roleName(std::optional<R> role)
{
    if (!role)
        return "none";
    // Indexed by the enum's value, so the names have to stand in the enum's order. That is not the
    // panel's order, which puts the reporter first; a role added to or moved in the enum needs the
    // same change here.
    static const char* names[] = {"vaultHolder", "reporter", "participants", "lawyer", "beneficiaries"};
    return names[int(*role)];
}

} // namespace

TEST(WalkthroughPanelWords, StagesOutsideOneToTenReadAsTheLast)
{
    // 0 lies below the range and 12 above it, and both must read like 11, the last stage. 1 and 10
    // show that stages inside the range keep their own words.
    const struct {
        int stage;
        const char* name;
        const char* descriptionStart;
        const char* hintStart;
        R suggested;
    } cases[] = {
        {0, "Completion certificate issued", "A completion certificate is added", "Look at the lawyer's certificate",
         R::lawyer},
        {1, "Reporter selects vault holder", "Lucas Ortega logs in.", "Click on Samuel Ortega's card", R::reporter},
        {10, "Beneficiary delivery", "Cooling-off expired.", "Cycle through all 5 beneficiaries", R::beneficiaries},
        {11, "Completion certificate issued", "A completion certificate is added", "Look at the lawyer's certificate",
         R::lawyer},
        {12, "Completion certificate issued", "A completion certificate is added", "Look at the lawyer's certificate",
         R::lawyer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(demoStageName(english(), c.stage), QString::fromUtf8(c.name));
        // Only the beginnings are compared, and the full text is printed when one differs. That is
        // enough to tell which stage a long text belongs to.
        EXPECT_TRUE(demoStageDescription(english(), c.stage).startsWith(QString::fromUtf8(c.descriptionStart)))
            << demoStageDescription(english(), c.stage).toStdString();
        EXPECT_TRUE(demoStageHint(english(), c.stage).startsWith(QString::fromUtf8(c.hintStart)))
            << demoStageHint(english(), c.stage).toStdString();
        EXPECT_EQ(demoSuggestedRole(c.stage), c.suggested);
    }
}

TEST(WalkthroughPanelWords, EveryStageAndRoleHasItsOwnTextsInEveryLanguage)
{
    // Needed before the glyph counts at the end, which depend on the fonts that are loaded.
    installDesignFonts();
    for (const char* code : {"en", "fr", "es", "ar"}) {
        SCOPED_TRACE(code);
        const AppLocalizations& messages = lookupAppLocalizations(QString::fromLatin1(code));
        QSet<QString> names;
        for (int stage = 1; stage <= demoDeathLastStage; ++stage) {
            // A text that begins with "deathSequencePanel" is a message key shown in place of its
            // words, so this finds a missing translation in any of the four languages.
            for (const QString& text : {demoStageName(messages, stage), demoStageDescription(messages, stage),
                                        demoStageHint(messages, stage)})
                EXPECT_FALSE(text.startsWith(u"deathSequencePanel")) << stage << ": " << text.toStdString();
            names.insert(demoStageName(messages, stage));
        }
        // The names go into a set, so two stages sharing a name in one language would leave it
        // smaller than the number of stages.
        EXPECT_EQ(names.size(), demoDeathLastStage);
        for (const R role : demoPanelRoleOrder())
            EXPECT_FALSE(demoRoleLabel(messages, role).startsWith(u"deathSequencePanel")) << roleName(role);
    }
    // The five role icons and the three timeline marks are gathered into one list, as the same
    // rule holds for them all: each name has to come out as exactly one glyph.
    QStringList icons;
    for (const R role : demoPanelRoleOrder())
        icons << demoRoleIcon(role);
    for (const DemoTimelineLook look : {DemoTimelineLook::done, DemoTimelineLook::current, DemoTimelineLook::later})
        icons << demoTimelineMark(look);
    for (const QString& icon : icons)
        EXPECT_EQ(test::iconGlyphs(icon), 1) << icon.toStdString();
}

TEST(WalkthroughPanelWords, WhatTheStageAndTheActiveRoleGive)
{
    // The last columns go together. At stage 3 the vault holder is suggested: with the reporter
    // active the suggestion is not met and the dot marks the vault holder; with the vault holder
    // active it is met and there is no dot.
    const struct {
        int stage;
        R active;
        bool back;
        const char* next;
        bool met;
        const char* suggested;
        std::optional<R> dot;
    } cases[] = {
        {1, R::reporter, false, "Reporter submits death report", true, "Reporter (Lucas)", std::nullopt},
        {3, R::reporter, true, "Final urgent reminder (24h)", false, "Vault Holder (Samuel)", R::vaultHolder},
        {3, R::vaultHolder, true, "Final urgent reminder (24h)", true, "Vault Holder (Samuel)", std::nullopt},
        {10, R::beneficiaries, true, "Completion certificate issued", true, "Beneficiaries", std::nullopt},
        {11, R::lawyer, true, "Sequence complete", true, "Lawyer (Maître Vaillancourt)", std::nullopt},
        {11, R::reporter, true, "Sequence complete", false, "Lawyer (Maître Vaillancourt)", R::lawyer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << ", " << roleName(c.active));
        EXPECT_EQ(demoBackEnabled(c.stage), c.back);
        EXPECT_EQ(demoNextLabel(english(), c.stage), QString::fromUtf8(c.next));
        // Only stage 11 counts as complete. At stage 10 the next label still names the certificate
        // stage, and "Sequence complete" comes one later.
        EXPECT_EQ(demoSequenceComplete(c.stage), c.stage == 11);
        EXPECT_EQ(demoSuggestionMet(c.stage, c.active), c.met);
        EXPECT_EQ(demoRoleLabel(english(), demoSuggestedRole(c.stage)), QString::fromUtf8(c.suggested));
        // Both sides go through roleName, so an absent dot compares as "none" and a failure prints
        // words instead of an optional.
        EXPECT_STREQ(roleName(demoDotRole(c.stage, c.active)), roleName(c.dot));

        // The buttons: the panel's order, the active one, and the dot on at
        // most one, never the active one.
        const QList<DemoRoleButton> buttons = demoRoleButtons(english(), c.stage, c.active);
        QStringList order;
        for (const DemoRoleButton& b : buttons) {
            order << b.role;
            EXPECT_EQ(b.active, b.role == QLatin1String(roleName(c.active))) << b.role.toStdString();
            // When no dot is expected roleName gives "none", which is no button's role, so the
            // same line then requires every button to be without one.
            EXPECT_EQ(b.dotted, b.role == QLatin1String(roleName(c.dot))) << b.role.toStdString();
        }
        EXPECT_EQ(order, (QStringList{"reporter", "vaultHolder", "participants", "lawyer", "beneficiaries"}));
    }
}

TEST(WalkthroughPanelWords, TimelineRowsAroundTheCurrentStage)
{
    // With 5 as the current stage, rows 1 to 4 are done and 6 to 11 later, so each of the three
    // looks occurs.
    const QList<DemoTimelineRow> rows = demoTimelineRows(english(), 5);
    ASSERT_EQ(rows.size(), 11);
    for (const DemoTimelineRow& row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(row.look, row.number < 5 ? "done" : row.number == 5 ? "current" : "later");
    }
    EXPECT_EQ(rows.first().number, 1);
    EXPECT_EQ(rows.first().label, QStringLiteral("1. Reporter selects vault holder"));
    EXPECT_EQ(rows.last().label, QStringLiteral("11. Completion certificate issued"));
}

TEST(WalkthroughPanelWords, SpeedSwitch)
{
    // Only the exact word "demo" counts as demo speed. Anything else, even an empty string, reads
    // as real time and offers "demo" next, so one switch leads from an unknown value back to a
    // known one.
    const struct {
        const char* stored;
        bool demo;
        const char* label;
        const char* tooltipStart;
        const char* next;
    } cases[] = {
        {"demo", true, "Demo speed", "Cancellation windows compressed to seconds", "realtime"},
        {"realtime", false, "Real time", "Real cancellation window durations.", "demo"},
        {"fast", false, "Real time", "Real cancellation window durations.", "demo"},
        {"", false, "Real time", "Real cancellation window durations.", "demo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const DemoSpeedLook look = demoSpeedLook(english(), QString::fromLatin1(c.stored));
        EXPECT_EQ(look.demo, c.demo);
        EXPECT_EQ(look.label, QString::fromLatin1(c.label));
        EXPECT_TRUE(look.tooltip.startsWith(QString::fromLatin1(c.tooltipStart))) << look.tooltip.toStdString();
        EXPECT_EQ(look.next, QString::fromLatin1(c.next));
    }
}

TEST(WalkthroughPanelWords, PersonStepper)
{
    // Indices count from 0 and the text from 1: participant 2 reads "(3/3)", beneficiary 4
    // "(5/5)". The two indices mostly differ, so reading the one that belongs to the other role
    // would show.
    const struct {
        R active;
        int participant;
        int beneficiary;
        bool shown;
        const char* text;
    } cases[] = {
        {R::participants, 0, 4, true, "Devika Desai-Kingsley (1/3)"},
        {R::participants, 2, 0, true, "Ngozi Adeyemi (3/3)"},
        {R::beneficiaries, 2, 4, true, "Nikhil Kingsley (5/5)"},
        {R::beneficiaries, 0, 0, true, "Devika Desai-Kingsley (1/5)"},
        {R::reporter, 1, 1, false, ""},
        {R::lawyer, 1, 1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DemoPersonStep step = demoPersonStep(english(), c.active, c.participant, c.beneficiary);
        EXPECT_EQ(step.shown, c.shown);
        // For a role without people to step through, the text has to be empty as well as hidden.
        EXPECT_EQ(step.text, QString::fromUtf8(c.text));
    }
}

TEST(WalkthroughPanelWords, TheModelFollowsEachFieldItIsGiven)
{
    DemoControlPanelModel model;
    QSignalSpy changed(&model, &DemoControlPanelModel::changed);
    model.setStage(4);
    EXPECT_EQ(model.countText(), QStringLiteral("4/11"));
    EXPECT_EQ(model.spacedCountText(), QStringLiteral("4 / 11"));
    // The fraction is the stage over the last stage, so stage 11 fills the bar and stage 1 already
    // shows one eleventh.
    EXPECT_DOUBLE_EQ(model.progress(), 4.0 / 11);
    EXPECT_EQ(model.stageName(), QStringLiteral("Final urgent reminder (24h)"));
    // At stage 4 the vault holder is suggested, and the model's initial role is another one, so
    // the suggestion is met only after the role is set.
    EXPECT_FALSE(model.suggestionMet());
    model.setActiveRole(QStringLiteral("vaultHolder"));
    EXPECT_TRUE(model.suggestionMet());
    EXPECT_FALSE(model.stepperShown());
    model.setActiveRole(QStringLiteral("beneficiaries"));
    model.setBeneficiaryIdx(3);
    // Set while the beneficiaries are active, so the stepper must keep showing index 3; the change
    // is signalled all the same and counts below.
    model.setParticipantIdx(1);
    EXPECT_EQ(model.stepperIndex(), 3);
    EXPECT_EQ(model.stepperText(), QStringLiteral("Ishani Kingsley (4/5)"));
    model.setSpeed(QStringLiteral("realtime"));
    EXPECT_EQ(model.nextSpeed(), QStringLiteral("demo"));
    // An unknown role reads as the reporter.
    model.setActiveRole(QStringLiteral("nobody"));
    EXPECT_FALSE(model.stepperShown());
    // Row 0 is the reporter's button in the panel's order, so this is where an unknown role shows
    // its fallback.
    EXPECT_EQ(model.roles()->row<DemoRoleButton>(0).active, true);
    // One signal for each setter call so far: the stage, three roles, the two indices and the
    // speed make seven.
    EXPECT_EQ(changed.count(), 7);
    // The same value again changes nothing.
    model.setStage(4);
    EXPECT_EQ(changed.count(), 7);
}

namespace {

// The stored form of a default record at the given stage. Panel seeds the preferences with stage
// 7, and the reset test compares what was written with stage 1.
QString storedAtStage(int stage)
{
    DemoDeathState state;
    state.stage = stage;
    return QString::fromStdString(demoDeathDocument(state));
}

// The root view in explore mode, past the host's first-frame reset; counts
// the record's publishes.
struct Panel {
    explicit Panel(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900}, bool dark = true,
                   bool reducedMotion = true)
        : t({{PrefKeys::locale, locale},
             {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")},
             {demoDeathStateKey, storedAtStage(7)}},
            [reducedMotion](AppScopeOptions& o) { o.reduceMotion = reducedMotion; }),
          probe(*t.scope, size), locale(locale)
    {
        t.scope->router().setDeveloperPages(false);
        // The window gets the same value as the scope's option, so both sides of the view agree on
        // whether things move.
        probe.window()->setProperty("reducedMotion", reducedMotion);
        EXPECT_TRUE(probe.idle());
        // Connected before the page is opened, or the first-frame reset could publish unseen and
        // the wait below would run out.
        QObject::connect(&demo(), &DemoDeathController::published, [this] { ++publishes; });
        t.scope->router().go(QLatin1Char('/') + locale + QStringLiteral("/legacy-preview"));
        // That publish is the sign that the opening reset is over. Without the wait it could
        // arrive later and put a test's own stage back to 1.
        EXPECT_TRUE(probe.waitFor([&] { return publishes > 0; }));
        EXPECT_TRUE(probe.idle());
        // The splash's entrance moves its buttons while motion is on.
        if (reducedMotion)
            probe.click(QStringLiteral("splashExplore"));
        else if (host())
            host()->setMode(DeathSequenceHostModel::Mode::Explore);
        EXPECT_TRUE(probe.waitShown(QStringLiteral("demoControlPanel")));
        EXPECT_TRUE(probe.idle());
        // The opening and the change to explore have published by now. Clearing the count lets
        // each test expect exact numbers for its own actions.
        publishes = 0;
    }
    DemoDeathController& demo() { return t.scope->feature<DeathSequenceScope>().demoDeath(); }
    DeathSequenceHostModel* host() const
    {
        QQuickItem* item = probe.byName(QStringLiteral("deathSequenceHost"));
        // Null while the walkthrough's page is not in the window, so callers test it before use.
        return item ? item->property("model").value<DeathSequenceHostModel*>() : nullptr;
    }
    // Looked up again at each call, since leaving the explore mode takes the panel away and coming
    // back makes another. It is null while no panel shows.
    QQuickItem* panel() const { return visible(QStringLiteral("demoControlPanel")); }
    QQuickItem* visible(const QString& name) const { return test::visibleByName(probe.window()->contentItem(), name); }
    // Searches below the panel only, so an item of the same name in the portal or shell cannot
    // answer. Null means that the panel or the item is not visible, which the tests use to check
    // that something is gone.
    QQuickItem* inPanel(const QString& name) const { return panel() ? test::visibleByName(panel(), name) : nullptr; }
    // Brought into view and clicked; fails when not shown.
    void tap(const QString& name)
    {
        QQuickItem* item = inPanel(name);
        // A failed assertion here leaves only tap(), not the test that called it; the test goes on
        // and its later checks may fail as well.
        ASSERT_NE(item, nullptr) << name.toStdString() << " is not shown";
        probe.reveal(item);
        // Revealing may scroll the sections, so the item has to come to rest before the click is
        // aimed at it.
        ASSERT_TRUE(probe.idle());
        probe.click(item);
    }
    void settle() { EXPECT_TRUE(probe.idle()); }
    QString focused() const
    {
        QQuickItem* item = probe.window()->activeFocusItem();
        // Empty when nothing has the focus, so a lost focus shows up as a blank entry in the
        // walked order rather than as a crash.
        return item ? item->objectName() : QString();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to the window, not to an item, so the key takes the same path through the focus as
        // a real one.
        QTest::keyClick(probe.window(), key, modifiers);
        settle();
    }
    // The top left corner in window coordinates. It stays the left corner in a mirrored layout, so
    // the right edge has to be reckoned from the width.
    QPointF at(QQuickItem* item) const { return item->mapToScene(QPointF(0, 0)); }

    // Comes before the probe, which is built on the scope inside it; destruction runs the other
    // way, so the window goes first.
    TestScope t;
    QuickProbe probe;
    QString locale;
    int publishes = 0;
};

} // namespace

TEST(WalkthroughPanel, SitsInTheCornerWithinTheWindow)
{
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(locale.toStdString());
        // 500 is lower than the panel would like to be, which forces the limited height and the
        // scrolling checked below.
        Panel p(locale, {1280, 500});
        QQuickItem* panel = p.panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->width(), 360);
        // Taller than the window allows: it takes the window's height less 32
        // and scrolls its sections.
        EXPECT_EQ(panel->height(), 500 - 32);
        const QPointF corner = p.at(panel);
        // The bottom edge stands 16 above the window's, at 484; with the height of 468 the top is
        // 16 down as well.
        EXPECT_EQ(corner.y() + panel->height(), 500 - 16);
        // The corner changes sides with the reading direction. In English the gap is on the right:
        // 1280 less 360 less 16 puts the panel at 904. In Arabic it is on the left, so x itself is
        // 16.
        EXPECT_EQ(locale == u"ar" ? corner.x() : 1280 - corner.x() - panel->width(), 16);
        // The next pill is reachable by scrolling the sections.
        p.tap(QStringLiteral("demoPanelNext"));
        EXPECT_EQ(p.demo().stage(), 2);
    }
    Panel narrow(QStringLiteral("en"), {340, 900});
    // The usual 360 does not fit in a window of 340, so the width becomes the window's less 16 on
    // each side, 308.
    EXPECT_EQ(narrow.panel()->width(), 340 - 32);
}

TEST(WalkthroughPanel, SwitchTakesTheSuggestedPortalAndTheDotGoes)
{
    Panel p;
    // After the reset the reporter is active, while stage 3 suggests the vault holder, so both the
    // switch and the dot show.
    p.demo().setStage(3);
    p.settle();
    // Setting the stage has published already; cleared so that the count below belongs to the
    // switch alone.
    p.publishes = 0;
    EXPECT_EQ(p.probe.text(QStringLiteral("demoPanelSuggestedLabel")), QStringLiteral("Vault Holder (Samuel)"));
    EXPECT_EQ(p.inPanel(QStringLiteral("demoPanelSuggestionMet")), nullptr);
    QQuickItem* holder = p.inPanel(QStringLiteral("demoPanelRole_vaultHolder"));
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(test::visibleByName(holder, QStringLiteral("demoPanelRoleDot")), nullptr);
    // The dot was found inside the vault holder's button, and this rules out a second one on
    // another.
    EXPECT_EQ(test::visibleAllByName(p.panel(), QStringLiteral("demoPanelRoleDot")).size(), 1);

    p.tap(QStringLiteral("demoPanelSwitch"));
    EXPECT_EQ(p.demo().activeRole(), QStringLiteral("vaultHolder"));
    EXPECT_EQ(p.demo().stage(), 3);
    // One publish, with the stage still 3: the switch changes the role and nothing more.
    EXPECT_EQ(p.publishes, 1);
    EXPECT_NE(p.inPanel(QStringLiteral("demoPanelSuggestionMet")), nullptr);
    EXPECT_EQ(p.inPanel(QStringLiteral("demoPanelSwitch")), nullptr);
    EXPECT_TRUE(test::visibleAllByName(p.panel(), QStringLiteral("demoPanelRoleDot")).isEmpty());
    // The portal follows under the panel.
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("vaultHolderView")));

    // A role button sets its role.
    p.tap(QStringLiteral("demoPanelRole_lawyer"));
    EXPECT_EQ(p.demo().activeRole(), QStringLiteral("lawyer"));
    // The lawyer is not the one suggested at stage 3, so leaving the vault holder brings the dot
    // back.
    EXPECT_EQ(test::visibleAllByName(p.panel(), QStringLiteral("demoPanelRoleDot")).size(), 1);
}

TEST(WalkthroughPanel, TheTimelineJumpsAndRewritesTheCurrentStage)
{
    Panel p;
    EXPECT_EQ(p.inPanel(QStringLiteral("demoPanelTimeline")), nullptr);
    p.tap(QStringLiteral("demoPanelTimelineHeader"));
    ASSERT_NE(p.inPanel(QStringLiteral("demoPanelTimeline")), nullptr);
    // The eleven rows scroll within a limited height, so the open timeline cannot push the other
    // sections far away.
    EXPECT_LE(p.inPanel(QStringLiteral("demoPanelTimeline"))->height(), 200);
    // Opening the timeline is the panel's own state and must not touch the record.
    EXPECT_EQ(p.publishes, 0);

    p.tap(QStringLiteral("demoPanelTimelineRow_9"));
    EXPECT_EQ(p.demo().stage(), 9);
    EXPECT_EQ(p.publishes, 1);
    p.tap(QStringLiteral("demoPanelTimelineRow_9"));
    EXPECT_EQ(p.demo().stage(), 9);
    // A tap on the row of the current stage still publishes, so the count rises to 2 although the
    // stage stays 9.
    EXPECT_EQ(p.publishes, 2);
    p.tap(QStringLiteral("demoPanelTimelineRow_4"));
    EXPECT_EQ(p.demo().stage(), 4);
    EXPECT_EQ(p.probe.text(QStringLiteral("demoPanelStageName")), QStringLiteral("Final urgent reminder (24h)"));
    // Open, it stays open across the changes.
    EXPECT_NE(p.inPanel(QStringLiteral("demoPanelTimeline")), nullptr);
}

TEST(WalkthroughPanel, TheSteppersStopAtBothEnds)
{
    Panel p;
    struct Step {
        const char* role;
        int from;
        const char* button;
        int to;
        const char* text;
    };
    const Step steps[] = {
        {"participants", 2, "demoPanelStepperNext", 2, "Ngozi Adeyemi (3/3)"},
        {"participants", 0, "demoPanelStepperPrevious", 0, "Devika Desai-Kingsley (1/3)"},
        {"participants", 0, "demoPanelStepperNext", 1, "Vikram Desai (2/3)"},
        {"beneficiaries", 4, "demoPanelStepperNext", 4, "Nikhil Kingsley (5/5)"},
        {"beneficiaries", 4, "demoPanelStepperPrevious", 3, "Ishani Kingsley (4/5)"},
        {"beneficiaries", 0, "demoPanelStepperPrevious", 0, "Devika Desai-Kingsley (1/5)"},
    };
    // One panel serves all the rows. Each sets its own role and indices first, so a row does not
    // depend on where the one before it stopped.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.role << " " << s.from << " " << s.button);
        ASSERT_TRUE(p.demo().setRoleNamed(QString::fromLatin1(s.role)));
        // Both indices are set from the row, while only the one that belongs to the active role is
        // read back afterwards.
        p.demo().setActiveParticipant(s.from);
        p.demo().setActiveBeneficiary(s.from);
        p.settle();
        p.tap(QString::fromLatin1(s.button));
        const int index = QLatin1String(s.role) == u"participants" ? p.demo().activeParticipantIdx()
                                                                    : p.demo().activeBeneficiaryIdx();
        // At an end the index stays put instead of wrapping round: participant 2 stays 2 on
        // "next", and 0 stays 0 on "previous".
        EXPECT_EQ(index, s.to);
        EXPECT_EQ(p.probe.text(QStringLiteral("demoPanelStepperText")), QString::fromUtf8(s.text));
    }
    ASSERT_TRUE(p.demo().setRoleNamed(QStringLiteral("lawyer")));
    p.settle();
    EXPECT_EQ(p.inPanel(QStringLiteral("demoPanelStepper")), nullptr);
}

TEST(WalkthroughPanel, CollapsedItKeepsOnlyTheHeaderThroughStoreChanges)
{
    Panel p;
    // Opened before the panel is collapsed, so that expanding it later can show whether the
    // timeline was remembered.
    p.tap(QStringLiteral("demoPanelTimelineHeader"));
    p.tap(QStringLiteral("demoPanelHeader"));
    // This pointer is good for as long as the panel only collapses and expands. After the guided
    // mode there is another panel, which is why the last checks look it up again.
    QQuickItem* panel = p.panel();
    EXPECT_TRUE(panel->property("collapsed").toBool());
    EXPECT_EQ(p.inPanel(QStringLiteral("demoPanelBody")), nullptr);
    // Just the header and 2 more, so a hidden body that still took up space would be noticed.
    EXPECT_EQ(panel->height(), p.inPanel(QStringLiteral("demoPanelHeader"))->height() + 2);
    EXPECT_EQ(p.probe.text(QStringLiteral("demoPanelHeaderCount")), QStringLiteral("1/11"));
    EXPECT_EQ(p.probe.property(QStringLiteral("demoPanelHeaderChevron"), "rotation").toDouble(), 180);

    // A portal (here, the record directly) moves the stage: the count follows.
    p.demo().setStage(6);
    p.demo().setRoleNamed(QStringLiteral("participants"));
    p.demo().setSpeed(QStringLiteral("realtime"));
    p.settle();
    EXPECT_EQ(p.probe.text(QStringLiteral("demoPanelHeaderCount")), QStringLiteral("6/11"));
    EXPECT_TRUE(panel->property("collapsed").toBool());
    EXPECT_EQ(p.inPanel(QStringLiteral("demoPanelBody")), nullptr);

    p.tap(QStringLiteral("demoPanelHeader"));
    EXPECT_NE(p.inPanel(QStringLiteral("demoPanelBody")), nullptr);
    EXPECT_NE(p.inPanel(QStringLiteral("demoPanelTimeline")), nullptr) << "the timeline closed";
    EXPECT_EQ(p.probe.text(QStringLiteral("demoPanelProgressCount")), QStringLiteral("6 / 11"));

    // Through the guided mode and back, the panel starts afresh.
    p.tap(QStringLiteral("demoPanelHeader"));
    ASSERT_NE(p.host(), nullptr);
    p.host()->setMode(DeathSequenceHostModel::Mode::Autoplay);
    p.settle();
    // The guided mode has no control panel at all, so this is a removal and not another collapse.
    EXPECT_EQ(p.panel(), nullptr);
    p.host()->setMode(DeathSequenceHostModel::Mode::Explore);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("demoControlPanel")));
    EXPECT_FALSE(p.panel()->property("collapsed").toBool());
    EXPECT_FALSE(p.panel()->property("timelineOpen").toBool());
}

TEST(WalkthroughPanel, OnlyTheResetAnswerResets)
{
    Panel p;
    const auto dialogShown = [&] { return p.probe.waitShown(QStringLiteral("tavConfirmMessage")); };
    const auto dialogGone = [&] { return p.probe.waitHidden(QStringLiteral("tavConfirmMessage")); };
    p.demo().setStage(5);
    // With stage 5 and real time, two fields differ from their defaults. A reset that put back
    // only the stage would fail the comparison of the whole record below.
    p.demo().setSpeed(QStringLiteral("realtime"));
    p.settle();
    // Counted after the set-up, so each way of closing the dialog can be held to no further
    // publish.
    const int before = p.publishes;

    enum class Close { Back, Escape, Outside };
    for (const Close close : {Close::Back, Close::Escape, Close::Outside}) {
        SCOPED_TRACE(int(close));
        p.tap(QStringLiteral("demoPanelReset"));
        ASSERT_TRUE(dialogShown());
        EXPECT_EQ(p.probe.text(QStringLiteral("tavConfirmTitle")), QStringLiteral("Reset"));
        EXPECT_EQ(p.probe.text(QStringLiteral("tavConfirmMessage")),
                  QStringLiteral("Reset the entire simulation? This will return to stage 1."));
        EXPECT_EQ(p.probe.property(QStringLiteral("tavConfirmCancel"), "label").toString(), QStringLiteral("Back"));
        EXPECT_EQ(p.probe.property(QStringLiteral("tavConfirmAccept"), "label").toString(), QStringLiteral("Reset"));
        switch (close) {
        case Close::Back:
            p.probe.click(QStringLiteral("tavConfirmCancel"));
            break;
        case Close::Escape:
            p.key(Qt::Key_Escape);
            break;
        case Close::Outside:
            // A point in the window's corner, away from the dialog, so the click lands outside it.
            QTest::mouseClick(p.probe.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            break;
        }
        ASSERT_TRUE(dialogGone());
        p.settle();
        EXPECT_EQ(p.demo().stage(), 5);
        // The number is the same for all three rounds, so a publish made by one dismissal would
        // also fail the rounds after it.
        EXPECT_EQ(p.publishes, before);
    }

    p.tap(QStringLiteral("demoPanelReset"));
    ASSERT_TRUE(dialogShown());
    p.probe.click(QStringLiteral("tavConfirmAccept"));
    ASSERT_TRUE(dialogGone());
    // The dialog can be gone before its answer has been acted on, so the reset is waited for
    // rather than read at once.
    EXPECT_TRUE(p.probe.waitFor([&] { return p.demo().stage() == 1; }));
    EXPECT_EQ(p.demo().state(), defaultDemoDeathState());
    // The preferences may be written later than the record in memory changes, so this has a wait
    // of its own. A missing entry reads as empty and cannot match.
    EXPECT_TRUE(p.probe.waitFor([&] {
        return p.t.scope->preferences().getString(demoDeathStateKey).value_or(QString()) == storedAtStage(1);
    }));
}

TEST(WalkthroughPanel, BackNextAndSpeed)
{
    Panel p;
    // At stage 1 "Back" is dimmed and inert.
    QQuickItem* back = p.inPanel(QStringLiteral("demoPanelBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->opacity(), 0.4);
    // The button is still there to be clicked, so the unchanged count shows that it ignores the
    // click and not that it was missing.
    p.tap(QStringLiteral("demoPanelBack"));
    EXPECT_EQ(p.publishes, 0);

    p.tap(QStringLiteral("demoPanelNext"));
    EXPECT_EQ(p.demo().stage(), 2);
    EXPECT_EQ(p.probe.text(QStringLiteral("demoPanelNextName")), QStringLiteral("Vault holder cancellation window (48h)"));
    // Read through the pointer taken at stage 1, which shows that the same button brightens when
    // the stage moves.
    EXPECT_DOUBLE_EQ(back->opacity(), 1);
    p.tap(QStringLiteral("demoPanelBack"));
    EXPECT_EQ(p.demo().stage(), 1);

    // At stage 11 the next pill reads "Sequence complete" and writes nothing.
    p.demo().setStage(11);
    p.settle();
    // Moving to stage 11 publishes too, so the count is taken after it.
    const int before = p.publishes;
    EXPECT_EQ(p.probe.text(QStringLiteral("demoPanelComplete")), QStringLiteral("Sequence complete"));
    // At the last stage the pill keeps its name and can still be clicked; only its content and
    // effect differ. "Back" goes on working and leads to 10.
    p.tap(QStringLiteral("demoPanelNext"));
    EXPECT_EQ(p.publishes, before);
    EXPECT_EQ(p.demo().stage(), 11);
    p.tap(QStringLiteral("demoPanelBack"));
    EXPECT_EQ(p.demo().stage(), 10);

    // A stored speed other than "demo" reads as real time; a tap sets "demo".
    p.demo().setSpeed(QStringLiteral("fast"));
    p.settle();
    EXPECT_EQ(p.probe.property(QStringLiteral("demoPanelSpeed"), "text").toString(), QStringLiteral("Real time"));
    // The first tap turns the unknown word into "demo"; from there the next one gives "realtime",
    // so the switch alternates again.
    p.tap(QStringLiteral("demoPanelSpeed"));
    EXPECT_EQ(p.demo().speed(), QStringLiteral("demo"));
    EXPECT_EQ(p.probe.property(QStringLiteral("demoPanelSpeed"), "text").toString(), QStringLiteral("Demo speed"));
    p.tap(QStringLiteral("demoPanelSpeed"));
    EXPECT_EQ(p.demo().speed(), QStringLiteral("realtime"));
}

TEST(WalkthroughPanel, TheBarGrowsFromNothingAndFollowsTheStage)
{
    // The last argument turns motion on, without which the bar would have no positions in between
    // to observe.
    Panel p(QStringLiteral("en"), {1280, 900}, true, false);
    QQuickItem* track = p.inPanel(QStringLiteral("demoPanelProgressTrack"));
    QQuickItem* bar = p.inPanel(QStringLiteral("demoPanelProgressBar"));
    ASSERT_NE(bar, nullptr);
    // Measured against the track, so the test holds whatever width the panel's margins leave for
    // it.
    const auto fraction = [&] { return bar->width() / track->width(); };
    EXPECT_TRUE(p.probe.waitFor([&] { return std::abs(fraction() - 1.0 / 11) < 1e-6; }));
    p.demo().setStage(6);
    // Waits to catch the bar strictly between the two stages, from about 0.092 to 0.544. A bar
    // that jumped from one eleventh to six would not be seen there, and the wait would run out.
    EXPECT_TRUE(p.probe.waitFor([&] { return fraction() > 1.0 / 11 + 1e-3 && fraction() < 6.0 / 11 - 1e-3; }))
        << "the bar jumped";
    EXPECT_TRUE(p.probe.waitFor([&] { return std::abs(fraction() - 6.0 / 11) < 1e-6; }));

    // With reduced motion it stands at the stage at once.
    Panel still;
    QQuickItem* stillBar = still.inPanel(QStringLiteral("demoPanelProgressBar"));
    QQuickItem* stillTrack = still.inPanel(QStringLiteral("demoPanelProgressTrack"));
    still.demo().setStage(6);
    still.settle();
    // Read straight after settling, with no wait for a value, since a still bar has to be in place
    // by then.
    EXPECT_NEAR(stillBar->width() / stillTrack->width(), 6.0 / 11, 1e-6);
}

TEST(WalkthroughPanel, TabWalksThePanelInReadingOrder)
{
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(locale.toStdString());
        Panel p(locale, {1280, 900});
        p.demo().setStage(2);
        // Chosen so that the optional controls are present: the participants have a stepper, and
        // stage 2 suggests another role, so the switch shows; "Back" is enabled as well.
        ASSERT_TRUE(p.demo().setRoleNamed(QStringLiteral("participants")));
        p.settle();
        p.tap(QStringLiteral("demoPanelTimelineHeader"));

        // The order follows the page from top to bottom: header, switch, timeline and its eleven
        // rows, the five roles, the stepper, then the stage buttons, speed and reset. That makes
        // 25 stops.
        QStringList expected{QStringLiteral("demoPanelHeader"), QStringLiteral("demoPanelSwitch"),
                             QStringLiteral("demoPanelTimelineHeader")};
        for (int n = 1; n <= 11; ++n)
            expected << QStringLiteral("demoPanelTimelineRow_%1").arg(n);
        for (const char* role : {"reporter", "vaultHolder", "participants", "lawyer", "beneficiaries"})
            expected << QStringLiteral("demoPanelRole_") + QLatin1String(role);
        expected << QStringLiteral("demoPanelStepperPrevious") << QStringLiteral("demoPanelStepperNext")
                 << QStringLiteral("demoPanelNext") << QStringLiteral("demoPanelBack")
                 << QStringLiteral("demoPanelSpeed") << QStringLiteral("demoPanelReset");

        // The reason matters: focus given as if by Tab counts as keyboard focus, as it will at the
        // stops that follow.
        p.inPanel(QStringLiteral("demoPanelHeader"))->forceActiveFocus(Qt::TabFocusReason);
        p.settle();
        QStringList walked{p.focused()};
        // One Tab for each stop after the header, 24 in all, so a control that is missing or comes
        // too early shifts all the names after it.
        for (int i = 1; i < expected.size(); ++i) {
            p.key(Qt::Key_Tab);
            walked << p.focused();
            // Each stop shows its ring and stands inside the panel's view.
            QQuickItem* item = p.probe.window()->activeFocusItem();
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->property("visualFocus").toBool()) << walked.last().toStdString();
            // Taken in the panel's coordinates: a stop further down has to be scrolled into view
            // by the focus itself, or its bottom would lie below the panel's height.
            const QRectF shown = item->mapRectToItem(p.panel(), QRectF(0, 0, item->width(), item->height()));
            EXPECT_GE(shown.top(), 0) << walked.last().toStdString();
            EXPECT_LE(shown.bottom(), p.panel()->height()) << walked.last().toStdString();
        }
        EXPECT_EQ(walked, expected);
        // Mirrored in Arabic: Back stands at the start edge, reset at the end.
        const qreal backX = p.at(p.inPanel(QStringLiteral("demoPanelBack"))).x();
        const qreal resetX = p.at(p.inPanel(QStringLiteral("demoPanelReset"))).x();
        // The comparison must be true in English and false in Arabic, so one line checks both
        // directions.
        EXPECT_EQ(backX < resetX, locale == u"en");

        // No trap: Tab leaves the panel, Shift+Tab comes back to its last.
        p.key(Qt::Key_Tab);
        QQuickItem* after = p.probe.window()->activeFocusItem();
        ASSERT_NE(after, nullptr);
        EXPECT_FALSE(p.panel()->isAncestorOf(after)) << p.focused().toStdString();
        p.key(Qt::Key_Tab, Qt::ShiftModifier);
        // Going back one step must land on the last control, not on the header, so the panel can
        // be walked from either side.
        EXPECT_EQ(p.focused(), QStringLiteral("demoPanelReset"));

        // Enter on "Next" moves the stage.
        for (int i = 0; i < 3 && p.focused() != QStringLiteral("demoPanelNext"); ++i)
            p.key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(p.focused(), QStringLiteral("demoPanelNext"));
        p.key(Qt::Key_Enter);
        EXPECT_EQ(p.demo().stage(), 3);
    }
}

TEST(WalkthroughPanel, EveryControlHasAnAccessibleName)
{
    Panel p;
    ASSERT_TRUE(p.demo().setRoleNamed(QStringLiteral("participants")));
    // At stage 4 the switch shows, as the vault holder is suggested and the participants are
    // active, and the next button is named after stage 5.
    p.demo().setStage(4);
    p.settle();
    // The rows can be found only while the timeline is open.
    p.tap(QStringLiteral("demoPanelTimelineHeader"));
    const struct {
        const char* name;
        const char* accessible;
    } cases[] = {
        {"demoPanelHeader", "Demo: Death Sequence"},
        {"demoPanelSwitch", "Switch"},
        {"demoPanelTimelineHeader", "Full timeline"},
        {"demoPanelTimelineRow_3", "3. Vault holder cancellation window (48h)"},
        {"demoPanelRole_lawyer", "Lawyer (Maître Vaillancourt)"},
        {"demoPanelStepperPrevious", "Previous person"},
        {"demoPanelStepperNext", "Next person"},
        {"demoPanelNext", "Both windows expired, notify participants"},
        {"demoPanelBack", "Back"},
        {"demoPanelSpeed", "Demo speed"},
        {"demoPanelReset", "Reset"},
    };
    for (const auto& c : cases) {
        QQuickItem* item = p.inPanel(QString::fromLatin1(c.name));
        ASSERT_NE(item, nullptr) << c.name;
        QObject* attached = nullptr;
        // The attached object that carries the accessible name is among the item's children. It is
        // recognised by its class name, so no private Qt header is needed, and an item without one
        // leaves the pointer null.
        for (QObject* child : item->children())
            if (child->inherits("QQuickAccessibleAttached"))
                attached = child;
        ASSERT_NE(attached, nullptr) << c.name;
        EXPECT_EQ(attached->property("name").toString(), QString::fromUtf8(c.accessible)) << c.name;
    }
    // The reset button's tooltip is made when it first shows.
    QQuickItem* reset = p.inPanel(QStringLiteral("demoPanelReset"));
    EXPECT_EQ(reset->property("tooltipItem").value<QObject*>(), nullptr);
    // Keyboard focus is enough to show the tooltip, so someone who uses no mouse gets it too.
    reset->forceActiveFocus(Qt::TabFocusReason);
    p.settle();
    EXPECT_NE(reset->property("tooltipItem").value<QObject*>(), nullptr);
}

// Pictures for a look, in build/shots/walkthrough_panel/.
TEST(WalkthroughPanelPictures, Stages)
{
    // The macro has to be a string literal, as it is turned into a QString when compiled.
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    QDir().mkpath(dir);
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")})
        for (const bool dark : {true, false})
            for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
                // Eight panels in all, from two languages, two themes and two widths. Each is new,
                // so no picture inherits a state from another combination.
                Panel p(locale, size, dark);
                // Keeps the combinations apart in one folder, for instance
                // "stage1_en_dark_1280.png".
                const QString tail = QStringLiteral("%1_%2_%3.png")
                                         .arg(locale, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(size.width());
                // Settles first so that no change is caught half drawn. Only the saving is
                // checked: nothing is compared, and a picture of the same name is written over.
                const auto shot = [&](const QString& name) {
                    p.settle();
                    EXPECT_TRUE(p.probe.grab().save(dir + u'/' + name + u'_' + tail));
                };
                // The shots follow one panel through its states, each building on the one before,
                // so changing their order changes what they show.
                shot(QStringLiteral("stage1"));
                p.demo().setStage(3);
                shot(QStringLiteral("stage3_reporter"));
                p.demo().setStage(6);
                p.demo().setRoleNamed(QStringLiteral("participants"));
                p.demo().setActiveParticipant(1);
                shot(QStringLiteral("stage6_participants"));
                p.demo().setStage(11);
                p.demo().setRoleNamed(QStringLiteral("lawyer"));
                shot(QStringLiteral("stage11"));
                p.tap(QStringLiteral("demoPanelTimelineHeader"));
                // Moved back from 11 so that the open timeline has rows behind, at and ahead of
                // the current stage.
                p.demo().setStage(4);
                shot(QStringLiteral("timeline"));
                p.tap(QStringLiteral("demoPanelHeader"));
                shot(QStringLiteral("collapsed"));
                // Expanded again because the reset button is in the body, which a collapsed panel
                // does not show.
                p.tap(QStringLiteral("demoPanelHeader"));
                p.tap(QStringLiteral("demoPanelReset"));
                EXPECT_TRUE(p.probe.waitShown(QStringLiteral("tavConfirmMessage")));
                shot(QStringLiteral("reset_dialog"));
                // Closes the dialog without an answer before this panel and its window are taken
                // down.
                p.key(Qt::Key_Escape);
            }
}
