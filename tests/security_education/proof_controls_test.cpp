// The proof controls shared by every live proof: the looks of the tones, the
// byte card's value, the party panel's frame and the step bar's states; the
// completion reporter over a test proof whose completion test the test sets;
// the controls on a test page (the stepper's two ends, the inert finished
// button, an alerted safe card, the muted and alerted frame, the threat
// toggle without a handler, the inspect panel across a rebuild and anew).
#include "design/tav_palette.h"
#include "features/security_education/proofs/proof_completion_reporter.h"
#include "features/security_education/proofs/proof_looks.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

// The expected colours are read from the palette itself, so the test pins which palette role each
// tone takes rather than fixed colour values. Retuning the palette keeps it passing; moving a tone
// to another role does not.
TEST(ProofLooks, EachToneHasItsPillLook)
{
    // Both palettes are tried because a look that ignored its palette argument and kept to one of
    // them would still pass with that one alone.
    for (const TavPalette& p : {darkPalette(), lightPalette()}) {
        const struct {
            ProofTone tone;
            // The braces below fill the look by position and all three values are colours, so
            // reordering its fields would still compile and would silently shift what each value
            // is compared with.
            ProofPillLook look;
        } cases[] = {
            {ProofTone::Safe, {withAlpha(p.gold, 0.4), p.goldTint, p.goldSecondary}},
            {ProofTone::Locked, {p.borderSubtle, withAlpha(p.background, 0.5), p.textSecondary}},
            {ProofTone::Exposed, {withAlpha(p.danger, 0.5), p.dangerTint, p.danger}},
            {ProofTone::Empty, {p.borderSubtle, QColor(Qt::transparent), p.textMuted}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(proofPillLook(c.tone, p), c.look) << int(c.tone);
        // QML's numbers: one past the last, or below the first, read as empty.
        EXPECT_EQ(proofToneFrom(int(ProofTone::Exposed)), ProofTone::Exposed);
        EXPECT_EQ(proofToneFrom(4), ProofTone::Empty);
        EXPECT_EQ(proofToneFrom(-1), ProofTone::Empty);
    }
}

TEST(ProofLooks, TheValueTheFrameAndTheStepsFollowTheirFlags)
{
    const TavPalette p = darkPalette();
    for (ProofTone tone : {ProofTone::Safe, ProofTone::Locked, ProofTone::Exposed, ProofTone::Empty}) {
        // With the alert flag set, the tone no longer matters: even a Safe card shows its value in
        // the danger colour.
        EXPECT_EQ(proofByteValueColor(true, tone, p), p.danger) << int(tone);
        // Without the alert only Safe stands out in gold. An Exposed tone alone does not redden
        // the value, so it expects the same colour as Locked and Empty.
        EXPECT_EQ(proofByteValueColor(false, tone, p), tone == ProofTone::Safe ? p.goldSecondary : p.textSecondary)
            << int(tone);
    }

    // All four combinations of the two flags, with the look's colours by position: the fill, the
    // border, the dividing line and the icon. Alert decides the first two and muted the last two,
    // while muted also sets the first two when there is no alert.
    const struct {
        bool muted;
        bool alert;
        ProofFrameLook look;
    } frames[] = {
        {false, false, {p.surfaceRaised, p.border, p.border, p.goldSecondary}},
        {true, false, {p.surface, p.borderSubtle, p.borderSubtle, p.textMuted}},
        {false, true, {withAlpha(p.dangerTint, 0.4), withAlpha(p.danger, 0.5), p.border, p.goldSecondary}},
        // Alert wins the frame; the line and the icon stay muted.
        {true, true, {withAlpha(p.dangerTint, 0.4), withAlpha(p.danger, 0.5), p.borderSubtle, p.textMuted}},
    };
    for (const auto& f : frames)
        EXPECT_EQ(proofFrameLook(f.muted, f.alert, p), f.look) << f.muted << f.alert;

    // Steps count from 1, and a current step of 0 means nothing has begun. A step below the
    // current one is completed, an equal one is current and a higher one is pending: 3 at 2 is
    // pending, but 3 at 4 is completed, which is how a three-step bar shows that it is finished.
    const struct {
        int step;
        int current;
        ProofStepState state;
    } steps[] = {
        {1, 0, ProofStepState::Pending},   {3, 0, ProofStepState::Pending},   {1, 2, ProofStepState::Completed},
        {2, 2, ProofStepState::Current},   {3, 2, ProofStepState::Pending},   {3, 4, ProofStepState::Completed},
    };
    for (const auto& s : steps)
        EXPECT_EQ(proofStepState(s.step, s.current), s.state) << s.step << " at " << s.current;
}

namespace {

// A window to put test proofs in.
const QByteArray kHost = R"QML(
import QtQuick
Window { width: 400; height: 300; visible: true }
)QML";

// A proof whose completion test the test sets through `done`.
const QByteArray kTestProof = R"QML(
import QtQuick
import Testavia.Features.SecurityEducation
Item {
    id: proof
    objectName: "testProof"
    property bool done: false
    signal complete()
    width: 100; height: 100
    ProofCompletionReporter { proofIsComplete: proof.done; onComplete: proof.complete() }
}
)QML";

// One scope, engine and window serve every proof a test makes, so proofs can follow one another or
// stand side by side in the same window.
struct ReporterHost {
    TestScope t;
    // Declared after the scope because it is built from it; members are destroyed in reverse
    // order, so the probe also goes before the scope it uses.
    QuickProbe probe{*t.scope, kHost};

    // A new test proof, in the window or in none, and a spy on its
    // complete() signal, which keeps its count once the proof is gone.
    std::pair<QPointer<QQuickItem>, std::unique_ptr<QSignalSpy>> make(bool windowed)
    {
        QQmlComponent component(&probe.engine());
        component.setData(kTestProof, QUrl(QStringLiteral("qrc:/test-proof.qml")));
        // The created object has no QObject parent, and the local component does not own it, so
        // the caller must delete the proof.
        auto* proof = qobject_cast<QQuickItem*>(component.create());
        EXPECT_NE(proof, nullptr) << component.errorString().toStdString();
        // Both halves of the pair are empty here, so a test has to assert on the proof before it
        // uses the spy.
        if (!proof)
            return {};
        // This sets only the visual parent, which puts the proof in the window without passing
        // ownership to it. Left out, the proof has no window and no frame to wait for.
        if (windowed)
            proof->setParentItem(probe.window()->contentItem());
        // The spy is attached while `done` is still false, so it cannot miss a report. The string
        // form of the signal is needed because complete() is declared in QML and has no C++ member
        // to point to.
        return {proof, std::make_unique<QSignalSpy>(proof, SIGNAL(complete()))};
    }
    // Gives the window and the event loop every chance to report.
    void settle()
    {
        EXPECT_TRUE(probe.idle());
        test::drainEvents();
        EXPECT_TRUE(probe.idle());
    }
};

} // namespace

TEST(ProofCompletionReporter, ReportsOnceAfterTheFrameAndOnlyWhileTheViewLives)
{
    const struct {
        const char* name;
        bool windowed;
        // Each value is written to `done` in the same turn of the event loop, with no wait between
        // them. For true, false, true, the first true marks the view as reported, the false does
        // not take that back, and the last true adds nothing, so one call is expected.
        std::vector<bool> tests; // the completion test, in turn
        // Deletes the proof straight after `done` first turns true, while the report is still
        // outstanding.
        bool destroyWhenFirstHeld;
        // The count expected from the values above alone, before the test completes the view once
        // more further down.
        int calls;
    } cases[] = {
        {"true, false after a reset, then true", true, {true, false, true}, false, 1},
        {"the same in no window", false, {true, false, true}, false, 1},
        {"never true", true, {false, false}, false, 0},
        {"destroyed in the frame where the test first held", true, {true}, true, 0},
        {"destroyed before the next turn, in no window", false, {true}, true, 0},
    };
    ReporterHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh proof for each case, since a reporter that has already reported would stay
        // silent in the next one.
        auto [proof, spy] = host.make(c.windowed);
        ASSERT_TRUE(proof);
        // The reporter is declared inside the proof, which makes it a child in the object tree,
        // and it takes that enclosing item as its view.
        auto* reporter = proof->findChild<ProofCompletionReporter*>();
        ASSERT_NE(reporter, nullptr);
        EXPECT_EQ(reporter->view(), proof.data());
        bool held = false;
        for (bool test : c.tests) {
            proof->setProperty("done", test);
            // Only the first true is checked here; later ones are covered by the final count.
            if (test && !held) {
                held = true;
                // Never inside the change that saw the test hold.
                EXPECT_TRUE(reporter->reported());
                EXPECT_EQ(spy->count(), 0);
                // The QPointer becomes null here, so the block after the loop is skipped. A case
                // that destroys its view must therefore have no value after its first true, or the
                // next setProperty would go through a null pointer.
                if (c.destroyWhenFirstHeld)
                    delete proof.data();
            }
        }
        // With no calls expected there is no condition to wait for, so those cases rely on
        // settle() alone to give a stray report its chance.
        if (c.calls > 0) {
            EXPECT_TRUE(test::waitUntil([&] { return spy->count() == c.calls; }));
        }
        host.settle();
        // Counted again after settling, because the wait above ends at the first report and would
        // not notice a second one arriving later.
        EXPECT_EQ(spy->count(), c.calls);
        if (proof) {
            // Completed again later in the same view: nothing more (a view
            // never completed before reports this first time).
            proof->setProperty("done", false);
            // The step through false matters: where `done` is already true, writing true again
            // would change nothing and the reporter would see no new completion.
            proof->setProperty("done", true);
            // Only the case that was never true gets here with no calls, as the destroyed proofs
            // are null by now. This is its first completion, so it must report.
            if (c.calls == 0) {
                EXPECT_TRUE(test::waitUntil([&] { return spy->count() == 1; }));
            }
            host.settle();
            EXPECT_EQ(spy->count(), 1);
            // The window is shared by all the cases and does not own the proof, so it is removed
            // here before the next one is made.
            delete proof.data();
        }
    }
}

TEST(ProofCompletionReporter, ANewViewReportsOnItsOwn)
{
    ReporterHost host;
    auto [first, firstSpy] = host.make(true);
    ASSERT_TRUE(first);
    first->setProperty("done", true);
    EXPECT_TRUE(test::waitUntil([&] { return firstSpy->count() == 1; }));
    // The chapter opened again: a new view, unreported, while the first stays.
    auto [second, secondSpy] = host.make(true);
    ASSERT_TRUE(second);
    // The mark belongs to each reporter and not to the kind of proof, so the first view's report
    // must not count for the second.
    EXPECT_FALSE(second->findChild<ProofCompletionReporter*>()->reported());
    second->setProperty("done", true);
    EXPECT_TRUE(test::waitUntil([&] { return secondSpy->count() == 1; }));
    host.settle();
    // The first view is still alive while the second reports, so its count would show a report
    // delivered to the wrong view.
    EXPECT_EQ(firstSpy->count(), 1);
    EXPECT_EQ(secondSpy->count(), 1);
}

TEST(ProofCompletionReporter, AViewTakenOffItsWindowBeforeTheFrameReportsNothing)
{
    ReporterHost host;
    auto [proof, spy] = host.make(true);
    ASSERT_TRUE(proof);
    // A proof driven from C++ gets the same single report through its function.
    int viaFunction = 0;
    // The counter is captured by reference and shared with the second proof below, so both proofs
    // are deleted before it goes out of scope.
    proof->findChild<ProofCompletionReporter*>()->setOnComplete([&] { ++viaFunction; });
    proof->setProperty("done", true);
    // The view leaves its window in the same turn in which the test held, before a frame could be
    // drawn. This differs from a proof that was never in a window, which does report.
    proof->setParentItem(nullptr);
    host.settle();
    EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(viaFunction, 0);

    // The control for the zeros above: the same hook on a view that stays in its window must fire,
    // otherwise an unused function would pass as a report rightly withheld.
    auto [other, otherSpy] = host.make(true);
    other->findChild<ProofCompletionReporter*>()->setOnComplete([&] { ++viaFunction; });
    other->setProperty("done", true);
    EXPECT_TRUE(test::waitUntil([&] { return otherSpy->count() == 1; }));
    // Only the signal was waited for, so the function must have been called by the time the signal
    // is seen. A total of 1 also shows that the first proof still added nothing.
    EXPECT_EQ(viaFunction, 1);
    delete proof.data();
    delete other.data();
}

namespace {

// Every control in its looks: both ends of the step bar and one in the
// middle, the four tones, the inert finished button, byte cards, the frame's
// combinations, the banners, an open inspect panel and the threat toggle.
const QByteArray kControlsPage = R"QML(
import QtQuick
import Testavia.Design
import Testavia.Features.SecurityEducation
import Testavia.L10n
Window {
    id: win
    width: 900; height: 1500; visible: true
    color: TavTheme.palette.background
    property int inertClicks: 0
    property int liveClicks: 0
    Column {
        id: page
        x: 20; y: 20; width: win.width - 40; spacing: 12
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true
        ProofStepper { objectName: "stepperStart"; width: page.width; currentStep: 0
            labels: ["Make the key", "Seal the note", "Open it again"]; accessibleLabel: "Proof steps" }
        ProofStepper { objectName: "stepperMiddle"; width: page.width; currentStep: 2
            labels: ["Make the key", "Seal the note with a label far too long to fit", "Lock", "Open"]; accessibleLabel: "Proof steps" }
        ProofStepper { objectName: "stepperEnd"; width: page.width; currentStep: 4
            labels: ["Make the key", "Seal the note", "Open it again"]; accessibleLabel: "Proof steps" }
        Row {
            spacing: 8
            ProofPill { objectName: "pillSafe"; tone: ProofTone.Safe; text: "sealed" }
            ProofPill { objectName: "pillLocked"; tone: ProofTone.Locked; text: "locked" }
            ProofPill { objectName: "pillExposed"; tone: ProofTone.Exposed; text: "exposed" }
            ProofPill { objectName: "pillEmpty"; tone: ProofTone.Empty; text: "empty" }
        }
        Row {
            spacing: 12
            ProofGoldButton { objectName: "goldInert"; label: "Open the vault"; enabled: false; done: true
                onClicked: win.inertClicks++ }
            ProofGoldButton { objectName: "goldLive"; label: "Seal the note"; done: false; onClicked: win.liveClicks++ }
            ProofResetButton { objectName: "reset"; label: "Reset" }
        }
        Grid {
            columns: 2; spacing: 12
            ProofByteCard { objectName: "byteSafe"; width: 420; label: "Device key"; value: "3fa1…9c0e"
                tone: ProofTone.Safe; pillText: "sealed"; footnote: "Never leaves the device"; alert: false }
            ProofByteCard { objectName: "byteLocked"; width: 420; label: "Secret key"; value: "aa01…77ff"
                tone: ProofTone.Locked; pillText: "locked"; alert: false }
            ProofByteCard { objectName: "byteAlert"; width: 420; label: "Planted value"; value: "deadbeef"
                tone: ProofTone.Safe; pillText: "safe"; alert: true }
            ProofByteCard { objectName: "byteEmpty"; width: 420; label: "Nothing yet"; value: "—"
                tone: ProofTone.Empty; pillText: "empty"; alert: false }
        }
        Grid {
            columns: 2; spacing: 12
            ProofPanelFrame { objectName: "framePlain"; width: 420; icon: "smartphone"; title: "Your device"
                subtitle: "holds the key"; tone: ProofTone.Safe; pillText: "ready"; muted: false; alert: false
                ProofPanelEmpty { text: "Nothing has happened yet." } }
            ProofPanelFrame { objectName: "frameMuted"; width: 420; icon: "dns"; title: "Our server"
                subtitle: "sees ciphertext"; tone: ProofTone.Locked; pillText: "blind"; muted: true; alert: false
                ProofCodeLine { text: "blob = 0x3fa1…9c0e" } }
            ProofPanelFrame { objectName: "frameAlert"; width: 420; icon: "dns"; title: "A thief"
                subtitle: "holds a copy"; tone: ProofTone.Exposed; pillText: "exposed"; muted: false; alert: true
                ProofHint { text: "A copy without the key reveals nothing." } }
            ProofPanelFrame { objectName: "frameMutedAlert"; width: 420; icon: "gavel"; title: "A lawyer"
                subtitle: "waits"; tone: ProofTone.Empty; pillText: "idle"; muted: true; alert: true
                ProofPanelEmpty { text: "Waiting for the release." } }
        }
        ProofStatusBanner { objectName: "bannerWaiting"; width: page.width; text: "Seal the note to go on."; done: false }
        ProofStatusBanner { objectName: "bannerDone"; width: page.width; text: "The note opened again."; done: true }
        ProofInspectPanel { objectName: "inspect"; width: page.width; label: "Behind the scenes"
            summary: "What the core computed"; open: true
            ProofCodeLine { text: "key = derive(pin, salt)" }
            ProofCodeLine { text: "sealed = seal(key, note)" }
            ProofHint { text: "The same key opens it again." } }
        ProofThreatToggle { objectName: "threat"; width: page.width; title: "What would a thief see?"
            textWhenOff: "Turn this on to look through a thief's eyes."; textWhenOn: "Only ciphertext, and no key." }
    }
}
)QML";

struct ControlsPage {
    // Locale and theme are given as preferences before the window exists, so the page is built
    // with them from the start. Reduced motion is asked for because the tests compare exact
    // colours and opacities, and a value read halfway through an animation would match neither
    // end.
    explicit ControlsPage(const char* locale = "en", bool dark = true)
        : t({{PrefKeys::locale, QString::fromLatin1(locale)},
             {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}},
            [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, kControlsPage, {900, 1500})
    {
        EXPECT_TRUE(probe.idle());
    }
    // Looks only inside the named control, since inner names such as proofPillText occur in many
    // controls on the page. It gives null when nothing visible has that name, which the tests also
    // use to show that a part is absent.
    QQuickItem* in(const char* parent, const char* name) const
    {
        QQuickItem* p = probe.require(QLatin1String(parent));
        return p ? test::visibleByName(p, QLatin1String(name)) : nullptr;
    }
    // The tests take the cell at index i to be step i + 1, so the order of this list matters.
    QList<QQuickItem*> cells(const char* stepper) const
    {
        return test::visibleAllByName(probe.require(QLatin1String(stepper)), QStringLiteral("proofStepperCell"));
    }

    // Must stay above the probe, whose initialiser uses this scope.
    TestScope t;
    QuickProbe probe;
};

// A missing item gives an invalid colour, so the comparison fails with a message instead of
// crashing the run.
QColor colorOf(QQuickItem* item, const char* property = "color")
{
    return item ? item->property(property).value<QColor>() : QColor();
}

} // namespace

TEST(ProofControls, TheStepBarsEndsAndMiddle)
{
    ControlsPage p;
    const struct {
        const char* stepper;
        std::vector<ProofStepState> states;
    } cases[] = {
        {"stepperStart", {ProofStepState::Pending, ProofStepState::Pending, ProofStepState::Pending}},
        {"stepperMiddle",
         {ProofStepState::Completed, ProofStepState::Current, ProofStepState::Pending, ProofStepState::Pending}},
        {"stepperEnd", {ProofStepState::Completed, ProofStepState::Completed, ProofStepState::Completed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepper);
        const QList<QQuickItem*> cells = p.cells(c.stepper);
        // An assert, because the loop below indexes the expected states by cell and must not run
        // past their end.
        ASSERT_EQ(cells.size(), qsizetype(c.states.size()));
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const ProofStepState state = c.states.at(size_t(i));
            // QML hands the enum over as a number, so both sides are compared as integers.
            EXPECT_EQ(cells.at(i)->property("stepState").toInt(), int(state)) << i;
            // "0" and the number; the check only once completed.
            EXPECT_EQ(test::visibleByName(cells.at(i), QStringLiteral("proofStepperNumber"))->property("text").toString(),
                      QStringLiteral("0%1").arg(i + 1));
            EXPECT_EQ(test::visibleByName(cells.at(i), QStringLiteral("proofStepperCheck")) != nullptr,
                      state == ProofStepState::Completed)
                << i;
            // Cells share the bar equally whatever their labels are; the tolerance allows for
            // rounding when the width does not divide evenly.
            EXPECT_NEAR(cells.at(i)->width(), cells.first()->width(), 0.01);
        }
    }
    // A label too long for its cell is cut with an ellipsis on one line.
    QQuickItem* longLabel = test::visibleByName(p.cells("stepperMiddle").at(1), QStringLiteral("proofStepperLabel"));
    ASSERT_NE(longLabel, nullptr);
    // The bar is 860 wide, the window's 900 less 40, so each of the four cells has 215 at the
    // most, and the second label needs more than its cell leaves it.
    EXPECT_TRUE(longLabel->property("truncated").toBool());
    EXPECT_EQ(longLabel->property("lineCount").toInt(), 1);
    // The bar as a whole carries the accessible label.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(p.probe.require(QStringLiteral("stepperEnd")));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Proof steps"));
}

TEST(ProofControls, TheInertFinishedButtonShowsItsCheckAtHalfOpacityAndIgnoresTaps)
{
    ControlsPage p;
    QQuickItem* inert = p.probe.require(QStringLiteral("goldInert"));
    QQuickItem* live = p.probe.require(QStringLiteral("goldLive"));
    // The button is both disabled and done. The opacity comes with being disabled, while the check
    // icon tested below comes with being done.
    EXPECT_DOUBLE_EQ(inert->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(live->opacity(), 1.0);
    EXPECT_EQ(p.in("goldInert", "proofGoldButtonIcon")->property("name").toString(), QStringLiteral("check"));
    EXPECT_EQ(p.in("goldLive", "proofGoldButtonIcon")->property("name").toString(), QStringLiteral("arrow_forward"));
    // The page passes the label in mixed case; the button itself puts it in capitals.
    EXPECT_EQ(p.in("goldInert", "proofGoldButtonLabel")->property("text").toString(), QStringLiteral("OPEN THE VAULT"));
    EXPECT_FALSE(inert->isEnabled());
    EXPECT_EQ(inert->property("focusPolicy").toInt(), int(Qt::NoFocus));

    // Both buttons are clicked in the same way, so the live one's count shows that clicks do
    // arrive and that the inert one's zero means something.
    p.probe.click(inert);
    p.probe.click(live);
    EXPECT_TRUE(p.probe.idle());
    EXPECT_EQ(p.probe.window()->property("inertClicks").toInt(), 0);
    EXPECT_EQ(p.probe.window()->property("liveClicks").toInt(), 1);
    // Enter and Space on the live one, as on every button.
    live->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(p.probe.window(), Qt::Key_Return);
    QTest::keyClick(p.probe.window(), Qt::Key_Space);
    EXPECT_TRUE(p.probe.idle());
    // One click, one Return and one Space make three.
    EXPECT_EQ(p.probe.window()->property("liveClicks").toInt(), 3);
}

TEST(ProofControls, CardsAndFramesTakeTheirColoursFromTheirFlags)
{
    ControlsPage p;
    const TavPalette pal = darkPalette();
    EXPECT_EQ(colorOf(p.in("byteAlert", "proofByteCardValue")), pal.danger);
    EXPECT_EQ(colorOf(p.in("byteSafe", "proofByteCardValue")), pal.goldSecondary);
    EXPECT_EQ(colorOf(p.in("byteLocked", "proofByteCardValue")), pal.textSecondary);
    EXPECT_NE(p.in("byteSafe", "proofByteCardFootnote"), nullptr);
    // This card sets no footnote, and then no visible footnote item may be left behind.
    EXPECT_EQ(p.in("byteLocked", "proofByteCardFootnote"), nullptr);
    // The alert recolours the value only; the pill keeps the text it was given, shown in capitals.
    EXPECT_EQ(p.in("byteAlert", "proofPillText")->property("text").toString(), QStringLiteral("SAFE"));

    QQuickItem* both = p.probe.require(QStringLiteral("frameMutedAlert"));
    EXPECT_EQ(colorOf(both), withAlpha(pal.dangerTint, 0.4));
    // The border is a grouped property, so its colour is reached through the border's own object.
    EXPECT_EQ(both->property("border").value<QObject*>()->property("color").value<QColor>(), withAlpha(pal.danger, 0.5));
    EXPECT_EQ(colorOf(p.in("frameMutedAlert", "proofPanelFrameLine")), pal.borderSubtle);
    EXPECT_EQ(colorOf(p.in("frameMutedAlert", "proofPanelFrameIcon")), pal.textMuted);
    EXPECT_EQ(colorOf(p.in("framePlain", "proofPanelFrameIcon")), pal.goldSecondary);
    EXPECT_EQ(colorOf(p.probe.require(QStringLiteral("frameMuted"))), pal.surface);
    EXPECT_GE(p.in("framePlain", "proofPanelEmpty")->height(), 110);

    // The looks themselves are pinned by the ProofLooks tests; this checks that the QML pill
    // passes the fill and the text colour on unchanged.
    for (const auto& [name, tone] : {std::pair{"pillSafe", ProofTone::Safe}, std::pair{"pillExposed", ProofTone::Exposed},
                                     std::pair{"pillEmpty", ProofTone::Empty}}) {
        EXPECT_EQ(colorOf(p.probe.require(QLatin1String(name))), proofPillLook(tone, pal).fill) << name;
        EXPECT_EQ(colorOf(p.in(name, "proofPillText")), proofPillLook(tone, pal).text) << name;
    }
    EXPECT_EQ(p.in("bannerDone", "proofStatusBannerIcon")->property("name").toString(), QStringLiteral("check_circle"));
    EXPECT_EQ(colorOf(p.in("bannerDone", "proofStatusBannerBar")), pal.gold);
    EXPECT_EQ(p.in("bannerWaiting", "proofStatusBannerIcon")->property("name").toString(), QStringLiteral("info"));
}

TEST(ProofControls, TheThreatToggleWithoutAHandlerFlipsAndSwapsItsText)
{
    ControlsPage p;
    QQuickItem* toggle = p.probe.require(QStringLiteral("threat"));
    QSignalSpy turned(toggle, SIGNAL(turned(bool)));
    // Looks the text item up again on each call, so it reads whichever one is visible after a
    // flip.
    const auto text = [&] { return p.in("threat", "proofThreatText")->property("text").toString(); };
    EXPECT_EQ(text(), QStringLiteral("Turn this on to look through a thief's eyes."));
    EXPECT_EQ(p.in("threat", "proofThreatEye")->property("name").toString(), QStringLiteral("visibility_off"));

    // A tap on the row.
    p.probe.click(p.in("threat", "proofThreatRow"));
    // No handler is attached, so the toggle has to change isOn by itself.
    EXPECT_TRUE(p.probe.waitProperty(QStringLiteral("threat"), "isOn", true));
    EXPECT_EQ(text(), QStringLiteral("Only ciphertext, and no key."));
    EXPECT_EQ(p.in("threat", "proofThreatEye")->property("name").toString(), QStringLiteral("visibility"));
    EXPECT_EQ(colorOf(toggle), darkPalette().dangerTint);
    // The switch itself, then the keyboard on the row.
    p.probe.click(p.in("threat", "proofThreatSwitch"));
    // The tap must count once. If the row took it as well as the switch, two flips would leave the
    // toggle on.
    EXPECT_TRUE(p.probe.waitProperty(QStringLiteral("threat"), "isOn", false));
    p.in("threat", "proofThreatRow")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(p.probe.window(), Qt::Key_Space);
    EXPECT_TRUE(p.probe.waitProperty(QStringLiteral("threat"), "isOn", true));
    // Three turns: the row's tap on, the switch's tap off, Space on again. It is an assert because
    // the lines below index into the recorded signals.
    ASSERT_EQ(turned.count(), 3);
    EXPECT_EQ(turned.at(0).at(0).toBool(), true);
    EXPECT_EQ(turned.at(1).at(0).toBool(), false);
    // The row is the one Tab stop: the switch takes no focus.
    EXPECT_EQ(p.in("threat", "proofThreatSwitch")->property("focusPolicy").toInt(), int(Qt::NoFocus));
}

namespace {

// A proof holding an inspect panel; `steps` changes what it shows, as a
// proof's state does, and `shown` makes it anew.
const QByteArray kInspectPage = R"QML(
import QtQuick
import Testavia.Features.SecurityEducation
Window {
    id: win
    width: 600; height: 400; visible: true
    property int steps: 0
    property bool shown: true
    Loader {
        width: win.width
        active: win.shown
        sourceComponent: Component {
            Item {
                objectName: "testProof"
                width: win.width
                ProofInspectPanel {
                    objectName: "inspect"; width: parent.width
                    label: "Step " + win.steps; summary: "Made " + win.steps + " times"
                    ProofCodeLine { objectName: "inspectLine"; text: "steps = " + win.steps }
                }
            }
        }
    }
}
)QML";

} // namespace

TEST(ProofControls, TheInspectPanelKeepsItsFlagAcrossARebuildAndANewOneStartsClosed)
{
    TestScope t;
    QuickProbe probe(*t.scope, kInspectPage, {600, 400});
    // This page leaves `open` unset, unlike the controls page, so it shows the panel's own
    // default.
    EXPECT_FALSE(probe.property(QStringLiteral("inspect"), "open").toBool());
    EXPECT_FALSE(probe.shows(QStringLiteral("inspectLine")));
    EXPECT_EQ(probe.text(QStringLiteral("proofInspectSign")), QStringLiteral("+"));
    probe.click(QStringLiteral("proofInspectHeader"));
    EXPECT_TRUE(probe.waitShown(QStringLiteral("inspectLine")));
    EXPECT_EQ(probe.text(QStringLiteral("proofInspectSign")), QStringLiteral("\u00D7"));

    // Kept to tell an update in place from a replacement, and later to see when the old proof is
    // really gone.
    QPointer<QQuickItem> proof = probe.byName(QStringLiteral("testProof"));
    // Changes the label, the summary and the line through their bindings, without the Loader
    // making its item again.
    probe.window()->setProperty("steps", 3);
    EXPECT_TRUE(probe.waitText(QStringLiteral("inspectLine"), QStringLiteral("steps = 3")));
    // The same object as before, which is why the open flag it holds survives the change.
    EXPECT_EQ(probe.byName(QStringLiteral("testProof")), proof.data());
    EXPECT_TRUE(probe.property(QStringLiteral("inspect"), "open").toBool());
    EXPECT_EQ(probe.text(QStringLiteral("proofInspectLabel")), QStringLiteral("STEP 3"));

    probe.window()->setProperty("shown", false);
    // A Loader lets go of its item through a deferred delete, so the test waits for the pointer to
    // clear. Otherwise the old, open panel might still be found once the new one is asked for.
    EXPECT_TRUE(probe.waitFor([&] { return proof.isNull(); }));
    probe.window()->setProperty("shown", true);
    EXPECT_TRUE(probe.waitShown(QStringLiteral("inspect")));
    // The flag lived in the destroyed panel and is stored nowhere that outlasts it, so the new
    // panel starts closed.
    EXPECT_FALSE(probe.property(QStringLiteral("inspect"), "open").toBool());
    EXPECT_FALSE(probe.shows(QStringLiteral("inspectLine")));
}

// Pictures of the controls, in build/shots/proofs/.
TEST(ProofControlsPictures, EveryLookInEnglishAndArabic)
{
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    QDir().mkpath(dir);
    // Two locales by two themes give four pictures, such as controls_ar_light.png. Arabic also
    // turns the layout around, because the page mirrors itself when L10n.rtl is set.
    for (const char* locale : {"en", "ar"}) {
        for (bool dark : {true, false}) {
            // A new page for each picture, so locale and theme apply from the start and no toggle
            // or focus carries over from the one before.
            ControlsPage p(locale, dark);
            p.probe.click(p.in("threat", "proofThreatRow"));
            EXPECT_TRUE(p.probe.waitProperty(QStringLiteral("threat"), "isOn", true));
            // Focus is given with the Tab reason, as from the keyboard, so the picture can include
            // the button's keyboard focus look.
            p.probe.require(QStringLiteral("goldLive"))->forceActiveFocus(Qt::TabFocusReason);
            // The picture is not compared with anything; the test fails here only if it cannot be
            // saved.
            EXPECT_TRUE(p.probe.grab().save(
                dir + QStringLiteral("/controls_%1_%2.png").arg(QLatin1String(locale), dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        }
    }
}
