// The concierge's demonstration notice: which stored values keep it up, the
// barrier that takes every press, Tab kept inside it, acceptance for this
// gate and the ones made after it, the way back to the vault, and Arabic.
#include "app/router/router.h"
#include "features/concierge/notice/concierge_disclaimer.h"
#include "support/keyboard_page.h"
#include "support/logged_messages.h"
#include "support/read_only_folder.h"
#include "support/stored_preference.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::KeyboardPage;

namespace {

// Sets one stored preference before a gate is made, then checks what the gate shows, blocks and
// stores. Page opens an application page at a path with the preference already in place, while
// kGates is a bare window whose gates share one store, so that gates made before and after an
// acceptance can be compared. The tests press buttons, let the window settle, and then read the
// visible items, the gate's `blocked` property and the preference.
QHash<QString, PreferenceStore::Value> stored(std::optional<PreferenceStore::Value> value)
{
    QHash<QString, PreferenceStore::Value> values;
    // With nullopt the map has no entry, which keeps "nothing stored" apart from the stored empty
    // string in the table below.
    if (value)
        values.insert(conciergeNoticeKey, *value);
    return values;
}

// An application page with the notice's preference preset. The map of stored values goes to the
// base class, so it is complete before the page starts and the gate can find it when it is made.
struct Page : KeyboardPage {
    explicit Page(std::optional<PreferenceStore::Value> value, const QString& locale = QStringLiteral("en"),
                  QSize size = {1280, 900}, bool dark = true, const QString& path = QStringLiteral("/concierge"))
        : KeyboardPage(stored(std::move(value)), locale, dark, size, path)
    {
        // Waits for the gate and not for the notice, because a stored "1" means that no notice
        // appears.
        EXPECT_TRUE(probe.waitShown(QStringLiteral("conciergeDisclaimerGate")));
    }
    bool noticeShown() const { return visible(QStringLiteral("conciergeNotice")) != nullptr; }
    std::optional<QString> storedValue() const { return t.scope->preferences().getString(conciergeNoticeKey); }
};

// Three gates side by side over pages with a counting button: two made at
// once, a third made when `third` is set.
const QByteArray kGates = QByteArrayLiteral(R"(
import QtQuick
import Testavia.Design
import Testavia.Features.Concierge
import Testavia.Navigation
Window {
    id: window
    required property PageScopes scopes
    property bool third: false
    width: 1500; height: 800
    Component {
        id: page
        Item {
            TavTextButton {
                objectName: "pageButton"
                property int presses: 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                label: "Page"
                onClicked: presses++
            }
        }
    }
    ConciergeDisclaimerGate { objectName: "gateA"; x: 0; width: 500; height: 800; locale: "en"; scopes: window.scopes; page: page }
    ConciergeDisclaimerGate { objectName: "gateB"; x: 500; width: 500; height: 800; locale: "en"; scopes: window.scopes; page: page }
    Loader {
        x: 1000; width: 500; height: 800
        active: window.third
        sourceComponent: ConciergeDisclaimerGate { objectName: "gateC"; locale: "en"; scopes: window.scopes; page: page }
    }
}
)");

// When nothing has the focus the name is empty, so a lost focus shows as a wrong entry in the list
// of names.
QString focusName(QQuickWindow* window)
{
    QQuickItem* item = window->activeFocusItem();
    return item ? item->objectName() : QString();
}

} // namespace

TEST(ConciergeNotice, StoredValueTable)
{
    // Only the string "1" takes the notice away. The string "true" and a boolean true look like an
    // acceptance but do not count, so another spelling or another type keeps the notice up.
    struct Case {
        const char* name;
        std::optional<PreferenceStore::Value> value;
        bool shown;
    };
    const QList<Case> cases{
        {"none", std::nullopt, true},
        {"\"1\"", QStringLiteral("1"), false},
        {"\"true\"", QStringLiteral("true"), true},
        {"empty", QString(), true},
        {"\"0\"", QStringLiteral("0"), true},
        {"a stored boolean true", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(c.value);
        EXPECT_EQ(p.noticeShown(), c.shown);
        // The page is there either way; only the notice's gate holds it.
        EXPECT_NE(p.visible(QStringLiteral("conciergeGateContent")), nullptr);
        EXPECT_EQ(p.visible(QStringLiteral("conciergeNoticeBarrier")) != nullptr, c.shown);
        // A disabled Qt Quick item takes neither mouse nor keyboard input, so the page is held by
        // this as well as by the barrier lying over it.
        EXPECT_EQ(p.visible(QStringLiteral("conciergeGateContent"))->isEnabled(), !c.shown);
    }
}

TEST(ConciergeNotice, BarrierTakesEveryPressAndTabStaysInTheNotice)
{
    test::TestScope t;
    test::QuickProbe probe(*t.scope, kGates, {1500, 800});
    ASSERT_TRUE(probe.waitShown(QStringLiteral("conciergeNotice")));
    QQuickItem* gateA = probe.require(QStringLiteral("gateA"));
    // Searched inside gateA because the gates use the same object names, and a search of the whole
    // window could find another gate's button.
    QQuickItem* pageButton = test::visibleByName(gateA, QStringLiteral("pageButton"));
    ASSERT_NE(pageButton, nullptr);

    // A press where the page's button lies, and one on the bare barrier.
    probe.click(pageButton);
    // Ten pixels in from the gate's lower left corner, at (10, 790) in the window, far from the
    // page's button at the top.
    const QPointF corner = gateA->mapToScene(QPointF(10, gateA->height() - 10));
    QTest::mouseClick(probe.window(), Qt::LeftButton, {}, corner.toPoint());
    // Lets the window settle before the counter is read, since a 0 read too early would prove
    // nothing.
    EXPECT_TRUE(probe.idle());
    EXPECT_EQ(pageButton->property("presses").toInt(), 0);
    EXPECT_TRUE(gateA->property("blocked").toBool());
    EXPECT_NE(test::visibleByName(gateA, QStringLiteral("conciergeNotice")), nullptr);

    // Tab and Shift+Tab go round the two buttons of the notice that has the
    // keyboard, never into a page.
    QQuickItem* back = test::visibleByName(gateA, QStringLiteral("conciergeNoticeBack"));
    ASSERT_NE(back, nullptr);
    back->forceActiveFocus(Qt::TabFocusReason);
    QStringList seen;
    // The focus starts on Back, so four Tabs give Accept, Back, Accept, Back, and Shift+Tab from
    // Back then goes round to Accept. A page item in the ring would break this alternation.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(probe.window(), Qt::Key_Tab);
        seen.append(focusName(probe.window()));
    }
    QTest::keyClick(probe.window(), Qt::Key_Backtab);
    seen.append(focusName(probe.window()));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("conciergeNoticeAccept"), QStringLiteral("conciergeNoticeBack"),
                                 QStringLiteral("conciergeNoticeAccept"), QStringLiteral("conciergeNoticeBack"),
                                 QStringLiteral("conciergeNoticeAccept")}));
    // The names do not tell the gates apart, so the focused item must also be shown to lie inside
    // gateA.
    EXPECT_TRUE(gateA->isAncestorOf(probe.window()->activeFocusItem()));
}

TEST(ConciergeNotice, AcceptingFreesThisGateAndLaterOnesOnly)
{
    test::TestScope t;
    test::QuickProbe probe(*t.scope, kGates, {1500, 800});
    ASSERT_TRUE(probe.waitShown(QStringLiteral("conciergeNotice")));
    QQuickItem* gateA = probe.require(QStringLiteral("gateA"));
    QQuickItem* gateB = probe.require(QStringLiteral("gateB"));

    probe.click(test::visibleByName(gateA, QStringLiteral("conciergeNoticeAccept")));
    // Lifted at once, and the page takes presses.
    EXPECT_FALSE(gateA->property("blocked").toBool());
    // Comes after the check of `blocked`, which has to be false straight after the click; the
    // notice's items are looked for only once the window has settled.
    ASSERT_TRUE(probe.idle());
    EXPECT_EQ(test::visibleByName(gateA, QStringLiteral("conciergeNotice")), nullptr);
    QQuickItem* pageButton = test::visibleByName(gateA, QStringLiteral("pageButton"));
    probe.click(pageButton);
    EXPECT_EQ(pageButton->property("presses").toInt(), 1);
    // The value is read three ways, from the live store, from the store given by reopen and from
    // the preferences file, so an acceptance kept only in memory would fail.
    EXPECT_EQ(t.scope->preferences().getString(conciergeNoticeKey), QStringLiteral("1"));
    EXPECT_EQ(t.reopen()->getString(conciergeNoticeKey), QStringLiteral("1"));
    EXPECT_EQ(test::storedPreferenceText(t.prefsPath(), conciergeNoticeKey), QStringLiteral("1"));

    // The gate made before keeps its notice; one made after shows none.
    EXPECT_TRUE(gateB->property("blocked").toBool());
    EXPECT_NE(test::visibleByName(gateB, QStringLiteral("conciergeNotice")), nullptr);
    // The third gate is made only now, with the acceptance stored, whereas gateA and gateB were
    // made when nothing was. That difference in age is what the following checks rest on.
    probe.window()->setProperty("third", true);
    ASSERT_TRUE(probe.waitShown(QStringLiteral("gateC")));
    QQuickItem* gateC = probe.require(QStringLiteral("gateC"));
    EXPECT_FALSE(gateC->property("blocked").toBool());
    EXPECT_EQ(test::visibleByName(gateC, QStringLiteral("conciergeNotice")), nullptr);
}

TEST(ConciergeNotice, AFailedWriteStillFreesThisGateWithOneDiagnosticLine)
{
    test::TestScope t;
    test::QuickProbe probe(*t.scope, kGates, {1500, 800});
    ASSERT_TRUE(probe.waitShown(QStringLiteral("conciergeNotice")));
    // Comes after the notice is up and before the press, so that the write which fails is the one
    // that stores the acceptance.
    test::ReadOnlyFolder readOnly(t.dir.path());
    if (!readOnly.readOnly())
        GTEST_SKIP() << "this file system cannot make a folder read-only";
    test::LoggedMessages log;
    QQuickItem* gateA = probe.require(QStringLiteral("gateA"));
    probe.click(test::visibleByName(gateA, QStringLiteral("conciergeNoticeAccept")));
    EXPECT_FALSE(gateA->property("blocked").toBool());
    // The message may arrive later than the click returns, so it is waited for first; the count
    // after it then rules out a second line so far.
    EXPECT_TRUE(probe.waitFor([&] { return !log.startingWith(QStringLiteral("[concierge]")).isEmpty(); }));
    EXPECT_EQ(log.startingWith(QStringLiteral("[concierge]")).size(), 1);
    // The file may be absent, as the folder refused the write. If it is there, the key must have
    // no text in it.
    if (QFile::exists(t.prefsPath())) {
        EXPECT_EQ(test::storedPreferenceText(t.prefsPath(), conciergeNoticeKey), QString());
    }
}

TEST(ConciergeNotice, BackToVaultStoresNothingAndTheNextPageAsksAgain)
{
    Page p(std::nullopt);
    p.press(QStringLiteral("conciergeNoticeBack"));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.t.scope->router().path() == QStringLiteral("/en/vault"); }))
        << p.t.scope->router().path().toStdString();
    // An absent value, not an empty string: going back leaves no entry behind, so the next page
    // finds the same state as a first visit.
    EXPECT_EQ(p.storedValue(), std::nullopt);
    p.go(QStringLiteral("/en/concierge/my-bookings"));
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("conciergeNotice")));
}

TEST(ConciergeNotice, ActionsSitAtTheTwoEndsMirroredInArabic)
{
    for (const char* locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        Page p(std::nullopt, QLatin1String(locale));
        QQuickItem* back = p.visible(QStringLiteral("conciergeNoticeBack"));
        QQuickItem* accept = p.visible(QStringLiteral("conciergeNoticeAccept"));
        QQuickItem* panel = p.visible(QStringLiteral("conciergeNoticePanel"));
        ASSERT_TRUE(back && accept && panel);
        // Both centres are taken in the panel's coordinates. The two sides of the comparison must
        // agree: Back is left of Accept in English and is not in Arabic.
        const qreal backX = back->mapToItem(panel, QPointF(back->width() / 2, 0)).x();
        const qreal acceptX = accept->mapToItem(panel, QPointF(accept->width() / 2, 0)).x();
        EXPECT_EQ(backX < acceptX, QLatin1String(locale) == QLatin1String("en"));
        EXPECT_LE(panel->width(), 576);
        // Each at its own size, on one line, at the two ends of the panel's content.
        const QRectF backBox = back->mapRectToItem(panel, QRectF(0, 0, back->width(), back->height()));
        const QRectF acceptBox = accept->mapRectToItem(panel, QRectF(0, 0, accept->width(), accept->height()));
        EXPECT_FALSE(backBox.intersects(acceptBox));
        EXPECT_EQ(accept->width(), accept->implicitWidth());
        EXPECT_NEAR(backBox.center().y(), acceptBox.center().y(), 1);
        // Compares the outer margins without fixing their size. In a panel 576 wide, for example,
        // a leftmost edge at 24 needs a rightmost edge at 552, give or take one.
        const qreal start = std::min(backBox.left(), acceptBox.left());
        const qreal end = std::max(backBox.right(), acceptBox.right());
        EXPECT_NEAR(start, panel->width() - end, 1);
    }
}

TEST(ConciergeNotice, NarrowAndLowWindowsWrapTheActionsAndScroll)
{
    Page p(std::nullopt, QStringLiteral("fr"), {360, 420});
    QQuickItem* back = p.visible(QStringLiteral("conciergeNoticeBack"));
    QQuickItem* accept = p.visible(QStringLiteral("conciergeNoticeAccept"));
    ASSERT_TRUE(back && accept);
    // Accept must start at or below Back's lower edge, with one pixel allowed for rounding, so the
    // buttons stand on separate lines.
    EXPECT_GT(accept->mapToScene({0, 0}).y(), back->mapToScene({0, back->height()}).y() - 1);
    EXPECT_EQ(accept->width(), accept->implicitWidth());
    QQuickItem* scroll = p.visible(QStringLiteral("conciergeNoticeScroll"));
    ASSERT_NE(scroll, nullptr);
    // The content has to be taller than its view, or the keyboard press below would not need any
    // scrolling to reach the button.
    EXPECT_GT(scroll->property("contentHeight").toReal(), scroll->height());
    // The last button is brought into view from the keyboard.
    p.press(QStringLiteral("conciergeNoticeAccept"));
    EXPECT_FALSE(p.noticeShown());
}

TEST(ConciergeNoticePictures, OverTheConciergePage)
{
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    // Two languages, two themes and two widths give eight pictures, with names such as
    // notice_en_dark_1280.png. They are saved but not compared with anything; a failed save fails
    // the test.
    for (const char* locale : {"en", "ar"})
        for (const bool dark : {true, false})
            for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
                Page p(std::nullopt, QLatin1String(locale), size, dark);
                EXPECT_TRUE(p.probe.idle());
                EXPECT_TRUE(p.probe.grab().save(dir + QStringLiteral("/notice_%1_%2_%3.png")
                                                          .arg(QLatin1String(locale),
                                                               dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                          .arg(size.width())));
            }
}
