// The covenant proof of the last chapter: its flags and their operations, its
// texts in the four message sets, and the proof on "/en/security/covenant" in
// the root view: flipping one by one and all at once, the banner, the one
// report and the stored progress, the grid's width, the accessible toggles,
// the link pill leading to its chapter in place, and every way out recorded
// by a navigation target of the test's own.
#include "app/router/router.h"
#include "design/tav_theme.h"
#include "features/security_education/data/security_progress.h"
#include "features/security_education/proofs/covenant_controller.h"
#include "features/security_education/security_education_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"
#include "navigation/navigator.h"
#include "prefs/preferences.h"
#include "support/icon_glyphs.h"
#include "support/keyboard_page.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

using namespace tav;

namespace {

// These keys must match covenantPromiseKeys() exactly, and they stand here in its order. Expected
// lists below rely on that: index 2 is no-retention, index 3 right-to-leave.
const QString kNothingToSell = QStringLiteral("nothing-to-sell");
const QString kNoWeakening = QStringLiteral("no-weakening");
const QString kNoRetention = QStringLiteral("no-retention");
const QString kRightToLeave = QStringLiteral("right-to-leave");

// Reads the flags in the order of covenantPromiseKeys(), so a failing comparison shows which
// promise differs and not just how many.
QList<bool> flags(const CovenantState& state)
{
    QList<bool> out;
    for (const QString& key : covenantPromiseKeys())
        out.append(state.isFlipped(key));
    return out;
}

} // namespace

// allTurned() picks one target for the four: flipped unless all four are flipped already. With
// three flipped the target is still true, so the three stay and the fourth joins them. Deciding
// card by card would give the opposite of each flag instead.
TEST(CovenantState, FlipAllTakesItsTargetBeforeAnyChange)
{
    const struct {
        const char* name;
        QStringList flipped; // toggled from the initial state, in turn
        QList<bool> afterFlipAll;
    } cases[] = {
        {"none", {}, {true, true, true, true}},
        {"one", {kNoRetention}, {true, true, true, true}},
        {"two", {kNothingToSell, kRightToLeave}, {true, true, true, true}},
        {"three", {kNothingToSell, kNoWeakening, kNoRetention}, {true, true, true, true}},
        {"all four", {kNothingToSell, kNoWeakening, kNoRetention, kRightToLeave}, {false, false, false, false}},
        {"one turned twice", {kNoWeakening, kNoWeakening}, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CovenantState state = CovenantState::initial();
        // toggled() returns a new state and leaves the old one alone, so the result has to be
        // assigned back.
        for (const QString& key : c.flipped)
            state = state.toggled(key);
        // The size counts toggles, not flipped cards. It works as the expectation because the case
        // with four toggles names four different keys. A new case with four toggles and a repeated
        // key would need its own expected value.
        EXPECT_EQ(state.allFlipped(), c.flipped.size() == 4);
        EXPECT_EQ(state.allTurned().allFlipped(), c.flipped.size() != 4);
        EXPECT_EQ(flags(state.allTurned()), c.afterFlipAll);
        EXPECT_EQ(flags(state.reset()), (QList<bool>{false, false, false, false}));
    }
    // Two turns from the initial state come back to it: none flipped gives all four, and all four
    // gives none.
    EXPECT_EQ(flags(CovenantState::initial().allTurned().allTurned()), (QList<bool>{false, false, false, false}));

    // A key outside the four counts as not flipped and changes nothing of them.
    const CovenantState odd = CovenantState::initial().toggled(QStringLiteral("no-such-promise"));
    // isFlipped() answers for the unknown key as well, while flippedCount() and allFlipped() look
    // at the four promises alone. A stray key therefore can't complete the covenant or push the
    // count past four.
    EXPECT_TRUE(odd.isFlipped(QStringLiteral("no-such-promise")));
    EXPECT_EQ(odd.flippedCount(), 0);
    EXPECT_FALSE(odd.allFlipped());
    EXPECT_TRUE(odd.allTurned().allFlipped());
}

// The controller signals on a real change of state, not on each call, so whatever listens to
// changed() isn't woken by a reset that had nothing to reset.
TEST(CovenantController, ChangesOnlyWhenAFlagChanges)
{
    CovenantController covenant;
    // The spy has to be attached before the first call, or a signal sent by the idle reset would
    // go unseen.
    QSignalSpy changed(&covenant, &CovenantController::changed);
    covenant.resetAll();
    EXPECT_EQ(changed.count(), 0);
    for (const QString& key : {kNothingToSell, kNoWeakening, kNoRetention}) {
        covenant.toggle(key);
        EXPECT_FALSE(covenant.allFlipped());
    }
    EXPECT_EQ(covenant.flippedCount(), 3);
    // Three are flipped here, so this call turns the last one and keeps the others. The second
    // call finds all four flipped and clears them.
    covenant.flipAll();
    EXPECT_TRUE(covenant.allFlipped());
    covenant.flipAll();
    EXPECT_EQ(covenant.flippedCount(), 0);
    // Three toggles and two calls of flipAll() make five. Each flipAll() signals once, whether it
    // moved one card (three to four) or four cards (four to none).
    EXPECT_EQ(changed.count(), 5);
    // The cards follow, each with its flag, in the order of the promises.
    covenant.toggle(kNoRetention);
    // The rows are read after the toggle, so they show that the card model was refreshed along
    // with the state.
    const QList<CovenantCard> cards = covenant.cards()->rows<CovenantCard>();
    ASSERT_EQ(cards.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cards.at(i).key, covenantPromiseKeys().at(i));
        // Index 2 is no-retention, the one card toggled since flipAll() cleared the rest.
        EXPECT_EQ(cards.at(i).flipped, i == 2);
    }
    EXPECT_FALSE(CovenantController::cardsInGrid(699));
    // A fractional width just under the limit must not be rounded up to 700 and so switch to the
    // grid too early.
    EXPECT_FALSE(CovenantController::cardsInGrid(699.5));
    EXPECT_TRUE(CovenantController::cardsInGrid(700));
}

TEST(CovenantTexts, EachPromiseHasItsSixTextsInEveryMessageSetAndOthersReadAsTheRightToLeave)
{
    const AppLocalizations& en = lookupAppLocalizations(QStringLiteral("en"));
    const CovenantCopy noRetention = covenantCopy(en, kNoRetention);
    EXPECT_EQ(noRetention.frontTitle, QStringLiteral("We cannot retain anything you did not consent to."));
    EXPECT_EQ(noRetention.backTitle, QStringLiteral("Signed burn certificate"));
    EXPECT_EQ(noRetention.backText, QStringLiteral("AES-256-GCM ciphertext zeroized in place  \u00b7  ECDSA P-384 burn "
                                                   "certificate over SHA-512 commitment."));
    EXPECT_EQ(noRetention.chapterName, QStringLiteral("The Secret Garden"));
    EXPECT_EQ(noRetention.accessibleLabel, QStringLiteral("Flip the no-retention promise card"));
    // The link text is built from the promise itself, with its section number and chapter name,
    // whereas covenantCopy() is looked up by key.
    EXPECT_EQ(covenantLinkText(en, covenantPromises().at(2)),
              QStringLiteral("Open Section 07  \u00b7  The Secret Garden \u2192"));
    EXPECT_EQ(covenantCopy(en, kNothingToSell).accessibleLabel, QStringLiteral("Flip the data-sale promise card"));

    for (const char* language : {"en", "fr", "es", "ar"}) {
        SCOPED_TRACE(language);
        const AppLocalizations& messages = lookupAppLocalizations(QString::fromLatin1(language));
        // The set starts afresh for each language, so two languages may share a text. Within one
        // language the five texts of four promises must be twenty different strings.
        QSet<QString> seen;
        for (const CovenantPromise& promise : covenantPromises()) {
            const CovenantCopy copy = covenantCopy(messages, promise.key);
            for (const QString& text : {copy.frontTitle, copy.frontText, copy.backTitle, copy.backText,
                                        copy.accessibleLabel}) {
                // A missing message would read as its key.
                EXPECT_FALSE(text.isEmpty() || text.startsWith(u"securityEducation")) << text.toStdString();
                // A repeated text would mean that one promise had been given the message of
                // another, which the check for missing messages can't notice.
                EXPECT_FALSE(seen.contains(text)) << text.toStdString();
                seen.insert(text);
            }
            // The Arabic arrow points left, the others right.
            const QString link = covenantLinkText(messages, promise);
            EXPECT_TRUE(link.contains(promise.numberText)) << link.toStdString();
            EXPECT_TRUE(link.endsWith(QLatin1String(language) == u"ar" ? u"\u2190" : u"\u2192")) << link.toStdString();
        }
        // Keys are matched exactly: a change of case or underscores in place of hyphens isn't
        // recognised, and the lookup falls back to the last promise instead of failing.
        for (const char* other : {"", "Right-To-Leave", "nothing_to_sell", "x"}) {
            const CovenantCopy copy = covenantCopy(messages, QString::fromLatin1(other));
            const CovenantCopy leave = covenantCopy(messages, kRightToLeave);
            EXPECT_EQ(copy.frontTitle, leave.frontTitle) << other;
            EXPECT_EQ(copy.accessibleLabel, leave.accessibleLabel) << other;
        }
    }
}

TEST(CovenantTexts, TheIconsAreGlyphsAndTheClosingParagraphIsEscaped)
{
    // The fonts go in before the icons are measured, since the number of glyphs depends on the
    // font that shapes the icon's name.
    installDesignFonts();
    for (const CovenantPromise& promise : covenantPromises())
        EXPECT_EQ(test::iconGlyphs(promise.icon), 1) << promise.icon.toStdString();
    EXPECT_EQ(covenantPromises().at(2).slug, QStringLiteral("secret-garden"));

    MessageSet set(lookupAppLocalizations(QStringLiteral("en")), nullptr);
    // Two different colours show which part gets which: the first goes to the opening claim, the
    // second to the part after it. Both are written into the markup with their alpha, so
    // 0xFF112233 becomes #ff112233.
    const QString closing = CovenantController::closingText(&set, QColor(0xFF112233), QColor(0xFFAABBCC));
    EXPECT_TRUE(closing.startsWith(QStringLiteral("<font color=\"#ff112233\">Every claim on this page")))
        << closing.toStdString();
    // The apostrophe may come out as an entity or as itself. Either form is accepted, because both
    // read the same once the rich text is drawn.
    EXPECT_TRUE(closing.contains(QStringLiteral("</font> <font color=\"#ffaabbcc\">The covenant isn&#x27;t a promise")) ||
                closing.contains(QStringLiteral("</font> <font color=\"#ffaabbcc\">The covenant isn't a promise")))
        << closing.toStdString();
    // Without a message set the result is empty rather than a crash. QString treats null and empty
    // as equal, so this doesn't tell the two apart.
    EXPECT_EQ(CovenantController::closingText(nullptr, QColor(), QColor()), QString());
}

namespace {

// Chapter 12 in the root view, in a language and a theme, at a size.
struct CovenantPage : test::KeyboardPage {
    explicit CovenantPage(QSize size = {1280, 900}, const QString& locale = QStringLiteral("en"), bool dark = true)
        : KeyboardPage({}, locale, dark, size, QStringLiteral("/security/covenant"))
    {
        // The proof is waited for before it is looked up, otherwise the lookup could run before
        // the page has shown it and the spy would never be made.
        EXPECT_TRUE(probe.waitShown(QStringLiteral("covenantProof")));
        proofItem = visible(QStringLiteral("covenantProof"));
        if (proofItem)
            reports = std::make_unique<QSignalSpy>(proofItem.data(), SIGNAL(complete()));
    }
    QQuickItem* card(const QString& key) const { return visible(QStringLiteral("covenantCard-") + key); }
    // A card that isn't visible reads as not flipped, so an expected false alone doesn't prove
    // that the card is there.
    bool flipped(const QString& key) const { return card(key) && card(key)->property("flipped").toBool(); }
    QList<bool> all() const
    {
        QList<bool> out;
        for (const QString& key : covenantPromiseKeys())
            out.append(flipped(key));
        return out;
    }
    void turn(const QString& key) { press(card(key)); }
    QString flipAllLabel() const { return text(QStringLiteral("covenantFlipAll"), QStringLiteral("covenantFlipAllLabel")); }
    bool bannerDone() const { return visible(QStringLiteral("covenantBanner"))->property("done").toBool(); }
    SecurityProgress& progress() { return t.scope->feature<SecurityEducationScope>().progress(); }

    // A QPointer turns null by itself when the item is destroyed, which is how the test of the
    // link pill sees that the proof has left the page.
    QPointer<QQuickItem> proofItem;
    // The spy is attached by signature, as the proof is known here as a plain QQuickItem. Its
    // count can still be read after the proof is gone.
    std::unique_ptr<QSignalSpy> reports;
};

} // namespace

TEST(CovenantPage, FlippingOneByOneAndAllAtOnce)
{
    CovenantPage p;
    ASSERT_TRUE(p.proofItem);
    EXPECT_EQ(p.flipAllLabel(), QStringLiteral("REVEAL ALL"));
    EXPECT_FALSE(p.bannerDone());

    // Reset with four fronts: nothing changes, nothing is reported.
    p.press(QStringLiteral("covenantReset"));
    EXPECT_EQ(p.all(), (QList<bool>{false, false, false, false}));

    p.turn(kNothingToSell);
    EXPECT_TRUE(p.flipped(kNothingToSell));
    // The two faces are looked up among the visible items, so exactly one of them may be found:
    // the back after a flip, and no front left showing behind it.
    EXPECT_NE(p.in(QStringLiteral("covenantCard-") + kNothingToSell, QStringLiteral("covenantCardBack")), nullptr);
    EXPECT_EQ(p.in(QStringLiteral("covenantCard-") + kNothingToSell, QStringLiteral("covenantCardFront")), nullptr);
    p.turn(kNoWeakening);
    p.turn(kNoRetention);
    EXPECT_EQ(p.all(), (QList<bool>{true, true, true, false}));
    // The label follows the same rule as the flip itself. With three of four turned the button
    // would still reveal, so it must not say HIDE yet.
    EXPECT_EQ(p.flipAllLabel(), QStringLiteral("REVEAL ALL"));
    EXPECT_FALSE(p.bannerDone());

    p.press(QStringLiteral("covenantFlipAll"));
    EXPECT_EQ(p.all(), (QList<bool>{true, true, true, true}));
    EXPECT_EQ(p.flipAllLabel(), QStringLiteral("HIDE ALL"));
    EXPECT_EQ(p.visible(QStringLiteral("covenantFlipAllIcon"))->property("name").toString(), QStringLiteral("visibility_off"));
    EXPECT_TRUE(p.bannerDone());
    p.press(QStringLiteral("covenantFlipAll"));
    EXPECT_EQ(p.all(), (QList<bool>{false, false, false, false}));
    EXPECT_EQ(p.flipAllLabel(), QStringLiteral("REVEAL ALL"));
    EXPECT_FALSE(p.bannerDone());
}

TEST(CovenantPage, TheFourthFlipReportsOnceAndTheProgressKeepsIt)
{
    // Declared outside the block so that the saved text can be checked after the page and its
    // scope are gone.
    QString stored;
    {
        CovenantPage p;
        for (const QString& key : {kNothingToSell, kNoWeakening, kNoRetention})
            p.turn(key);
        // The page is left to settle before the count is read, so a report sent too early, after
        // the third flip, would have had time to arrive.
        EXPECT_TRUE(p.probe.idle());
        EXPECT_EQ(p.reports->count(), 0);
        p.turn(kRightToLeave);
        EXPECT_TRUE(p.bannerDone());
        // The report may come after the press has returned, so it is waited for rather than read
        // at once.
        EXPECT_TRUE(test::waitUntil([&] { return p.reports->count() == 1; }));
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterReward")));
        EXPECT_EQ(p.progress().completed(), QStringList{QStringLiteral("covenant")});

        // Turned back and flipped again, hidden, reset, revealed: nothing more.
        p.turn(kNoWeakening);
        // The banner follows the cards and goes back when one is turned, while the recorded
        // completion stays. The two must not be driven by one value.
        EXPECT_FALSE(p.bannerDone());
        p.turn(kNoWeakening);
        EXPECT_TRUE(p.bannerDone());
        p.press(QStringLiteral("covenantFlipAll"));
        p.press(QStringLiteral("covenantReset"));
        // This is the third time that all four are flipped: after the fourth card, after
        // no-weakening was turned back and again, and now from none. A proof that reported on each
        // arrival at four would count three.
        p.press(QStringLiteral("covenantFlipAll"));
        EXPECT_TRUE(p.probe.idle());
        // Queued events are drained between two waits, so a late second report would be counted
        // before the check below.
        test::drainEvents();
        EXPECT_TRUE(p.probe.idle());
        EXPECT_EQ(p.reports->count(), 1);
        EXPECT_EQ(p.progress().completed(), QStringList{QStringLiteral("covenant")});
        EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/en/security/covenant"));
        // The value is read through reopened preferences, so it shows what was written out and not
        // what the page holds in memory. A missing key gives an empty string, and the check after
        // the block then fails with a clear message.
        stored = p.t.reopen()->getString(securityProgressKey).value_or(QString());
    }
    // As the next run reads it.
    EXPECT_TRUE(stored.contains(QStringLiteral("\"covenant\""))) << stored.toStdString();
}

TEST(CovenantPage, TheCardsStandInTwoRowsOfTwoFrom700Wide)
{
    // The two widths lie on either side of the limit, so a limit moved by one pixel fails in one
    // of them.
    for (int width : {699, 700}) {
        SCOPED_TRACE(width);
        CovenantPage p({width, 900});
        QList<QQuickItem*> cards;
        for (const QString& key : covenantPromiseKeys())
            cards.append(p.card(key));
        // The lambdas and comparisons below use the cards without checking them, so the test stops
        // here if one wasn't found.
        ASSERT_FALSE(cards.contains(nullptr));
        // Positions are taken in the scene because cards in different rows may have different
        // parents, whose own coordinates can't be compared.
        const auto top = [](QQuickItem* item) { return item->mapToScene({0, 0}).y(); };
        if (width >= 700) {
            EXPECT_DOUBLE_EQ(top(cards[0]), top(cards[1]));
            EXPECT_DOUBLE_EQ(top(cards[2]), top(cards[3]));
            EXPECT_GT(top(cards[2]), top(cards[0]));
            EXPECT_NEAR(cards[0]->width(), cards[1]->width(), 1);
            // The gap is the second card's left edge minus the first card's right edge. A card at
            // 20 with a width of 300 ends at 320, so its neighbour should start near 332.
            EXPECT_NEAR(cards[1]->mapToScene({0, 0}).x() - (cards[0]->mapToScene({0, 0}).x() + cards[0]->width()), 12, 1);
            // A taller neighbour leaves the shorter card at the top.
            p.turn(kNothingToSell);
            EXPECT_DOUBLE_EQ(top(cards[0]), top(cards[1]));
        } else {
            // In one column each card starts 12 below the bottom of the one before it, measured
            // with its real height, as the cards needn't be equally tall.
            for (int i = 1; i < 4; ++i)
                EXPECT_NEAR(top(cards[i]) - (top(cards[i - 1]) + cards[i - 1]->height()), 12, 0.5) << i;
        }
        for (QQuickItem* card : cards)
            EXPECT_GE(card->height(), 200);
    }
}

TEST(CovenantPage, EachCardIsAnAccessibleToggleAndThePillLeadsToItsChapterInPlace)
{
    CovenantPage p;
    for (const QString& key : covenantPromiseKeys()) {
        // Assistive tools see the card through this interface, so the test asks it for role, state
        // and name instead of reading the item's own properties.
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(p.card(key));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->role(), QAccessible::Button);
        EXPECT_TRUE(card->state().checkable);
        EXPECT_FALSE(card->state().checked);
        EXPECT_EQ(card->text(QAccessible::Name), covenantCopy(lookupAppLocalizations(QStringLiteral("en")), key).accessibleLabel);
    }
    p.turn(kNoRetention);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(p.card(kNoRetention))->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(p.card(kNoWeakening))->state().checked);

    // Kept to compare the pointer after the link is followed. The same item means that the screen
    // changed its chapter in place and wasn't built anew.
    QQuickItem* screen = p.visible(QStringLiteral("securityChapterScreen"));
    // The pill shows the link text in capitals, while covenantLinkText() returns it in mixed case.
    EXPECT_EQ(p.text(QStringLiteral("covenantCard-") + kNoRetention, QStringLiteral("covenantCardLinkText")),
              QStringLiteral("OPEN SECTION 07  \u00b7  THE SECRET GARDEN \u2192"));
    p.probe.click(p.visible(QStringLiteral("covenantCardLink-") + kNoRetention));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.t.scope->router().location() == u"/en/security/secret-garden"; }))
        << p.t.scope->router().location().toStdString();
    EXPECT_TRUE(p.probe.waitFor([&] { return p.proofItem.isNull(); }));
    EXPECT_EQ(p.visible(QStringLiteral("securityChapterScreen")), screen);
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterStaticPanel")));
    // Leaving by the link with one card turned must not count as completing the proof.
    EXPECT_EQ(p.reports->count(), 0);
}

namespace {

// Where the proof's taps lead, without going there.
class RecordingTarget final : public NavigationTarget {
public:
    // Only the path is kept and the mode is dropped, so tests can check where a tap leads but not
    // how it was to be opened.
    void open(const QString& path, OpenMode) override { opened.append(path); }
    bool back() override { return false; }
    bool canGoBack() const override { return false; }
    // Location and language are fixed, so opening a path changes nothing that the proof could
    // react to, and several ways out can be tried in one window.
    QString location() const override { return QStringLiteral("/en/security/covenant"); }
    QString language() const override { return QStringLiteral("en"); }
    bool switchLanguage(const QString&) override { return false; }
    void signOut() override {}

    QStringList opened;
};

// The covenant proof alone in a window whose engine asks a registry of the
// test's: the application's objects, with a navigator over the recording target.
const QByteArray kProofHost = R"QML(
import QtQuick
import Testavia.Features.SecurityEducation
Window {
    id: win
    width: 1280; height: 1600; visible: true
    property bool shown: false
    Loader {
        width: win.width
        active: win.shown
        sourceComponent: Component { CovenantProof { width: win.width } }
    }
}
)QML";

// Theme, motion and texts are the application's own objects, lent by reference from the test
// scope. The navigator alone is replaced, which keeps the real router out of the taps.
struct RecordedProof {
    RecordedProof()
    {
        registry.provide<ThemeModeController>(
            [this]() -> ThemeModeController& { return t.scope->registry().get<ThemeModeController>(); });
        registry.provide<MotionSetting>([this]() -> MotionSetting& { return t.scope->registry().get<MotionSetting>(); });
        registry.provide<L10n>([this]() -> L10n& { return t.scope->registry().get<L10n>(); });
        registry.provide<Navigator>([this]() -> Navigator& { return navigator; });
        registry.attachTo(probe.engine());
        // The Loader stays inactive until this is set. The proof is thus created after the
        // registry is attached to the engine, and finds the recording navigator from the start.
        probe.window()->setProperty("shown", true);
        EXPECT_TRUE(probe.waitShown(QStringLiteral("covenantProof")));
    }
    QQuickItem* visible(const QString& name) const { return test::visibleByName(probe.window()->contentItem(), name); }
    void press(const QString& name)
    {
        QQuickItem* item = visible(name);
        // A failed ASSERT leaves this helper alone and the calling test goes on, so later failures
        // may follow from this one.
        ASSERT_NE(item, nullptr) << name.toStdString();
        // The item gets the focus as if by Tab and is then pressed with Return, so each press also
        // shows that the control works without a pointer.
        item->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(probe.idle());
        QTest::keyClick(probe.window(), Qt::Key_Return);
        EXPECT_TRUE(probe.idle());
    }
    QList<bool> all() const
    {
        QList<bool> out;
        for (const QString& key : covenantPromiseKeys())
            out.append(visible(QStringLiteral("covenantCard-") + key)->property("flipped").toBool());
        return out;
    }

    // The order of the members matters. The navigator refers to the target, and the probe needs
    // the scope. Members are destroyed in reverse, so the probe's window and engine go first,
    // while the registry, navigator and scope they use still exist.
    test::TestScope t;
    RecordingTarget target;
    Navigator navigator{target};
    ScopeRegistry registry;
    test::QuickProbe probe{*t.scope, kProofHost, {1280, 1600}};
};

} // namespace

TEST(CovenantPage, ThePillAndBothButtonsLeadWhereTheySayAndTurnNoCard)
{
    RecordedProof r;
    r.press(QStringLiteral("covenantCard-") + kNoRetention);
    r.press(QStringLiteral("covenantCard-") + kNoWeakening);
    // Two turned and two unturned cards are kept for comparison, so a stray turn would show in
    // either direction.
    const QList<bool> before = r.all();
    EXPECT_EQ(before, (QList<bool>{false, true, true, false}));

    // By the keyboard and by a tap on the pill.
    r.press(QStringLiteral("covenantCardLink-") + kNoRetention);
    // The pill lies inside the card, so a tap that also reached the card would turn it back. The
    // comparison at the end would catch that.
    r.probe.click(r.visible(QStringLiteral("covenantCardLink-") + kNoWeakening));
    r.press(QStringLiteral("covenantBeginUsing"));
    r.press(QStringLiteral("covenantWalkAgain"));
    EXPECT_TRUE(r.probe.idle());
    // The paths appear in the order of the presses and without a language prefix, as they are
    // recorded before any router has dealt with them.
    EXPECT_EQ(r.target.opened, (QStringList{QStringLiteral("/security/secret-garden"),
                                            QStringLiteral("/security/recovery-phrase"), QStringLiteral("/onboarding"),
                                            QStringLiteral("/security")}));
    EXPECT_EQ(r.all(), before);
}

// Pictures of chapter 12 with two and four cards turned, wide and narrow,
// dark and light, English and Arabic, in build/shots/proofs/.
TEST(ProofCovenantPictures, TwoAndFourCardsTurned)
{
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    // mkpath() creates missing parent folders and also succeeds when the folder is there already,
    // so repeated runs need no clean-up.
    QDir().mkpath(dir);
    for (const char* locale : {"en", "ar"}) {
        for (bool dark : {true, false}) {
            for (int width : {1280, 699}) {
                // A new page for each combination starts with four fronts. Two languages, two
                // themes and two widths make eight pages and, with two pictures each, sixteen
                // files.
                CovenantPage p({width, 900}, QLatin1String(locale), dark);
                // The first call fills %1 to %3 together and the second puts the width in %4, the
                // lowest place left. %5 waits for the save, giving for example
                // covenant_en_dark_1280_two.png.
                const QString name = QStringLiteral("%1/covenant_%2_%3_%4_%5.png")
                                         .arg(dir, QLatin1String(locale), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(width);
                p.turn(kNothingToSell);
                p.turn(kNoRetention);
                p.probe.reveal(p.card(kNothingToSell));
                // Only the saving is checked. The pictures aren't compared with anything and are
                // meant to be looked at.
                EXPECT_TRUE(p.probe.grab().save(name.arg(QStringLiteral("two"))));
                // Two cards are turned at this point, so the button reveals the other two and the
                // second picture has all four backs.
                p.press(QStringLiteral("covenantFlipAll"));
                p.probe.reveal(p.card(kNoRetention));
                EXPECT_TRUE(p.probe.grab().save(name.arg(QStringLiteral("four"))));
            }
        }
    }
}
