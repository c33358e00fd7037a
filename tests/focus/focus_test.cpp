// Keyboard use of the design system and the shell: the Tab order through the
// gallery, the focus ring, focus kept in view, and activation from the keys.
#include "app/router/router.h"
#include "design/focus_scroll.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Walks the visual tree depth first, with `root` itself included, and appends to `found` without
// clearing it. Hidden items are collected too.
void collect(QQuickItem* root, const QString& objectName, QList<QQuickItem*>& found)
{
    if (root->objectName() == objectName)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        collect(child, objectName, found);
}

// The focus rings that show the focus of `control`.
QList<QQuickItem*> ringsOf(QQuickWindow* window, QQuickItem* control)
{
    QList<QQuickItem*> rings;
    collect(window->contentItem(), QStringLiteral("focusRing"), rings);
    // Rings are matched by the item their `control` property points to, not by their place in the
    // tree. Hidden rings stay in the list, which lets checkStop assert that the ring of the
    // control just left no longer shows.
    rings.removeIf([&](QQuickItem* ring) { return ring->property("control").value<QQuickItem*>() != control; });
    return rings;
}

QString accessibleName(QQuickItem* item)
{
    // An attached property is looked up by name through the item's QML context, whose imports
    // resolve `Accessible`. A property that can't be resolved reads as an invalid value and so
    // gives an empty string.
    return QQmlProperty(item, QStringLiteral("Accessible.name"), qmlContext(item)).read().toString();
}

QString describe(QQuickItem* item)
{
    // Null is a real case here: walkForward describes its stop when the first Tab leaves nothing
    // focused.
    if (!item)
        return QStringLiteral("(none)");
    const QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                       : item->objectName();
    return name + QStringLiteral(" \"") + accessibleName(item) + u'"';
}

QPointF centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

// The gallery in the application's root view, framed by the shell.
struct Gallery {
    explicit Gallery(const char* locale, QSize size = {1280, 900})
        : t({{PrefKeys::locale, QString::fromLatin1(locale)}}), probe(*t.scope, size)
    {
        // Set before the navigation, so the gallery page is created with reduced motion already
        // on.
        probe.window()->setProperty("reducedMotion", true);
        t.scope->router().go(QStringLiteral("/%1/gallery").arg(QLatin1String(locale)));
        probe.window()->requestActivate();
        // Key events and active focus depend on the window being active, so the walk can't start
        // before this. A constructor can't use ASSERT macros, which return from the function;
        // hence EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(probe.window()));
        EXPECT_TRUE(probe.idle());
    }

    QQuickItem* focused() const { return probe.window()->activeFocusItem(); }
    void press(Qt::Key key)
    {
        // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still held, so
        // both are sent together.
        QTest::keyClick(probe.window(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        // A focus change may scroll the page in a later frame; waiting here lets checkStop measure
        // positions that have come to rest.
        EXPECT_TRUE(probe.idle());
    }

    // `probe` is built from `t.scope`, so `t` has to be declared first; it is then also destroyed
    // last.
    TestScope t;
    QuickProbe probe;
};

// What must hold at every stop of a walk: a visible, enabled control with a
// name, whose own ring alone shows, inside every view that scrolls it.
void checkStop(Gallery& g, QQuickItem* stop, QQuickItem* previous)
{
    QQuickWindow* window = g.probe.window();
    // A fatal assertion leaves this function and not its caller, so walkForward asks
    // HasFatalFailure afterwards.
    ASSERT_NE(stop, nullptr);
    const std::string what = describe(stop).toStdString();
    EXPECT_TRUE(stop->isVisible() && stop->isEnabled() && stop->activeFocusOnTab()) << what;
    EXPECT_FALSE(accessibleName(stop).isEmpty()) << what << " has no accessible name";

    const QList<QQuickItem*> rings = ringsOf(window, stop);
    // Exactly one ring may belong to the control: none would leave the focus unmarked, and
    // `rings.first()` below needs one.
    ASSERT_EQ(rings.size(), 1) << what << " has no focus ring of its own";
    EXPECT_TRUE(rings.first()->isVisible()) << what << ": its ring does not show";
    EXPECT_EQ(rings.first()->property("border").value<QObject*>()->property("width").toReal(), 2.0) << what;
    // There is no previous stop at the start of a forward walk. If the focus did not move, the
    // ring must still show, so the check for a hidden ring is skipped.
    if (previous && previous != stop) {
        for (QQuickItem* ring : ringsOf(window, previous))
            EXPECT_FALSE(ring->isVisible()) << describe(previous).toStdString() << " keeps its ring after focus left";
    }

    const QRectF inScene = stop->mapRectToScene(QRectF(0, 0, stop->width(), stop->height()));
    EXPECT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(inScene)) << what << " is outside the window";
    // Scrolling views can be nested, so the loop climbs to the root and tests the stop against
    // each Flickable on the way. The class is matched by name, which also takes in types derived
    // from it, such as ListView.
    for (QQuickItem* a = stop->parentItem(); a; a = a->parentItem()) {
        if (!a->inherits("QQuickFlickable"))
            continue;
        // Mapped to the Flickable itself and not to its content item, so the scroll offset is
        // already counted: 0 is the top of the viewport and a->height() its bottom. The half pixel
        // allows for fractional scroll positions.
        const QRectF inView = stop->mapRectToItem(a, QRectF(0, 0, stop->width(), stop->height()));
        EXPECT_TRUE(inView.top() >= -0.5 && inView.bottom() <= a->height() + 0.5)
            << what << " is scrolled out of view: " << inView.top() << ".." << inView.bottom() << " of " << a->height();
    }
}

// Tabs from the page's start until the focus comes back to the first stop.
QList<QQuickItem*> walkForward(Gallery& g)
{
    QList<QQuickItem*> stops;
    QQuickItem* previous = nullptr;
    // The limit ends a walk that loops without the first stop. With stops A, B, C, B, C and so on,
    // the comparison with A would not succeed again, and the failure after the loop reports it.
    for (int i = 0; i < 200; ++i) {
        g.press(Qt::Key_Tab);
        QQuickItem* stop = g.focused();
        if (!stops.isEmpty() && stop == stops.first())
            return stops;
        // Catches a control that swallows Tab. On the first round `previous` is null, so this also
        // catches a Tab that focused nothing.
        if (stop == previous) {
            ADD_FAILURE() << "Tab stays on " << describe(stop).toStdString();
            return stops;
        }
        checkStop(g, stop, previous);
        if (::testing::Test::HasFatalFailure())
            return stops;
        // A multi-line text field can take Tab as a character. The text is read one step later,
        // once the focus has moved on from the field.
        if (previous && previous->objectName() == u"tavInputArea") {
            EXPECT_FALSE(previous->property("text").toString().contains(u'\t')) << "Tab typed into the field";
        }
        stops.append(stop);
        previous = stop;
    }
    ADD_FAILURE() << "Tab never came back to the first stop";
    return stops;
}

QStringList namesOf(const QList<QQuickItem*>& stops)
{
    // Stops without an object name stay in as empty strings, so an index here matches the same
    // index in `stops`.
    QStringList names;
    for (QQuickItem* stop : stops)
        names.append(stop->objectName());
    return names;
}

// Stops next to each other on one line follow the reading direction.
void expectReadingOrder(const QList<QQuickItem*>& stops, bool rtl)
{
    // Centres are read after the walk has ended, so both ends of a pair are measured at the same
    // scroll position. A pair whose centres differ by more than 4 pixels in height counts as two
    // lines and is skipped.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const QPointF a = centreOf(stops[i - 1]);
        const QPointF b = centreOf(stops[i]);
        if (std::abs(a.y() - b.y()) > 4)
            continue;
        EXPECT_TRUE(rtl ? b.x() < a.x() : b.x() > a.x())
            << describe(stops[i - 1]).toStdString() << " then " << describe(stops[i]).toStdString()
            << " go against the reading direction";
    }
}

} // namespace

// Runs the same walk from left to right and from right to left, since the tab order has to follow
// the mirrored layout. The backward pass relies on where the forward one ended, so the two can't
// be swapped or split without refocusing the first stop.
TEST(FocusWalk, TabVisitsEveryControlOfTheGalleryWithItsRingAndShiftTabComesBack)
{
    for (const char* locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        const bool rtl = QByteArray(locale) == "ar";
        Gallery g(locale);
        const QList<QQuickItem*> stops = walkForward(g);
        // walkForward returns a partial list after a fatal failure, and the checks below would
        // only add noise to it.
        if (HasFatalFailure())
            return;
        const QStringList names = namesOf(stops);
        for (const char* expected :
             {"navTile_shellNavDashboard", "layoutVault", "layoutClassic", "navTile_shellNavSignOut", "shellBack",
              "languagePicker", "themeToggle", "galleryCardAction", "galleryContinue", "galleryCancel", "gallerySave",
              "galleryEdit", "tavSelectCombo", "tavInputArea", "galleryCheckBox", "galleryCheckBoxChecked",
              "gallerySwitch", "gallerySwitchOn", "galleryOpenDialog", "galleryThemeToggle"})
            EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected << " is not a stop";
        for (const char* passedBy : {"galleryDisabled", "galleryPillDisabled", "galleryCardTopEdge",
                                     "galleryCheckBoxDisabled", "gallerySwitchDisabledOn", "galleryCheckBoxMirrored",
                                     "gallerySwitchOnMirrored"})
            EXPECT_FALSE(names.contains(QLatin1String(passedBy))) << passedBy << " is a stop";
        // The three single-line inputs share one object name, so they are counted here and told
        // apart by pointer further down.
        EXPECT_EQ(names.count(QStringLiteral("tavInputLine")), 3);

        // The side panel comes first, from its side of the window.
        ASSERT_EQ(names.first(), QStringLiteral("navTile_shellNavDashboard"));
        // With the window 1280 wide the middle is 640: the first stop's centre lies below that in
        // English and above it in Arabic.
        const qreal firstX = centreOf(stops.first()).x();
        EXPECT_TRUE(rtl ? firstX > g.probe.window()->width() / 2 : firstX < g.probe.window()->width() / 2) << firstX;
        expectReadingOrder(stops, rtl);

        // Shift+Tab visits the same stops backwards.
        QList<QQuickItem*> back;
        // The last Tab of the forward walk put the focus back on the first stop, so the first
        // Shift+Tab goes to the last one. With stops A, B, C the presses give C, B, A, and
        // prepending turns them into A, B, C again.
        QQuickItem* previous = stops.first();
        for (qsizetype i = 0; i < stops.size(); ++i) {
            g.press(Qt::Key_Backtab);
            checkStop(g, g.focused(), previous);
            back.prepend(g.focused());
            previous = g.focused();
        }
        // Names are compared first because they make a readable failure; the pointers then tell
        // apart stops that share a name.
        EXPECT_EQ(namesOf(back), names);
        EXPECT_EQ(back, stops);
    }
}

TEST(FocusWalk, TheNarrowLayoutKeepsTheFocusedControlInView)
{
    Gallery g("en", {700, 900});
    // The in-view checks run inside walkForward, through checkStop, at each new stop. The two
    // names below prove that the narrow shell was really the one walked.
    const QList<QQuickItem*> stops = walkForward(g);
    EXPECT_TRUE(namesOf(stops).contains(QStringLiteral("bottomNav_shellNavDashboard")));
    EXPECT_TRUE(namesOf(stops).contains(QStringLiteral("shellMenuButton")));
}

TEST(KeyActivation, EnterReturnAndSpaceActivateWhatAClickActivates)
{
    TestScope t;
    QuickProbe probe(*t.scope, R"(
import QtQuick
import QtQuick.Controls
import Testavia.Design
ApplicationWindow {
    width: 640; height: 480; visible: true
    property var counts: ({})
    function hit(name) { const c = counts; c[name] = (c[name] || 0) + 1; counts = c }
    Column {
        x: 20; y: 20; spacing: 8
        GoldCtaButton { objectName: "cta"; label: "Go"; onClicked: hit("cta") }
        GhostButton { objectName: "ghost"; label: "Back"; onClicked: hit("ghost") }
        GoldPillButton { objectName: "goldPill"; label: "Save"; onClicked: hit("goldPill") }
        GhostPillButton { objectName: "ghostPill"; label: "Edit"; onClicked: hit("ghostPill") }
        TavTextButton { objectName: "text"; label: "Cancel"; onClicked: hit("text") }
        TavIconButton { objectName: "icon"; iconName: "menu"; tooltip: "Menu"; onClicked: hit("icon") }
        PremiumCard { objectName: "card"; width: 200; clickable: true; onClicked: hit("card"); Text { text: "card" } }
    }
}
)");
    QQuickWindow* window = probe.window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const char* name : {"cta", "ghost", "goldPill", "ghostPill", "text", "icon", "card"}) {
        QQuickItem* control = probe.require(QString::fromLatin1(name));
        // The focus is given with the reason a Tab press would carry, as if the user had reached
        // the control by keyboard.
        control->forceActiveFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(window, key);
        EXPECT_TRUE(probe.idle());
        // Three keys must give exactly three clicks: fewer means a key was ignored, more that one
        // fired twice. Counts are kept per name, so a click on another control can't make up for a
        // missing one.
        EXPECT_EQ(window->property("counts").toMap().value(QString::fromLatin1(name)).toInt(), 3) << name;
    }
}

TEST(RevealPosition, MovesAsLittleAsItTakesToShowTheItemWithItsMargin)
{
    // A view of 100 over content scrollable from 0 to 400, margin 10.
    const struct {
        // `start` and `end` are the item's edges in content coordinates, while `position` and
        // `expected` are scroll offsets.
        qreal position, start, end, expected;
        const char* what;
    } cases[] = {
        {50, 80, 120, 50, "inside already: stays"},
        {50, 140, 170, 80, "below: its end and margin reach the bottom"},
        {200, 150, 170, 140, "above: its start and margin reach the top"},
        {0, 100, 300, 90, "taller than the view: its start shows"},
        {50, 5, 20, 0, "near the top: not past the start"},
        {300, 480, 495, 400, "near the bottom: not past the end"},
    };
    // The item below the view gives 170 + 10 - 100 = 80, and the one above it 150 - 10 = 140. The
    // one near the bottom would give 495 + 10 - 100 = 405, which is cut to the limit of 400.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(revealPosition(c.position, 100, c.start, c.end, 10, 0, 400), c.expected) << c.what;
}

// A field whose drop-down shows and grows under it some way down a page: the
// page keeps the two in view while the field has the focus, the field's start
// when both do not fit, and leaves the page alone once the focus has moved on.
TEST(FocusScroll, KeepsTheFocusedFieldAndItsCompanionInView)
{
    TestScope t;
    QuickProbe probe(*t.scope, R"(
import QtQuick
import QtQuick.Controls
import Testavia.Design
ApplicationWindow {
    width: 400; height: 300; visible: true
    Flickable {
        objectName: "page"
        anchors.fill: parent
        contentHeight: column.height
        TavFocusScroll.enabled: true
        TavFocusScroll.margin: 10
        Column {
            id: column
            width: parent.width
            Item { width: 1; height: 400 }
            TextInput { objectName: "field"; width: 200; height: 30; TavFocusScroll.companion: drop }
            Item { width: 1; height: 100 }
            Rectangle { id: drop; objectName: "drop"; width: 200; height: 120; visible: false }
            Item { width: 1; height: 1000 }
            TextInput { objectName: "other"; width: 200; height: 30 }
        }
    }
}
)", {400, 300});
    probe.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(probe.window()));
    QQuickItem* page = probe.require(QStringLiteral("page"));
    QQuickItem* drop = probe.require(QStringLiteral("drop"));
    const auto contentY = [&] { return page->property("contentY").toReal(); };

    probe.require(QStringLiteral("field"))->forceActiveFocus();
    EXPECT_TRUE(probe.idle());
    // The field spans 400 to 430 in the content; the hidden drop-down takes no room in the Column.
    // Its end plus the margin meets the bottom of the 300 high view, so the offset is 140.
    EXPECT_DOUBLE_EQ(contentY(), 400 + 30 + 10 - 300) << "the field alone, at the bottom";

    drop->setVisible(true);
    EXPECT_TRUE(probe.idle());
    // The drop-down now spans 530 to 650. From the field's start to its end is 250, or 270 with
    // both margins, so the pair fits in 300 and the offset becomes 360.
    EXPECT_DOUBLE_EQ(contentY(), 400 + 30 + 100 + 120 + 10 - 300) << "the drop-down shown whole under it";

    drop->setHeight(400);
    EXPECT_TRUE(probe.idle());
    // At 400 high the drop-down ends at 930, and the pair takes 530, more than the view. The
    // field's start wins, less the margin: 390.
    EXPECT_DOUBLE_EQ(contentY(), 400 - 10) << "too long for the view: the field at the top";

    probe.require(QStringLiteral("other"))->forceActiveFocus();
    EXPECT_TRUE(probe.idle());
    // Recorded and not computed, since what matters is that the next change leaves it alone.
    const qreal away = contentY();
    // This also pushes `other` 200 further down the Column, so the content really moves while the
    // offset must not.
    drop->setHeight(600);
    EXPECT_TRUE(probe.idle());
    EXPECT_DOUBLE_EQ(contentY(), away) << "the field has no focus: the page stays";
}

// A page that brings a named item into view as it arrives follows the item
// while the layout still moves it, and leaves the view alone once the layout
// has settled or someone else scrolled it.
TEST(RevealOnArrival, FollowsTheItemUntilTheLayoutSettlesOrTheViewIsScrolled)
{
    TestScope t;
    QuickProbe probe(*t.scope, R"(
import QtQuick
import Testavia.Design
Window {
    width: 400; height: 300
    Flickable {
        objectName: "view"
        anchors.fill: parent
        contentHeight: 4000
        Item { objectName: "target"; y: 1000; width: 10; height: 40 }
    }
}
)",
                     {400, 300});
    QQuickItem* view = probe.require(QStringLiteral("view"));
    QQuickItem* target = probe.require(QStringLiteral("target"));
    // The document attaches nothing to the view, so `true` is needed to have the attached object
    // created on the spot.
    auto* scroll = qobject_cast<TavFocusScrollAttached*>(qmlAttachedPropertiesObject<TavFocusScroll>(view, true));
    ASSERT_TRUE(view && target && scroll);
    const auto contentY = [&] { return view->property("contentY").toReal(); };

    // The item's end and the margin (24) reach the bottom of the view (300).
    scroll->revealNamedOnArrival(QStringLiteral("target"));
    ASSERT_TRUE(probe.idle());
    // 1000 + 40 + 24 - 300 = 764, the smallest scroll that shows the target with its margin.
    EXPECT_DOUBLE_EQ(contentY(), 1000 + 40 + 24 - 300);
    target->setY(1500); // the cards above it are still being laid out
    ASSERT_TRUE(probe.idle());
    EXPECT_DOUBLE_EQ(contentY(), 1500 + 40 + 24 - 300);
    // This extra wait is what ends the following. Without it the move to 2000 could still count as
    // part of the arrival and scroll the view to 1764.
    ASSERT_TRUE(probe.idle()); // a frame that moved nothing: settled
    target->setY(2000);
    ASSERT_TRUE(probe.idle());
    EXPECT_DOUBLE_EQ(contentY(), 1500 + 40 + 24 - 300) << "settled: a later change is the owner's";

    // Scrolled by the owner while the page still arrives: left where it is.
    target->setY(1000);
    scroll->revealNamedOnArrival(QStringLiteral("target"));
    ASSERT_TRUE(probe.idle());
    // The view still stands at 1264, below the target, so this time the target's start decides:
    // 1000 - 24 = 976.
    EXPECT_DOUBLE_EQ(contentY(), 1000 - 24);
    // A direct write to contentY stands in for the owner's scroll. It comes before the target
    // moves, so the arrival is still being followed when it happens.
    view->setProperty("contentY", 0);
    target->setY(3000);
    ASSERT_TRUE(probe.idle());
    ASSERT_TRUE(probe.idle());
    // Had the view still followed the target, it would stand at 3000 + 40 + 24 - 300 = 2764, well
    // within the content.
    EXPECT_DOUBLE_EQ(contentY(), 0);
}
