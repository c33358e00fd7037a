/*
 * Drives the Testavia.Design controls in a real Qt Quick window and checks what a user or a screen
 * reader gets from them: values, colours, sizes, focus and clicks. A test makes a TestScope first
 * and then a QuickProbe on that scope, so the probe is destroyed before the scope it refers to.
 * Most tests hand their own QML to the probe through window(), find items by objectName and read
 * their properties; the last one goes to the app's gallery route instead. Results that arrive
 * through animation, popups or coroutines are waited for with waitFor() or idle() before they are
 * compared.
 */
#include "app/router/router.h"
#include "design/confirm_dialog.h"
#include "design/design_rules.h"
#include "design/tav_palette.h"
#include "prefs/preferences.h"
#include "support/accessible_texts.h"
#include "support/contrast.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <optional>

#include <QDir>
#include <cmath>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::contrast;

namespace {

// The body lands directly inside the ApplicationWindow, so a property declared there belongs to
// the root object. Tests read it back through probe.window()->property(), as with "picked", "taps"
// and "presses".
QByteArray window(const QByteArray& body)
{
    return "import QtQuick\nimport QtQuick.Controls\nimport Testavia.Design\nimport Testavia.Prefs\n"
           "ApplicationWindow { width: 640; height: 480; visible: true\n" +
           body + "\n}\n";
}

// Starts the dialog and keeps its answer once it has one.
struct PendingConfirm {
    // Empty means the dialog is still open. That keeps "no answer yet" apart from an answer of
    // false.
    std::optional<bool> answer;
    // Holds the coroutine that writes the answer.
    QCoro::Task<void> task;
};

// The result is held on the heap because the coroutine keeps a raw pointer to it: returning the
// unique_ptr moves the pointer but leaves the object at its address. A caller has to keep it until
// the answer is in, since the coroutine writes there when the dialog ends.
std::unique_ptr<PendingConfirm> openConfirm(QQuickItem* context, bool destructive)
{
    auto pending = std::make_unique<PendingConfirm>();
    // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
    // into the coroutine frame, while captures would live in the temporary lambda object, which is
    // gone by the time the coroutine resumes after co_await.
    pending->task = [](QQuickItem* ctx, bool destructive, PendingConfirm* p) -> QCoro::Task<void> {
        p->answer = co_await showTavConfirmDialog(ctx, QStringLiteral("Delete entry?"),
                                                  QStringLiteral("This cannot be undone."),
                                                  QStringLiteral("Delete"), destructive);
    }(context, destructive, pending.get());
    return pending;
}

} // namespace

// Covers three kinds of entry: one with a value, one whose value is the empty string, and one
// whose value is null. The control's own value, "ghost", matches none of them.
TEST(TavSelect, ShowsTheFirstItemForAnUnknownValueWithoutReportingIt)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(
        property var picked: []
        TavSelect { objectName: "select"; width: 300; label: "Role *"
            value: "ghost"
            items: [{value: "", label: "Select role…"}, {value: "admin", label: "Admin"}, {value: null, label: "Nobody"}]
            onChosen: v => picked.push(v) }
        TavSelect { objectName: "emptySelect"; y: 120; width: 300; label: "Empty"; value: "x"; items: [] }
    )"));
    // With no match the select falls back to entry 0 for display.
    EXPECT_EQ(probe.property(QStringLiteral("select"), "displayedIndex").toInt(), 0);
    EXPECT_EQ(probe.text(QStringLiteral("tavSelectText")), QStringLiteral("Select role…"));
    // An empty list has no entry to fall back on, so the index is -1 and the label is empty.
    EXPECT_EQ(probe.property(QStringLiteral("emptySelect"), "displayedIndex").toInt(), -1);
    EXPECT_EQ(probe.property(QStringLiteral("emptySelect"), "displayedLabel").toString(), QString());
    QObject* root = probe.window();
    // The fallback is for show: building the control must not call onChosen, or opening a form
    // would change its data.
    EXPECT_TRUE(root->property("picked").toList().isEmpty());

    // Choosing entries: a value (the empty one too) is reported, an absent one is not.
    QObject* combo = probe.require(QStringLiteral("tavSelectCombo"));
    // Invoking the combo's signal stands in for a user's choice without opening the list. Index 1
    // reports "admin", index 2 has a null value and reports nothing, and index 0 reports the empty
    // string, which leaves two results from three choices.
    for (int index : {1, 2, 0})
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index));
    const QVariantList picked = root->property("picked").toList();
    // Stops the test here if the count is off, because the next lines index into the list.
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0].toString(), QStringLiteral("admin"));
    EXPECT_EQ(picked[1].toString(), QString());
    // The shown entry still follows `value`, which the caller did not change.
    EXPECT_EQ(probe.property(QStringLiteral("select"), "displayedIndex").toInt(), 0);
}

namespace {

// `top` laid over the opaque `under`.
QColor over(const QColor& top, const QColor& under)
{
    // Ordinary source-over blending for one channel at a time. With alpha 0.25, a top channel of
    // 1.0 over 0.2 gives 1.0 * 0.25 + 0.2 * 0.75 = 0.4. The result is opaque, as fromRgbF defaults
    // to full alpha, so it can go straight into contrast().
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

} // namespace

// Runs four times, for two themes by two directions, with a new scope and window each time. The
// string "what" names the combination in failure messages.
TEST(TavSelect, TheOpenListReadsInEitherThemeAndDirectionAndShowsTheKeyboardsEntry)
{
    for (const char* theme : {"dark", "light"}) {
        for (const bool rtl : {false, true}) {
            const std::string what = std::string(theme) + (rtl ? " rtl" : " ltr");
            // The theme is given as a stored preference and reduced motion as a scope option, so
            // both are in place before the window is built.
            TestScope t({{PrefKeys::themeMode, QString::fromLatin1(theme)}}, [](AppScopeOptions& o) { o.reduceMotion = true; });
            // Mirroring is set on the window and inherited by its children, so the select is laid
            // out from the right without any setting of its own.
            QuickProbe probe(*t.scope, window(QByteArray("LayoutMirroring.enabled: ") + (rtl ? "true" : "false") + R"(
                LayoutMirroring.childrenInherit: true
                color: TavTheme.palette.background
                TavSelect { objectName: "select"; x: 40; y: 20; width: 300; label: "Role"; value: "owner"
                    items: [{value: "owner", label: "Owner"}, {value: "heir", label: "Heir"}, {value: "witness", label: "Witness"}] }
            )"));
            // The expected colours come from the C++ palette, so the check also ties the QML theme
            // to it.
            const TavPalette& palette = std::string(theme) == "dark" ? darkPalette() : lightPalette();
            QQuickItem* combo = probe.require(QStringLiteral("tavSelectCombo"));
            combo->forceActiveFocus(Qt::TabFocusReason);
            // The list is opened by key, not by mouse, so that no pointer position can influence
            // which entry is highlighted.
            QTest::keyClick(probe.window(), Qt::Key_Space);
            ASSERT_TRUE(probe.waitFor([&] { return probe.selectList(combo) != nullptr; })) << what;
            // The list opens on the current value, "owner" at index 0, so one press of Down must
            // highlight index 1.
            QTest::keyClick(probe.window(), Qt::Key_Down);
            EXPECT_TRUE(probe.idle());
            EXPECT_EQ(combo->property("highlightedIndex").toInt(), 1) << what;

            const QColor fill = probe.property(QStringLiteral("tavSelectListBackground"), "color").value<QColor>();
            EXPECT_EQ(fill, palette.surfaceRaised) << what;
            QQuickItem* list = probe.selectList(combo);
            QList<QQuickItem*> entries;
            for (int i = 0; i < 3; ++i) {
                QQuickItem* entry = nullptr;
                // A ListView returns null from itemAtIndex for an entry it has not created, hence
                // the assertion before the entry is used.
                QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
                ASSERT_TRUE(entry) << what;
                entries.append(entry);
            }
            for (int i = 0; i < 3; ++i) {
                auto* text = tav::test::visibleByName(entries[i], QStringLiteral("tavSelectEntryText"));
                auto* back = tav::test::visibleByName(entries[i], QStringLiteral("tavSelectEntryBackground"));
                ASSERT_TRUE(text && back) << what;
                const QColor ink = text->property("color").value<QColor>();
                // An entry's background may be translucent, so its text is judged against that
                // colour blended over the list's fill. The limit of 4.5 is the WCAG AA contrast
                // ratio for normal text.
                const QColor under = over(back->property("color").value<QColor>(), fill);
                EXPECT_GE(contrast(ink, under), 4.5) << what << " entry " << i;
                // The entry starts at the list's start edge.
                const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
                // Measures the gap from the edge where reading begins: the right edge in rtl, the
                // left edge in ltr. For a list spanning 40 to 340, text ending at 328 in rtl gives
                // 340 - 328 = 12, which is under 24.
                const qreal start = rtl ? list->mapToScene(QPointF(list->width(), 0)).x() - box.right()
                                        : box.left() - list->mapToScene(QPointF(0, 0)).x();
                EXPECT_LT(start, 24) << what << " entry " << i;
                // The effective alignment is the one after mirroring; the plain
                // horizontalAlignment property does not change when the layout is mirrored.
                EXPECT_EQ(text->property("effectiveHorizontalAlignment").toInt(), rtl ? Qt::AlignRight : Qt::AlignLeft) << what;
            }
            // The keyboard's entry stands out from the others on screen.
            const QImage shot = probe.grab();
            // Samples the background at mid-height near the end opposite the text, so that no
            // glyph is hit: in an entry 300 wide that is x = 270 in ltr and x = 30 in rtl. Scene
            // coordinates are device independent while the image is in physical pixels, so the
            // point is scaled by the pixel ratio.
            const auto pixelIn = [&](QQuickItem* entry) {
                const QPointF p = entry->mapToScene(QPointF(entry->width() * (rtl ? 0.1 : 0.9), entry->height() / 2));
                return shot.pixelColor((p * shot.devicePixelRatio()).toPoint());
            };
            // Entry 1 has the highlight, entry 0 is the current value and entry 2 is neither.
            // Entries 0 and 2 must look alike, so the current value cannot be mistaken for the
            // keyboard's position.
            EXPECT_NE(pixelIn(entries[1]), pixelIn(entries[2])) << what;
            EXPECT_EQ(pixelIn(entries[0]), pixelIn(entries[2])) << what;
            EXPECT_GE(contrast(pixelIn(entries[1]), pixelIn(entries[2])), 1.15) << what;
#ifdef TAV_SHOTS_DIR
            // The directory has to exist first, since QImage::save does not create it. The file
            // name carries theme and direction, so the four pictures do not overwrite one another.
            QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
            shot.save(QStringLiteral(TAV_SHOTS_DIR "/select-list-%1-%2.png").arg(QString::fromLatin1(theme), rtl ? "rtl" : "ltr"));
#endif
        }
    }
}

// One window serves all four cases, so each dialog has to be gone before the next one opens.
TEST(TavConfirmDialog, EveryDismissalButConfirmAnswersFalse)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(Item { objectName: "anchor"; anchors.fill: parent })"));
    QQuickItem* anchor = probe.require(QStringLiteral("anchor"));
    QQuickWindow* win = probe.window();

    // The lambdas run later, once that case's dialog is open; building the table clicks nothing.
    // The outside case clicks at (5, 5), close to the window's corner.
    const struct {
        const char* how;
        std::function<void()> dismiss;
        bool expected;
    } cases[] = {
        {"confirm", [&] { probe.click(QStringLiteral("tavConfirmAccept")); }, true},
        {"cancel", [&] { probe.click(QStringLiteral("tavConfirmCancel")); }, false},
        {"escape", [&] { QTest::keyClick(win, Qt::Key_Escape); }, false},
        {"outside", [&] { QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }, false},
    };
    for (const auto& c : cases) {
        auto pending = openConfirm(anchor, false);
        // The button must exist, be visible and belong to a window before it can receive a click.
        ASSERT_TRUE(probe.waitFor([&] {
            QQuickItem* accept = probe.byName(QStringLiteral("tavConfirmAccept"));
            return accept && accept->isVisible() && accept->window();
        })) << c.how;
        // A popup's content is already visible while its opening transition runs, so visibility
        // alone does not show that the dialog is ready for input. This second wait covers the
        // transition.
        ASSERT_TRUE(probe.waitFor([&] { return probe.popupOpened(probe.byName(QStringLiteral("tavConfirmAccept"))); }))
            << c.how << ": the opening transition did not finish";
        c.dismiss();
        // The coroutine resumes through the event loop, so the answer may come some time after the
        // dismissal.
        ASSERT_TRUE(probe.waitFor([&] { return pending->answer.has_value(); })) << c.how;
        EXPECT_EQ(*pending->answer, c.expected) << c.how;
        // Waits for the old button to go, because the next round looks it up by the same name and
        // could otherwise find this one. The result is not checked here.
        probe.waitFor([&] { return probe.byName(QStringLiteral("tavConfirmAccept")) == nullptr; }, 1000);
    }
}

TEST(TavConfirmDialog, ConfirmLabelIsDangerOnlyWhenDestructive)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(Item { objectName: "anchor"; anchors.fill: parent })"));
    QQuickItem* anchor = probe.require(QStringLiteral("anchor"));
    for (const bool destructive : {true, false}) {
        auto pending = openConfirm(anchor, destructive);
        ASSERT_TRUE(probe.waitFor([&] { return probe.byName(QStringLiteral("tavConfirmAccept")) != nullptr; }));
        const QColor colour = probe.property(QStringLiteral("tavConfirmAccept"), "labelColor").value<QColor>();
        // Both values are opaque ARGB: alpha FF followed by red, green and blue. The first is also
        // the border colour that FormControls expects for an input with an error.
        EXPECT_EQ(colour.rgba(), destructive ? 0xFFF06050u : 0xFFD4B878u) << destructive;
        EXPECT_EQ(probe.text(QStringLiteral("tavConfirmCancel")), QStringLiteral("Cancel"));
        // Dismissing the dialog lets the coroutine finish while the object it writes to is still
        // alive.
        probe.click(QStringLiteral("tavConfirmCancel"));
        ASSERT_TRUE(probe.waitFor([&] { return pending->answer.has_value(); }));
        probe.waitFor([&] { return probe.byName(QStringLiteral("tavConfirmAccept")) == nullptr; }, 1000);
    }
}

TEST(StrengthMeter, FillsSegmentsByScore)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(StrengthMeter { objectName: "meter"; width: 300; passphrase: "short" })"));
    // fromRgba keeps the alpha byte, 0x2E or 46 of 255, where the plain QColor(QRgb) constructor
    // would make the colour opaque and the comparison would fail.
    const QColor border = QColor::fromRgba(0x2EB4A078);
    auto segment = [&](int i) {
        return probe.property(QStringLiteral("strengthSegment%1").arg(i), "color").value<QColor>().rgba();
    };
    // A weak passphrase lights the first segment alone; the other three keep the border colour.
    EXPECT_EQ(segment(0), 0xFFF43F5Eu);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(segment(i), border.rgba());
    EXPECT_EQ(probe.text(QStringLiteral("strengthLabel")), QStringLiteral("Too short"));

    // Twelve characters with letters, a digit and a symbol light all four segments in one colour.
    // Setting the property on the live meter also checks that it repaints on change.
    probe.require(QStringLiteral("meter"))->setProperty("passphrase", QStringLiteral("abcdefghij1!"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(segment(i), 0xFF34D399u);
    EXPECT_EQ(probe.text(QStringLiteral("strengthLabel")), QStringLiteral("Strong"));
}

TEST(PremiumCard, LiftsOnlyWithAnActionAndNeverUnderReducedMotion)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(
        property int taps: 0
        Column { spacing: 40; x: 40; y: 40
            PremiumCard { objectName: "still"; width: 200; Text { text: "still" } }
            PremiumCard { objectName: "active"; width: 200; clickable: true; onClicked: taps++; Text { text: "active" } }
        }
    )"));
    QQuickWindow* win = probe.window();
    // Moves the pointer to the card's centre in scene coordinates, which are the window's own,
    // then lets the window settle.
    auto hover = [&](const QString& name) {
        QQuickItem* card = probe.require(name);
        const QPoint centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        QTest::mouseMove(win, centre);
        EXPECT_TRUE(probe.idle());
    };
    hover(QStringLiteral("still"));
    EXPECT_FALSE(probe.property(QStringLiteral("still"), "lifted").toBool());
    EXPECT_EQ(probe.property(QStringLiteral("still"), "liftProgress").toReal(), 0.0);

    hover(QStringLiteral("active"));
    EXPECT_TRUE(probe.property(QStringLiteral("active"), "lifted").toBool());
    // liftProgress is animated, so it is waited for, whereas "lifted" flips at once.
    EXPECT_TRUE(probe.waitFor([&] { return probe.property(QStringLiteral("active"), "liftProgress").toReal() == 1.0; }));

    // The theme is a QML singleton, one object per engine, so a change here reaches both cards.
    QObject* theme = probe.engine().singletonInstance<QObject*>(qmlTypeId("Testavia.Design", 1, 0, "TavTheme"));
    // The pointer still rests on the active card, so the drop that follows comes from the motion
    // setting and not from the end of the hover.
    theme->setProperty("reduceMotion", true);
    EXPECT_TRUE(probe.idle());
    EXPECT_FALSE(probe.property(QStringLiteral("active"), "lifted").toBool());
    // Without the lift the card must still take clicks: taps goes to 1 here and stays at 1 after
    // the click on the card that has no action.
    probe.click(QStringLiteral("active"));
    EXPECT_EQ(win->property("taps").toInt(), 1);
    probe.click(QStringLiteral("still"));
    EXPECT_EQ(win->property("taps").toInt(), 1);
}

TEST(GoldCtaButton, DisabledIsHalfOpaqueAndIgnoresPresses)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(
        property int presses: 0
        Column { width: 400
            GoldCtaButton { objectName: "off"; label: "Disabled"; enabled: false; onClicked: presses++ }
            GoldCtaButton { objectName: "wide"; label: "Go"; fullWidth: true; onClicked: presses++ }
        }
    )"));
    EXPECT_EQ(probe.property(QStringLiteral("off"), "opacity").toReal(), 0.5);
    probe.click(QStringLiteral("off"));
    EXPECT_EQ(probe.window()->property("presses").toInt(), 0);
    // The button takes the full 400 of its Column and not the width of its short label.
    EXPECT_EQ(probe.property(QStringLiteral("wide"), "width").toReal(), 400.0);
    probe.click(QStringLiteral("wide"));
    EXPECT_EQ(probe.window()->property("presses").toInt(), 1);
}

// A label too long for its button takes a smaller size before it is cut;
// a short one keeps its own size.
TEST(GoldCtaButton, ALongLabelShrinksBeforeItIsCut)
{
    TestScope t;
    // The three labels share one width, 362, so the length of the text alone decides the outcome.
    QuickProbe probe(*t.scope, window(R"(
        Column { width: 362
            GoldCtaButton { objectName: "short"; label: "Continue"; fullWidth: true }
            GoldCtaButton { objectName: "long"; label: "I understand. Show me my recovery phrase."; fullWidth: true }
            GoldCtaButton { objectName: "endless"; fullWidth: true
                            label: "An endless label that no button of this width could ever hold on one line" }
        }
    )"));
    EXPECT_TRUE(probe.idle());
    const struct {
        const char* button;
        bool smaller;
        bool cut;
    } cases[] = {{"short", false, false}, {"long", true, false}, {"endless", true, true}};
    for (const auto& c : cases) {
        // The search starts from the button because the name "buttonLabel" occurs in all three.
        QQuickItem* label = tav::test::visibleByName(probe.require(QString::fromLatin1(c.button)), QStringLiteral("buttonLabel"));
        ASSERT_TRUE(label) << c.button;
        const QFont font = label->property("font").value<QFont>();
        // "font" holds the size that was asked for, which stays 15, while fontInfo reports the
        // size actually used after fitting. Comparing font.pixelSize() alone would never show any
        // shrinking.
        const qreal fitted = label->property("fontInfo").toMap().value(QStringLiteral("pixelSize")).toReal();
        EXPECT_EQ(font.pixelSize(), 15) << c.button;
        // The fitted size has to stay between 11 and 15. "long" fits somewhere below 15 uncut,
        // while "endless" is still too wide when shrunk and is cut as well.
        EXPECT_EQ(fitted < 15, c.smaller) << c.button << " " << fitted;
        EXPECT_GE(fitted, 11) << c.button;
        EXPECT_EQ(label->property("truncated").toBool(), c.cut) << c.button;
    }
}

// The size follows the button's width as it changes after the button is
// built: narrowed, the label shrinks; widened again, it takes its own size.
TEST(GoldCtaButton, ALabelRefitsWhenItsButtonNarrowsOrWidens)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(
        Column { objectName: "column"; width: 800
            GoldCtaButton { objectName: "long"; label: "I understand. Show me my recovery phrase."; fullWidth: true }
        }
    )"));
    EXPECT_TRUE(probe.idle());
    QQuickItem* label = tav::test::visibleByName(probe.require(QStringLiteral("long")), QStringLiteral("buttonLabel"));
    ASSERT_TRUE(label);
    // Read afresh on each call, since the fitted size changes with the width.
    const auto fitted = [&] { return label->property("fontInfo").toMap().value(QStringLiteral("pixelSize")).toReal(); };
    // Returning to 800 proves that the size grows back; two steps would pass even if the label
    // stayed small once shrunk.
    const struct {
        qreal width;
        bool smaller;
    } steps[] = {{800, false}, {362, true}, {800, false}};
    for (const auto& step : steps) {
        // The width is set on the Column and reaches the button through fullWidth, so the label
        // refits by way of the layout.
        probe.require(QStringLiteral("column"))->setWidth(step.width);
        EXPECT_TRUE(probe.idle());
        EXPECT_EQ(fitted() < 15, step.smaller) << step.width << " " << fitted();
        EXPECT_GE(fitted(), 11) << step.width;
        EXPECT_FALSE(label->property("truncated").toBool()) << step.width;
    }
}

TEST(FormControls, CaptionsAreCapitalisedAndErrorsTurnTheBorderDanger)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(
        Column { width: 300
            TavLabeledInput { objectName: "input"; width: 300; label: "Role *"; errorText: "Required" }
        }
    )"));
    // The caption is looked up as drawn, "ROLE *", although the label property was given as "Role
    // *".
    EXPECT_NE(probe.byText(QStringLiteral("ROLE *")), nullptr);
    QQuickItem* box = probe.require(QStringLiteral("tavInputBox"));
    // A Rectangle's border is a grouped property, an object of its own, so its colour takes a
    // second property read.
    EXPECT_EQ(box->property("border").value<QObject*>()->property("color").value<QColor>().rgba(), 0xFFF06050u);
    EXPECT_TRUE(probe.property(QStringLiteral("tavInputError"), "visible").toBool());

    probe.require(QStringLiteral("input"))->setProperty("errorText", QString());
    probe.type(QStringLiteral("tavInputLine"), QStringLiteral("x"));
    // With the error cleared and a character typed, the border is 0xD4B878 at alpha 0x80, or 128
    // of 255.
    EXPECT_EQ(box->property("border").value<QObject*>()->property("color").value<QColor>().rgba(), 0x80D4B878u);
    EXPECT_EQ(probe.property(QStringLiteral("input"), "text").toString(), QStringLiteral("x"));
}

// Guards against typed text leaking through the accessibility tree when a field is masked after a
// screen reader may already have read it.
TEST(FormControls, AMaskedInputTellsAScreenReaderOnlyItsDotsHoweverLateItWasMasked)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(
        TavTextInput { objectName: "pin"; width: 300; accessibleName: "PIN"; errorText: "Too short" }
    )"));
    QQuickItem* pin = probe.require(QStringLiteral("pin"));
    probe.type(pin, QStringLiteral("4821"));
    // Asks for the interface again on each call instead of keeping a pointer across a change of
    // echoMode.
    const auto value = [&] { return QAccessible::queryAccessibleInterface(pin)->text(QAccessible::Value); };
    // Described while it shows its text, then masked: the description it was
    // given first is not kept.
    EXPECT_EQ(value(), QStringLiteral("4821"));
    // The second round masks the field after it has been shown again, so a description made in
    // between must be dropped too.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pin->setProperty("echoMode", 2); // TextInput.Password
        QAccessibleInterface* masked = QAccessible::queryAccessibleInterface(pin);
        EXPECT_EQ(masked->text(QAccessible::Name), QStringLiteral("PIN"));
        EXPECT_EQ(masked->text(QAccessible::Description), QStringLiteral("Too short"));
        EXPECT_TRUE(masked->state().passwordEdit);
        // Parent and child have to refer to each other, or a screen reader walking the tree could
        // miss the masked field.
        ASSERT_NE(masked->parent(), nullptr);
        EXPECT_GE(masked->parent()->indexOfChild(masked), 0);
        // Gathers the texts from the window's interface downwards, so a leak through an item other
        // than the field would show as well.
        const QStringList told = test::accessibleTexts(QAccessible::queryAccessibleInterface(probe.window()));
        const QString dots = pin->property("displayText").toString();
        EXPECT_EQ(dots.size(), 4);
        // The dots must be among the texts; without this, a field missing from the tree would pass
        // the loop below.
        EXPECT_TRUE(told.contains(dots));
        for (const QString& said : told)
            EXPECT_FALSE(said.contains(QStringLiteral("4821"))) << said.toStdString();
        // Shown again, it reads as it looks.
        pin->setProperty("echoMode", 0); // TextInput.Normal
        EXPECT_EQ(value(), QStringLiteral("4821"));
    }
}

TEST(DisplayNumber, DigitsAreTabular)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(DisplayNumber { objectName: "number"; text: "92%"; fontSize: 48 })"));
    // Takes the font from the control itself, so that its own digit settings are part of what is
    // measured.
    const QFont font = probe.property(QStringLiteral("number"), "numberFont").value<QFont>();
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    // Digits of equal width keep a changing number from shifting sideways. Comparing 1 to 9 with 0
    // covers all ten.
    for (char d = '1'; d <= '9'; ++d)
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(d)), zero) << d;
    EXPECT_EQ(font.weight(), QFont::Bold);
}

TEST(HeaderControls, ThemeToggleCyclesAndLanguagePickerChecksOnlyItsOwnLanguages)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(
        Row { x: 300
            ThemeToggle {}
            LanguagePicker { objectName: "picker"; currentLocale: "ar" }
        }
    )"));
    // The order of the toggle's ring as seen from the starting theme; the third click closes it at
    // Dark. The value is read from the scope's controller, so the click must reach the app's state
    // and not just the icon.
    const ThemeMode expected[] = {ThemeMode::Light, ThemeMode::System, ThemeMode::Dark};
    for (ThemeMode mode : expected) {
        probe.click(QStringLiteral("themeToggle"));
        EXPECT_EQ(t.scope->themeModeController().value(), mode);
    }

    // The menu is built when it is first opened.
    EXPECT_EQ(probe.window()->findChild<QObject*>(QStringLiteral("languageMenu")), nullptr);
    probe.click(QStringLiteral("picker"));
    ASSERT_TRUE(probe.waitFor([&] { return probe.byName(QStringLiteral("languageCheck_en")) != nullptr; }));
    // The current locale "ar" has no entry in this menu, so no language may appear checked.
    for (const char* code : {"en", "fr", "es"})
        EXPECT_EQ(probe.property(QStringLiteral("languageCheck_%1").arg(QLatin1String(code)), "opacity").toReal(), 0.0)
            << code;
    EXPECT_EQ(probe.byName(QStringLiteral("languageItem_ar")), nullptr);
    // Changing the locale while the menu exists must move the check mark without building the menu
    // again.
    probe.require(QStringLiteral("picker"))->setProperty("currentLocale", QStringLiteral("fr"));
    EXPECT_EQ(probe.property(QStringLiteral("languageCheck_fr"), "opacity").toReal(), 1.0);
}

TEST(HeaderControls, IconButtonBuildsItsTooltipWhenFirstWantedAndShowsItOnFocus)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(
        Row { x: 300; y: 100
            TavIconButton { objectName: "icon"; iconName: "menu"; tooltip: "Menu" }
            TavIconButton { objectName: "other"; iconName: "close"; tooltip: "Close" }
        }
    )"));
    QQuickWindow* window = probe.window();
    // An item gets active focus only in an active window, so the tooltip would never be triggered
    // without this wait.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(probe.property(QStringLiteral("icon"), "tooltipItem").value<QObject*>(), nullptr);

    probe.require(QStringLiteral("icon"))->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(probe.waitFor([&] {
        auto* tip = probe.property(QStringLiteral("icon"), "tooltipItem").value<QObject*>();
        return tip && tip->property("visible").toBool();
    }));
    auto* tip = probe.property(QStringLiteral("icon"), "tooltipItem").value<QObject*>();
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Menu"));
    // The tooltip belongs to the button that made it, and the neighbour still has none, so they do
    // not share one.
    EXPECT_EQ(tip->property("parent").value<QObject*>(), probe.require(QStringLiteral("icon")));
    EXPECT_EQ(probe.property(QStringLiteral("other"), "tooltipItem").value<QObject*>(), nullptr);

    // Focus moving on hides it; the same tooltip shows again when it comes back.
    probe.require(QStringLiteral("other"))->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(probe.waitFor([&] { return !tip->property("visible").toBool(); }));
    probe.require(QStringLiteral("icon"))->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(probe.waitFor([&] { return tip->property("visible").toBool(); }));
    EXPECT_EQ(probe.property(QStringLiteral("icon"), "tooltipItem").value<QObject*>(), tip);
}

namespace {

// The ripple loader inside a button: the one item that loads something.
QQuickItem* rippleLoaderOf(QQuickItem* button)
{
    // QQuickLoader is a private Qt class, so it is recognised by its class name and not by a cast.
    // The first match is returned, or null when there is none.
    for (QQuickItem* item : button->findChildren<QQuickItem*>())
        if (item->inherits("QQuickLoader"))
            return item;
    return nullptr;
}

} // namespace

TEST(ButtonRipple, IsMadeWhenTheButtonIsFirstFocusedOrPressedAndFollowsItsPresses)
{
    TestScope t;
    QuickProbe probe(*t.scope, window(R"(
        Column { x: 100; y: 100; spacing: 20
            TavTextButton { objectName: "focused"; label: "Later" }
            GoldPillButton { objectName: "pressed"; label: "Save" }
        }
    )"));
    QQuickWindow* window = probe.window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The loaders exist from the start but are inactive, so a button costs no ripple until it is
    // used.
    QQuickItem* focusedLoader = rippleLoaderOf(probe.require(QStringLiteral("focused")));
    QQuickItem* pressedLoader = rippleLoaderOf(probe.require(QStringLiteral("pressed")));
    ASSERT_TRUE(focusedLoader && pressedLoader);
    EXPECT_FALSE(focusedLoader->property("active").toBool());
    EXPECT_FALSE(pressedLoader->property("active").toBool());

    probe.require(QStringLiteral("focused"))->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(probe.waitFor([&] { return focusedLoader->property("item").value<QObject*>() != nullptr; }));
    EXPECT_TRUE(focusedLoader->property("item").value<QObject*>()->inherits("QQuickMaterialRipple"));
    // Focusing one button must leave the other's loader alone.
    EXPECT_FALSE(pressedLoader->property("active").toBool());

    // A press without hover or focus before it (a touch) makes the ripple
    // pressed from the start; it stays once made.
    QQuickItem* button = probe.require(QStringLiteral("pressed"));
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    // Keeps the button down until the ripple is seen as pressed; a complete click could be over
    // before the loader had made it.
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(probe.waitFor([&] {
        auto* ripple = pressedLoader->property("item").value<QObject*>();
        return ripple && ripple->property("pressed").toBool();
    }));
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
    auto* ripple = pressedLoader->property("item").value<QObject*>();
    ASSERT_TRUE(probe.waitFor([&] { return !ripple->property("pressed").toBool(); }));
    EXPECT_EQ(pressedLoader->property("item").value<QObject*>(), ripple);
}

// Checks the real gallery page, where the controls sit in the app's own layout.
TEST(ControlHeights, ButtonsAndFieldsOfOneRowShareTheirHeightAndCentre)
{
    TestScope t;
    QuickProbe probe(*t.scope);
    probe.window()->setProperty("reducedMotion", true);
    t.scope->router().go(QStringLiteral("/en/gallery"));
    EXPECT_TRUE(probe.idle());
    // Inner parts such as "tavInputBox" have the same name in several fields, so the lookup starts
    // from the named field.
    const auto box = [&](const char* name, const char* part) {
        QQuickItem* root = probe.require(QString::fromLatin1(name));
        QQuickItem* item = root ? root->findChild<QQuickItem*>(QString::fromLatin1(part)) : nullptr;
        EXPECT_NE(item, nullptr) << name << " " << part;
        return item;
    };
    // The expected heights come from the shared design constants, so changing one there moves the
    // expectation with it.
    const struct {
        std::vector<QQuickItem*> row;
        int height;
        const char* what;
    } rows[] = {
        {{probe.require(QStringLiteral("galleryContinue")), probe.require(QStringLiteral("galleryCancel")),
          probe.require(QStringLiteral("galleryDisabled"))},
         kButtonHeight,
         "buttons"},
        {{probe.require(QStringLiteral("gallerySave")), probe.require(QStringLiteral("galleryEdit")),
          probe.require(QStringLiteral("galleryPillDisabled"))},
         kCompactButtonHeight,
         "compact buttons"},
        {{box("galleryName", "tavInputBox"), box("galleryEmail", "tavInputBox")}, kFieldHeight,
         "name and e-mail"},
        {{box("galleryRole", "tavSelectBox"), box("galleryPassphrase", "tavInputBox")},
         kFieldHeight,
         "select and passphrase"},
    };
    for (const auto& r : rows) {
        // The first item sets the line for its row. Centres are compared in scene coordinates
        // because the items may have different parents.
        const qreal centre = r.row.front()->mapToScene(QPointF(0, r.row.front()->height() / 2)).y();
        for (QQuickItem* item : r.row) {
            ASSERT_NE(item, nullptr) << r.what;
            EXPECT_EQ(item->height(), r.height) << r.what << " " << item->objectName().toStdString();
            // Half a unit allows for fractional layout positions: centres at 100 and 100.4 pass,
            // 100 and 101 do not.
            EXPECT_NEAR(item->mapToScene(QPointF(0, item->height() / 2)).y(), centre, 0.5)
                << r.what << " " << item->objectName().toStdString();
        }
    }
}
