// The floating help button in the shell of the application's window: where
// it and its panel stand within the page area for a window width, the scrim of
// narrow windows, Arabic, a resize while open, the items and what they open,
// and the keyboard.
#include "design/tav_theme.h"
#include "features/help/help_fab.h"
#include "navigation/routes.h"
#include "support/icon_glyphs.h"
#include "support/keyboard_page.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::KeyboardPage;

namespace {

// An item's distance from the end edge and from the bottom of the page area.
struct Corner {
    // The -1 defaults are what corner() returns for an item that isn't visible. No expected value
    // in these tests is negative, so a missing item shows up as a failed comparison and not as a
    // crash.
    qreal end = -1;
    qreal bottom = -1;
    qreal width = -1;
};

// A page with the help button already showing, plus measurements taken from the reading
// direction's end side, so that one table of numbers serves English and Arabic alike.
struct Fab : KeyboardPage {
    explicit Fab(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900},
                 const QString& path = QStringLiteral("/vault"))
        : KeyboardPage({}, locale, true, size, path), rtl(locale == u"ar")
    {
        // The tests look the button up as soon as the page is built, so the constructor waits for
        // it.
        EXPECT_TRUE(probe.waitShown(QStringLiteral("helpFabButton")));
    }
    QQuickItem* pageArea() const { return visible(QStringLiteral("shellBody")); }
    Corner corner(const QString& name) const
    {
        QQuickItem* item = visible(name);
        if (!item)
            return {};
        // Both boxes are mapped to the scene first, because the item and the page area have
        // different parents and their own coordinates can't be subtracted.
        const QRectF area = pageArea()->mapRectToScene(pageArea()->boundingRect());
        const QRectF box = item->mapRectToScene(item->boundingRect());
        // The end edge is the right one, or the left one in Arabic. Distances count from the page
        // area and not from the window, so shell parts outside that area don't enter into them.
        return {rtl ? box.left() - area.left() : area.right() - box.right(), area.bottom() - box.bottom(), box.width()};
    }
    // Judged by what is on screen, not by the model's state.
    bool open() const { return visible(QStringLiteral("helpFabPanel")) != nullptr; }
    void resize(int width)
    {
        probe.window()->resize(width, 900);
        EXPECT_TRUE(probe.idle());
    }
    void click(const QString& name)
    {
        QQuickItem* item = visible(name);
        // A missing item ends this helper but not the test that called it; the test goes on to its
        // next check.
        ASSERT_NE(item, nullptr) << name.toStdString();
        probe.click(item);
        EXPECT_TRUE(probe.idle());
    }
    QString location() { return t.scope->router().location(); }

    bool rtl;
};

} // namespace

TEST(HelpFab, GeometryAndScrimFollowTheWindowWidth)
{
    // The rows sit on both sides of the two limits. 768 is the first wide width. The narrow panel
    // gives up 16 on both sides, so 392 leaves the full 360 and 391 leaves 359; at 20 the
    // difference would be -12, and the width stops at 0.
    const struct {
        qreal width;
        bool wide;
        qreal end, buttonBottom, panelBottom, panelWidth;
    } cases[] = {
        {767, false, 16, 80, 136, 360}, {768, true, 24, 24, 80, 360}, {1280, true, 24, 24, 80, 360},
        {392, false, 16, 80, 136, 360}, {391, false, 16, 80, 136, 359}, {20, false, 16, 80, 136, 0},
        {0, false, 16, 80, 136, 0},
    };
    for (const auto& c : cases) {
        const HelpFabGeometry g = helpFabGeometry(c.width);
        EXPECT_EQ(g.wide, c.wide) << c.width;
        EXPECT_EQ(g.endOffset, c.end) << c.width;
        EXPECT_EQ(g.buttonBottom, c.buttonBottom) << c.width;
        EXPECT_EQ(g.panelBottom, c.panelBottom) << c.width;
        EXPECT_EQ(g.panelWidth, c.panelWidth) << c.width;
        // A closed panel has no scrim at any width in the table; an open one has it just where the
        // layout is narrow.
        EXPECT_FALSE(helpScrimShown(false, c.width)) << c.width;
        EXPECT_EQ(helpScrimShown(true, c.width), !c.wide) << c.width;
    }
}

TEST(HelpFab, ItemsLeadToTheirRoutesAndLiveChatNowhere)
{
    HelpFabModel model;
    // The order matches the item indices. The last entry is an empty string, which is what
    // choose() gives for live chat.
    const QStringList routes{Routes::help(), Routes::glossary(), Routes::concierge(), Routes::contactSupport(), {}};
    for (int i = 0; i < 5; ++i) {
        model.toggle();
        ASSERT_TRUE(model.isOpen());
        EXPECT_EQ(model.choose(i), routes.at(i)) << i;
        // Live chat leaves the panel open; every other item closes it.
        EXPECT_EQ(model.isOpen(), i == 4) << i;
        // Live chat leaves the model open, so closing here gives toggle() a closed model to start
        // from whichever item was chosen.
        model.close();
    }
    const QList<HelpItem> items = model.items()->rows<HelpItem>();
    ASSERT_EQ(items.size(), 5);
    // The fonts have to be in place before iconGlyphs looks at the icon names.
    installDesignFonts();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items.at(i).highlighted, i == 2) << i;
        EXPECT_EQ(items.at(i).disabled, i == 4) << i;
        EXPECT_EQ(tav::test::iconGlyphs(items.at(i).iconName), 1) << items.at(i).iconName.toStdString();
    }
    // -1 and 5 lie just outside the valid indices 0 to 4; both give an empty route.
    EXPECT_EQ(model.choose(-1), QString());
    EXPECT_EQ(model.choose(5), QString());
}

TEST(HelpFab, StandsInThePageAreaAt767And768ClosedAndOpen)
{
    const struct {
        const char* locale;
        int width;
        qreal end, buttonBottom, panelBottom, panelWidth;
        bool scrim;
    } cases[] = {
        {"en", 767, 16, 80, 136, 360, true},  {"en", 768, 24, 24, 80, 360, false},
        {"en", 391, 16, 80, 136, 359, true},  {"en", 392, 16, 80, 136, 360, true},
        {"ar", 1280, 24, 24, 80, 360, false},
        {"ar", 700, 16, 80, 136, 360, true},
    };
    // A new page is built for each row, so no open panel or earlier width carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + c.locale);
        Fab f(QString::fromLatin1(c.locale), {c.width, 900});
        const Corner closed = f.corner(QStringLiteral("helpFabButton"));
        EXPECT_EQ(closed.end, c.end);
        EXPECT_EQ(closed.bottom, c.buttonBottom);
        EXPECT_EQ(closed.width, 48);
        EXPECT_FALSE(f.open());
        EXPECT_EQ(f.visible(QStringLiteral("helpFabScrim")), nullptr);
        EXPECT_EQ(f.visible(QStringLiteral("helpFabIcon"))->property("name").toString(), QStringLiteral("help_outline"));

        f.click(QStringLiteral("helpFabButton"));
        ASSERT_TRUE(f.open());
        const Corner panel = f.corner(QStringLiteral("helpFabPanel"));
        EXPECT_EQ(panel.end, c.end);
        EXPECT_EQ(panel.bottom, c.panelBottom);
        EXPECT_EQ(panel.width, c.panelWidth);
        // The button must not move when the panel opens; its icon changes instead, from
        // help_outline to close.
        EXPECT_EQ(f.corner(QStringLiteral("helpFabButton")).bottom, c.buttonBottom);
        EXPECT_EQ(f.visible(QStringLiteral("helpFabIcon"))->property("name").toString(), QStringLiteral("close"));
        // The scrim covers the page area exactly, and only when narrow.
        QQuickItem* scrim = f.visible(QStringLiteral("helpFabScrim"));
        EXPECT_EQ(scrim != nullptr, c.scrim);
        if (scrim)
            EXPECT_EQ(scrim->mapRectToScene(scrim->boundingRect()),
                      f.pageArea()->mapRectToScene(f.pageArea()->boundingRect()));
        // The same name and role, open or closed.
        EXPECT_EQ(f.visible(QStringLiteral("helpFabButton"))->property("text").toString(),
                  std::string(c.locale) == "en" ? QStringLiteral("Open help") : QStringLiteral("فتح المساعدة"));
    }
}

TEST(HelpFab, AResizeAcross768WhileOpenMovesThePanelAndKeepsItOpen)
{
    Fab f(QStringLiteral("en"), {1000, 900});
    f.click(QStringLiteral("helpFabButton"));
    EXPECT_EQ(f.corner(QStringLiteral("helpFabPanel")).bottom, 80);
    // Crossing to narrow moves the panel from 80 to 136 above the bottom and brings up the scrim.
    // The resize to 900 then goes back over the limit with the panel still open.
    f.resize(700);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.corner(QStringLiteral("helpFabPanel")).bottom, 136);
    EXPECT_EQ(f.corner(QStringLiteral("helpFabPanel")).end, 16);
    EXPECT_NE(f.visible(QStringLiteral("helpFabScrim")), nullptr);
    f.resize(900);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.corner(QStringLiteral("helpFabButton")).end, 24);
    EXPECT_EQ(f.visible(QStringLiteral("helpFabScrim")), nullptr);
}

TEST(HelpFab, LiveChatDoesNothingAndGlossaryOpensUnderThePagesLanguage)
{
    Fab f(QStringLiteral("fr"));
    const QString before = f.location();
    f.click(QStringLiteral("helpFabButton"));
    QQuickItem* chat = f.visible(QStringLiteral("helpFabItem4"));
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->isEnabled());
    EXPECT_EQ(chat->opacity(), 0.6);
    // The click goes to the disabled item itself. The panel staying open also shows that it didn't
    // pass for a click elsewhere that closes the panel.
    f.probe.click(chat);
    EXPECT_TRUE(f.probe.idle());
    EXPECT_TRUE(f.open());
    EXPECT_EQ(f.location(), before);

    f.click(QStringLiteral("helpFabItem1"));
    // The glossary route has no language part of its own, so the page's "/fr" is expected in front
    // of it.
    EXPECT_EQ(f.location(), QStringLiteral("/fr") + Routes::glossary());
    EXPECT_FALSE(f.open());
}

TEST(HelpFab, NarrowTheScrimClosesWideOnlyTheButtonOrAnItem)
{
    Fab narrow(QStringLiteral("en"), {700, 900});
    narrow.click(QStringLiteral("helpFabButton"));
    ASSERT_TRUE(narrow.open());
    // A tap on the scrim away from the panel and the button.
    QQuickItem* area = narrow.pageArea();
    // The panel hangs from the bottom end corner, so a point 20 below the top stays clear of it.
    // The horizontal middle alone would not do: in an area 700 wide the panel spans 324 to 684,
    // and the middle is 350.
    QTest::mouseClick(narrow.probe.window(), Qt::LeftButton, {},
                      area->mapToScene(QPointF(area->width() / 2, 20)).toPoint());
    EXPECT_TRUE(narrow.probe.idle());
    EXPECT_FALSE(narrow.open());

    Fab wide(QStringLiteral("en"), {1280, 900});
    wide.click(QStringLiteral("helpFabButton"));
    // `area` must be fetched again, as the old pointer belongs to the narrow window.
    area = wide.pageArea();
    QTest::mouseClick(wide.probe.window(), Qt::LeftButton, {}, area->mapToScene(QPointF(area->width() / 2, 20)).toPoint());
    EXPECT_TRUE(wide.probe.idle());
    // The same point closes nothing here, because a wide layout has no scrim to take the click.
    EXPECT_TRUE(wide.open());
    wide.click(QStringLiteral("helpFabButton"));
    EXPECT_FALSE(wide.open());
    wide.click(QStringLiteral("helpFabButton"));
    wide.click(QStringLiteral("helpFabItem0"));
    EXPECT_FALSE(wide.open());
    EXPECT_EQ(wide.location(), QStringLiteral("/en") + Routes::help());
}

TEST(HelpFab, TabReachesTheButtonOnFramedPagesAndEscapeClosesThePanel)
{
    for (const QString& path : {Routes::vault(), Routes::insights(), Routes::help(), Routes::tutorial(), Routes::login()}) {
        SCOPED_TRACE(path.toStdString());
        Fab f(QStringLiteral("en"), {1280, 900}, path);
        QQuickItem* button = f.visible(QStringLiteral("helpFabButton"));
        ASSERT_NE(button, nullptr);
        // The number of stops before the button differs from page to page, so Tab is pressed until
        // the button has the focus, with 200 as the limit if it is not reached.
        for (int i = 0; i < 200 && !button->hasActiveFocus(); ++i)
            QTest::keyClick(f.probe.window(), Qt::Key_Tab);
        ASSERT_TRUE(button->hasActiveFocus());
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.open());
        // The panel's items follow the button.
        f.key(Qt::Key_Tab);
        EXPECT_TRUE(f.visible(QStringLiteral("helpFabItem0"))->hasActiveFocus());
        // Escape is pressed with the focus on an item inside the panel, not on the button.
        f.key(Qt::Key_Escape);
        EXPECT_FALSE(f.open());
        // Space opens the panel again without another Tab, so closing it has to leave the focus
        // where the key reaches the button.
        f.key(Qt::Key_Space);
        EXPECT_TRUE(f.open());
    }
}

// Pictures only: the open panel over the dashboard, wide and narrow, in
// English and Arabic, in both themes.
TEST(HelpFabShots, OpenPanel)
{
    // Two languages, two widths and two themes make eight pictures, named like
    // fab-en-1280-dark.png.
    for (const char* locale : {"en", "ar"})
        for (const int width : {1280, 700})
            for (const bool dark : {true, false}) {
                KeyboardPage p({}, QString::fromLatin1(locale), dark, {width, 900}, Routes::vault());
                ASSERT_TRUE(p.probe.waitShown(QStringLiteral("helpFabButton")));
                p.probe.click(p.visible(QStringLiteral("helpFabButton")));
                // The picture is taken after the panel shows; grabbing straight after the click
                // could catch the page without it.
                ASSERT_TRUE(p.probe.waitShown(QStringLiteral("helpFabPanel")));
                const QString name = QStringLiteral("fab-%1-%2-%3.png")
                                         .arg(QString::fromLatin1(locale))
                                         .arg(width)
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                // TAV_SHOTS_DIR is joined to "/" at compile time, so it must be a string literal.
                // save() returns false when the file can't be written, for example because the
                // folder doesn't exist.
                EXPECT_TRUE(p.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name));
            }
}
