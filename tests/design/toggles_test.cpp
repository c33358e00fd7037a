// TavCheckBox and TavSwitch: the state their owner holds, Space and the
// pointer, the accessible role, name and state, the mirrored layout, the
// focus ring and the palette of either theme.
#include "design/tav_palette.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Two controls of one kind: `held`, whose state the window keeps and changes
// when asked, and `kept`, whose owner keeps it off whatever is asked; each
// counts what it reports.
QByteArray page(const char* type, bool rtl)
{
    // The type name is spliced in three times, so one page serves both controls. A flip of "held"
    // goes out through onFlipped into `on` and comes back through the binding on `checked`.
    // `asked` gets a new array from concat instead of a push, because QML signals a change of a
    // var property only when it is assigned.
    return QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Testavia.Design\n"
                      "ApplicationWindow { width: 640; height: 480; visible: true\n"
                      "color: TavTheme.palette.background\n"
                      "LayoutMirroring.enabled: ") +
           (rtl ? "true" : "false") + R"(
        LayoutMirroring.childrenInherit: true
        property bool on: false
        property var asked: []
        property int toggles: 0
        Column {
            x: 40; y: 40; width: 400; spacing: 16
            )" + type + R"( { objectName: "held"; text: "Remind me"; checked: on; onFlipped: v => on = v; onToggled: toggles++ }
            )" + type + R"( { objectName: "kept"; text: "Demo"; checked: false; onFlipped: v => asked = asked.concat([v]) }
            )" + type + R"( { objectName: "off"; text: "Disabled"; enabled: false }
        }
    })";
}

// Looked up anew at each call. With no interface the result is a default State with every flag
// clear, so it is a flag read as true that proves an interface is there.
QAccessible::State accessibleState(QQuickItem* item)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->state() : QAccessible::State{};
}

// Searches the whole QObject tree below the item, at any depth, and gives null when nothing has
// the name; callers assert on the result before using it.
QQuickItem* childNamed(QQuickItem* item, const QString& name)
{
    return item->findChild<QQuickItem*>(name);
}

// isVisible() takes the ancestors into account, so a ring inside a hidden parent does not count.
// The list lets a test tell no ring, one ring and several apart.
QList<QQuickItem*> visibleRingsIn(QQuickItem* item)
{
    QList<QQuickItem*> rings;
    for (QQuickItem* ring : item->findChildren<QQuickItem*>(QStringLiteral("focusRing")))
        if (ring->isVisible())
            rings.append(ring);
    return rings;
}

struct Kind {
    const char* type;
    // The part that moves or fills when on.
    const char* mark;
};

} // namespace

TEST(Toggles, SpaceAndAClickAskTheOwnerAndTheControlShowsWhatTheOwnerKeeps)
{
    for (const Kind kind : {Kind{"TavCheckBox", "tavCheckBoxBox"}, Kind{"TavSwitch", "tavSwitchKnob"}}) {
        SCOPED_TRACE(kind.type);
        TestScope t({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
        QuickProbe probe(*t.scope, page(kind.type, false));
        QQuickWindow* window = probe.window();
        // Key events need an active window, and activation is asynchronous. The ASSERT on the wait
        // ends the test here, as each later key check would fail for the wrong reason.
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QQuickItem* held = probe.require(QStringLiteral("held"));

        // QTest sends Space to the window, which passes it to the item with active focus, so
        // "held" must have that focus first.
        held->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Space);
        EXPECT_TRUE(probe.idle());
        EXPECT_TRUE(window->property("on").toBool());
        EXPECT_TRUE(held->property("checked").toBool());
        EXPECT_TRUE(accessibleState(held).checked);
        // The second Space starts from on, so it must ask for false; this shows that the request
        // follows the shown state and is not fixed at true.
        QTest::keyClick(window, Qt::Key_Space);
        EXPECT_TRUE(probe.idle());
        EXPECT_FALSE(window->property("on").toBool());
        EXPECT_FALSE(held->property("checked").toBool());
        EXPECT_FALSE(accessibleState(held).checked);
        probe.click(held);
        EXPECT_TRUE(window->property("on").toBool());
        // Two Spaces and one click: `toggles` counts user actions in either direction, here on,
        // off and on again.
        EXPECT_EQ(window->property("toggles").toInt(), 3);

        // An owner that keeps its state: the request arrives, the control stays off.
        for (int press = 1; press <= 2; ++press)
            probe.click(QStringLiteral("kept"));
        // Both requests are true because the control still showed off at the second click. Had it
        // flipped itself after the first, the list would read true, false.
        EXPECT_EQ(window->property("asked").toList(), (QVariantList{true, true}));
        EXPECT_FALSE(probe.property(QStringLiteral("kept"), "checked").toBool());

        // A disabled one takes neither the focus nor a click.
        QQuickItem* off = probe.require(QStringLiteral("off"));
        probe.click(off);
        EXPECT_FALSE(off->property("checked").toBool());
        EXPECT_FALSE(off->hasActiveFocus());
        // Either half being false is enough: Qt Quick leaves out of the Tab order an item that
        // does not ask for it as well as a disabled one.
        EXPECT_FALSE(off->activeFocusOnTab() && off->isEnabled());
    }
}

// The switch is expected to report the CheckBox role too, so both types go through the same
// checks.
TEST(Toggles, TellAScreenReaderTheirRoleNameAndState)
{
    for (const char* type : {"TavCheckBox", "TavSwitch"}) {
        SCOPED_TRACE(type);
        TestScope t;
        QuickProbe probe(*t.scope, page(type, false));
        QQuickItem* held = probe.require(QStringLiteral("held"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(held);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Remind me"));
        EXPECT_TRUE(accessible->state().checkable);
        EXPECT_FALSE(accessible->state().checked);
        // The state changes on the owner's side, with no key or click, and must reach the
        // accessible state through the `checked` binding. The interface fetched before the change
        // is read again, so it has to give the live state.
        probe.window()->setProperty("on", true);
        EXPECT_TRUE(probe.idle());
        EXPECT_TRUE(accessible->state().checked);
    }
}

TEST(Toggles, MirrorInArabicAndShowTheirRingOnlyForTheKeyboard)
{
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "rtl" : "ltr");
        TestScope t({}, [](AppScopeOptions& o) { o.reduceMotion = true; });

        // The check box stands at the start edge, its label after it.
        QuickProbe boxes(*t.scope, page("TavCheckBox", rtl));
        QQuickItem* box = boxes.require(QStringLiteral("held"));
        QQuickItem* square = childNamed(box, QStringLiteral("tavCheckBoxBox"));
        ASSERT_NE(square, nullptr);
        // Mapped into the control's own coordinates, since the square's x counts from its parent,
        // which need not be the control. Only x matters here, so y is left at 0.
        const qreal boxCentre = square->mapToItem(box, QPointF(square->width() / 2, 0)).x();
        EXPECT_TRUE(rtl ? boxCentre > box->width() / 2 : boxCentre < box->width() / 2) << boxCentre;
        QQuickItem* label = childNamed(box, QStringLiteral("tavCheckBoxLabel"));
        ASSERT_NE(label, nullptr);
        // Left to right, the label item may begin under the square as long as its leftPadding
        // moves the text past the square's right edge. Mirrored, its left edge has to lie left of
        // the square.
        EXPECT_TRUE(rtl ? label->mapToItem(box, QPointF(0, 0)).x() < square->x()
                        : square->x() + square->width() <= label->mapToItem(box, QPointF(0, 0)).x() +
                                                              label->property("leftPadding").toReal());

        // The switch's knob stands at the end when on: the right, the left in Arabic.
        QuickProbe switches(*t.scope, page("TavSwitch", rtl));
        QQuickItem* toggle = switches.require(QStringLiteral("held"));
        QQuickItem* knob = childNamed(toggle, QStringLiteral("tavSwitchKnob"));
        ASSERT_NE(knob, nullptr);
        QQuickItem* track = knob->parentItem();
        // The knob's x counts from its parent, the track, so half the track's width is the line
        // between the two ends.
        const bool knobRightWhenOff = knob->x() > track->width() / 2;
        switches.window()->setProperty("on", true);
        EXPECT_TRUE(switches.idle());
        const bool knobRightWhenOn = knob->x() > track->width() / 2;
        // Both ends are checked: off is left and on is right, and the reverse when mirrored. A
        // knob that never moved would fail one of the two in either layout.
        EXPECT_EQ(knobRightWhenOff, rtl);
        EXPECT_EQ(knobRightWhenOn, !rtl);

        // A click gives the focus but no ring; coming back by the keyboard
        // (Tab on to the next, Shift+Tab back) does, one of its own.
        switches.window()->requestActivate();
        // The window of `boxes` is still open and may be the active one, so this window has to
        // become active before it gets keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(switches.window()));
        switches.click(toggle);
        EXPECT_TRUE(toggle->hasActiveFocus());
        EXPECT_TRUE(visibleRingsIn(toggle).isEmpty());
        // Tab moves on to "kept", the next control in the column, which takes the focus away from
        // the switch.
        QTest::keyClick(switches.window(), Qt::Key_Tab);
        EXPECT_TRUE(switches.idle());
        EXPECT_FALSE(toggle->hasActiveFocus());
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent, as a
        // keyboard would.
        QTest::keyClick(switches.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(switches.idle());
        EXPECT_TRUE(toggle->hasActiveFocus());
        EXPECT_EQ(visibleRingsIn(toggle).size(), 1);
    }
}

TEST(Toggles, DrawFromThePaletteOfEitherTheme)
{
    for (const char* theme : {"dark", "light"}) {
        SCOPED_TRACE(theme);
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address.
        const TavPalette& palette = QByteArray(theme) == "dark" ? darkPalette() : lightPalette();
        TestScope t({{PrefKeys::themeMode, QString::fromLatin1(theme)}}, [](AppScopeOptions& o) { o.reduceMotion = true; });

        QuickProbe boxes(*t.scope, page("TavCheckBox", false));
        QQuickItem* square = childNamed(boxes.require(QStringLiteral("held")), QStringLiteral("tavCheckBoxBox"));
        ASSERT_NE(square, nullptr);
        // Off, the box has no fill. Only alpha is compared, so the red, green and blue of the
        // transparent colour do not matter.
        EXPECT_EQ(square->property("color").value<QColor>().alpha(), 0);
        // `border` is a grouped property, an object of its own, so its colour is read in two
        // steps.
        EXPECT_EQ(square->property("border").value<QObject*>()->property("color").value<QColor>(), palette.border);
        boxes.window()->setProperty("on", true);
        EXPECT_TRUE(boxes.idle());
        EXPECT_EQ(square->property("color").value<QColor>(), palette.gold);

        QuickProbe switches(*t.scope, page("TavSwitch", false));
        QQuickItem* toggle = switches.require(QStringLiteral("held"));
        QQuickItem* track = childNamed(toggle, QStringLiteral("tavSwitchTrack"));
        QQuickItem* knob = childNamed(toggle, QStringLiteral("tavSwitchKnob"));
        ASSERT_TRUE(track && knob);
        EXPECT_EQ(track->property("color").value<QColor>(), palette.border);
        EXPECT_EQ(knob->property("color").value<QColor>(), palette.textSecondary);
        // Track and knob change together: border and textSecondary when off, gold and inkOnGold
        // when on, so the knob keeps a colour meant for what lies under it.
        switches.window()->setProperty("on", true);
        EXPECT_TRUE(switches.idle());
        EXPECT_EQ(track->property("color").value<QColor>(), palette.gold);
        EXPECT_EQ(knob->property("color").value<QColor>(), palette.inkOnGold);
    }
}
