// The help page: questions opening and closing in place, its column at a
// width of 1000, the glossary card's hover border, and where the card and the
// contact button lead, in the application's window.
#include "design/tav_palette.h"
#include "features/help/help_faq.h"
#include "navigation/routes.h"
#include "support/keyboard_page.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::KeyboardPage;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

struct HelpPage : KeyboardPage {
    explicit HelpPage(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900})
        : KeyboardPage({}, locale, true, size, Routes::help())
    {
        // EXPECT and not ASSERT, since a fatal gtest assertion returns from its function and does
        // not compile in a constructor. A page that fails to show is recorded and the test goes
        // on.
        EXPECT_TRUE(probe.waitShown(QStringLiteral("helpScreen")));
    }
    // An answer counts as open when the card named by the zero-based index holds an item in() can
    // find, so 2 looks for helpFaqAnswer inside helpFaq2.
    bool answerShown(int index) const
    {
        return in(QStringLiteral("helpFaq") + QString::number(index), QStringLiteral("helpFaqAnswer")) != nullptr;
    }
    QList<int> shown() const
    {
        QList<int> out;
        // Six matches the row count the model test expects. Walking upwards gives ascending
        // indexes whatever order the cards were tapped in, so 5 and then 2 still compares equal to
        // {2, 5}.
        for (int i = 0; i < 6; ++i)
            if (answerShown(i))
                out.append(i);
        return out;
    }
    // The null check ends this helper and not the calling test. The card is revealed first because
    // a click needs a point inside the window, and idle() lets the page settle before the caller
    // reads it.
    void click(const QString& name)
    {
        QQuickItem* item = visible(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        probe.reveal(item);
        probe.click(item);
        EXPECT_TRUE(probe.idle());
    }
};

} // namespace

TEST(HelpFaq, AnyNumberOpenAndEachClosesAlone)
{
    HelpFaqModel model;
    EXPECT_EQ(model.questions()->rowCount(), 6);
    EXPECT_EQ(model.expanded(), QList<int>());
    model.toggle(0);
    model.toggle(5);
    EXPECT_EQ(model.expanded(), (QList<int>{0, 5}));
    model.toggle(0);
    EXPECT_EQ(model.expanded(), QList<int>{5});
    // -1 and 6 lie just outside the indexes 0 to 5; toggling them has to leave the open set as it
    // was.
    model.toggle(-1);
    model.toggle(6);
    EXPECT_EQ(model.expanded(), QList<int>{5});
}

TEST(HelpPage, QuestionsOpenTogetherAndTheChevronFollows)
{
    HelpPage p;
    EXPECT_EQ(p.shown(), QList<int>());
    EXPECT_EQ(p.text(QStringLiteral("helpFaq0"), QStringLiteral("helpFaqQuestion")), QStringLiteral("What is Testavia?"));
    // A tap anywhere on the card: here on its question.
    p.click(QStringLiteral("helpFaq0"));
    p.click(QStringLiteral("helpFaq5"));
    EXPECT_EQ(p.shown(), (QList<int>{0, 5}));
    EXPECT_EQ(p.in(QStringLiteral("helpFaq0"), QStringLiteral("helpFaqChevron"))->property("name").toString(),
              QStringLiteral("expand_less"));
    EXPECT_EQ(p.in(QStringLiteral("helpFaq1"), QStringLiteral("helpFaqChevron"))->property("name").toString(),
              QStringLiteral("expand_more"));
    p.click(QStringLiteral("helpFaq0"));
    EXPECT_EQ(p.shown(), QList<int>{5});
    // From the keyboard too.
    p.press(QStringLiteral("helpFaq2"));
    EXPECT_EQ(p.shown(), (QList<int>{2, 5}));
    // A page opened again starts with every question closed.
    p.go(QStringLiteral("/en") + Routes::tutorial());
    p.go(QStringLiteral("/en") + Routes::help());
    // The empty list below would also come from a page that is not up yet, so the screen has to be
    // there first.
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("helpScreen")));
    EXPECT_EQ(p.shown(), QList<int>());
}

TEST(HelpPage, At1000TheMarginsAre140AndTheContent720)
{
    TestScope t({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    // The screen stands alone in a window of its own, without the application around it, so the
    // width of 1000 is the screen's own: 1000 less two margins of 140 leaves 720.
    QuickProbe probe(*t.scope, QByteArray(R"(
import QtQuick
import Testavia.Features.Help
Window {
    width: 1000; height: 900; visible: true
    HelpScreen { anchors.fill: parent; locale: "en" }
}
)"), QSize(1000, 900));
    EXPECT_TRUE(probe.idle());
    QQuickItem* body = probe.require(QStringLiteral("helpBody"));
    EXPECT_EQ(body->x(), 140);
    EXPECT_EQ(body->width(), 720);
    // Below 768 the margins are 24.
    probe.window()->resize(600, 900);
    EXPECT_TRUE(probe.idle());
    // The same body item is measured again, so the layout has to follow the resize in place: 600
    // less twice 24 is 552.
    EXPECT_EQ(body->x(), 24);
    EXPECT_EQ(body->width(), 552);
}

TEST(HelpPage, GlossaryCardTurnsGoldOnHoverAndLeadsUnderThePagesLanguage)
{
    HelpPage p(QStringLiteral("es"));
    QQuickItem* card = p.visible(QStringLiteral("helpGlossaryCard"));
    ASSERT_NE(card, nullptr);
    p.probe.reveal(card);
    EXPECT_TRUE(p.probe.idle());
    QObject* face = card->findChild<QObject*>(QStringLiteral("helpGlossaryCardFace"));
    ASSERT_NE(face, nullptr);
    // The page is in the dark theme.
    const QColor gold = darkPalette().gold;
    const auto borderColor = [&] { return face->property("border").value<QObject*>()->property("color").value<QColor>(); };
    // The resting colour is checked first, or a border that was gold from the start would pass.
    EXPECT_EQ(borderColor(), darkPalette().borderSubtle);
    QTest::mouseMove(p.probe.window(), card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
    // Motion is reduced: at once.
    EXPECT_TRUE(p.probe.waitFor([&] { return borderColor() == gold; }));
    EXPECT_EQ(card->property("hovered").toBool(), true);

    p.click(QStringLiteral("helpGlossaryCard"));
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/es") + Routes::glossary());

    // The first window has left the help page by now, so the contact button gets a fresh one,
    // which also covers a second language prefix.
    HelpPage ar(QStringLiteral("ar"));
    ar.click(QStringLiteral("helpContactSupport"));
    EXPECT_EQ(ar.t.scope->router().location(), QStringLiteral("/ar") + Routes::contactSupport());
}
