// The tutorial: its steps in order, where each "Go" leads under the page's
// language, a card that takes no input besides "Go", and the gated pages a
// locked vault shows locked, in the application's window.
#include "features/help/tutorial_steps.h"
#include "navigation/routes.h"
#include "support/keyboard_page.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::KeyboardPage;
using tav::test::visibleByName;

namespace {

struct Tutorial : KeyboardPage {
    // The initializer locale(locale) sets the member from the parameter of the same name; back()
    // needs it later to build the path.
    explicit Tutorial(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900})
        : KeyboardPage({}, locale, false, size, Routes::tutorial()), locale(locale)
    {
        EXPECT_TRUE(probe.waitShown(QStringLiteral("tutorialScreen")));
    }
    QQuickItem* step(int index) const { return visible(QStringLiteral("tutorialStep") + QString::number(index)); }
    // Each card has a button of the same name, so the search starts at the card. This go(int) also
    // hides the go() taking a location that the base offers.
    void go(int index)
    {
        QQuickItem* button = visibleByName(step(index), QStringLiteral("tutorialGo"));
        ASSERT_NE(button, nullptr);
        probe.reveal(button);
        probe.click(button);
        EXPECT_TRUE(probe.idle());
    }
    // Goes by the router straight to the tutorial's location under the same language, and does not
    // step back through history. Callers need it before the next go(), which looks for cards on
    // the tutorial.
    void back()
    {
        t.scope->router().go(u'/' + locale + Routes::tutorial());
        ASSERT_TRUE(probe.waitShown(QStringLiteral("tutorialScreen")));
    }
    QString location() const { return t.scope->router().location(); }

    QString locale;
};

} // namespace

TEST(Tutorial, StepsAreOneToFiveWithTheirPages)
{
    const QList<TutorialStep>& steps = tutorialSteps();
    const QStringList routes{Routes::myIdentity(), Routes::vault(), Routes::recipients(), Routes::securityDelivery(),
                             Routes::findProfessional()};
    ASSERT_EQ(steps.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(steps.at(i).number, i + 1);
        EXPECT_EQ(steps.at(i).route, routes.at(i));
    }

    Tutorial p;
    QStringList numbers;
    // Starting below zero lets a first card at y = 0 pass the strict comparison.
    qreal y = -1;
    for (int i = 0; i < 5; ++i) {
        QQuickItem* card = p.step(i);
        ASSERT_NE(card, nullptr);
        numbers.append(visibleByName(card, QStringLiteral("tutorialStepNumber"))->property("text").toString());
        EXPECT_GT(card->y(), y);
        y = card->y();
    }
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(p.text(QStringLiteral("tutorialStep0"), QStringLiteral("tutorialStepTitle")), QStringLiteral("Set up your identity"));
    // The video card is 16:9 and its second line at most 448 wide.
    QQuickItem* video = p.visible(QStringLiteral("tutorialVideo"));
    // The width is a qreal, so the division keeps its fraction; the tolerance of 1 leaves room for
    // rounding.
    EXPECT_NEAR(video->height(), video->width() * 9 / 16, 1);
    EXPECT_LE(p.visible(QStringLiteral("tutorialVideoText"))->width(), 448);
}

TEST(Tutorial, GoLeadsUnderThePagesLanguageAndTheCardElsewhereDoesNothing)
{
    Tutorial p(QStringLiteral("fr"));
    // A tap on the card outside "Go": on its title, then on the video card.
    QQuickItem* title = visibleByName(p.step(3), QStringLiteral("tutorialStepTitle"));
    p.probe.reveal(title);
    p.probe.click(title);
    p.probe.click(p.visible(QStringLiteral("tutorialVideo")));
    // A tap that wrongly started a navigation gets time to finish it before the location is read.
    EXPECT_TRUE(p.probe.idle());
    EXPECT_EQ(p.location(), QStringLiteral("/fr") + Routes::tutorial());

    p.go(3);
    // Written out here instead of taken from Routes, so a change to either path constant fails the
    // test.
    EXPECT_EQ(p.location(), QStringLiteral("/fr/vault/security-delivery"));
    p.back();
    p.go(4);
    EXPECT_EQ(p.location(), QStringLiteral("/fr/professional/find"));
}

TEST(Tutorial, LockedTheFirstThreeStepsStillNavigateAndShowTheLockedView)
{
    Tutorial p(QStringLiteral("ar"));
    // The rest means nothing over an open vault, so the premise is checked first.
    ASSERT_TRUE(p.t.scope->feature<VaultScope>().locked());
    const QStringList routes{Routes::myIdentity(), Routes::vault(), Routes::recipients()};
    for (int i = 0; i < 3; ++i) {
        // Names the step in failures, also those raised inside go() and back().
        SCOPED_TRACE(i);
        p.go(i);
        // The location has to be the gated page's own: the locked view stands there, and no
        // redirect takes its place.
        EXPECT_EQ(p.location(), QStringLiteral("/ar") + routes.at(i));
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("vaultLockedView")));
        p.back();
    }
}
