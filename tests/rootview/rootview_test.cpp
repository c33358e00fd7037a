/*
 * Opens the application's QML root view in a window and checks what is on screen as the router
 * moves: texts, mirroring, fades, and where the ways back lead. Most tests build a RootView, move
 * with go(), which waits until the view is idle, and then find items by objectName from the
 * window's content item. Pages behind the vault gate need unlockSession() before the move. Tests
 * of a fade call the router directly, because waiting for idle would let the fade run out. The
 * start-page test builds its own scope and engine so that it can look before any event runs.
 */
#include "app/router/router.h"
#include "app/startup.h"
#include "l10n/l10n.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::await;
using tav::test::QuickProbe;
using tav::test::visibleByName;
using tav::test::TestScope;

namespace {

// The application's root view, with page fades off unless a test asks for them.
struct RootView {
    explicit RootView(QHash<QString, PreferenceStore::Value> stored = {{PrefKeys::locale, QStringLiteral("en")}},
                      bool reducedMotion = true)
        : t(std::move(stored)), probe(*t.scope)
    {
        // Whatever the environment asks for, pages not built yet show no details.
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", reducedMotion);
        // The first page fades in while the window opens.
        EXPECT_TRUE(probe.idle());
    }

    // The vault pages stand behind the vault gate until the session is unlocked.
    void unlockSession()
    {
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                       std::make_shared<OwnerKeyMaterial>());
    }
    // Moves and waits until the view has settled, so the lookups that follow see the new page and
    // not one still fading in. A failed wait is recorded but does not stop the test.
    void go(const QString& location)
    {
        t.scope->router().go(location);
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* visible(const QString& objectName) const { return visibleByName(probe.window()->contentItem(), objectName); }
    QString text(const QString& objectName) const
    {
        QQuickItem* item = visible(objectName);
        EXPECT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        // A missing item gives an empty string once its failure is recorded, so callers can
        // compare the result without a null check.
        return item ? item->property("text").toString() : QString();
    }
    // The horizontal centre of an item, as a fraction of the window's width.
    double centreOf(const QString& objectName) const
    {
        // Maps the item's middle into the scene and divides by the window's width. An item 40 wide
        // at x 10 in a window 1000 wide gives 30 / 1000 = 0.03; mirrored to the other edge it
        // gives 0.97. The tests compare the result with 0.5 to tell the halves apart.
        QQuickItem* item = visible(objectName);
        EXPECT_NE(item, nullptr) << objectName.toStdString();
        if (!item)
            return -1;
        return item->mapToScene(QPointF(item->width() / 2, 0)).x() / probe.window()->width();
    }

    // Must stay declared before probe: members are built in this order, and probe takes *t.scope
    // in its initialiser. Destruction runs the other way, so the probe goes while the scope still
    // exists.
    TestScope t;
    QuickProbe probe;
};

} // namespace

TEST(RootView, StartsAtTheRedirectOfTheStartPath)
{
    RootView view;
    EXPECT_EQ(view.t.scope->router().location(), QStringLiteral("/en/onboarding"));
    // The start page is built after the window's first frame.
    EXPECT_TRUE(view.probe.waitShown(QStringLiteral("onboardingScreen")));
    EXPECT_EQ(view.visible(QStringLiteral("shellFrame")), nullptr);
}

TEST(RootView, APathInAnotherLanguageShowsItWithoutStoringIt)
{
    RootView view;
    await(view.t.scope->preferences().setString(PrefKeys::locale, QStringLiteral("en")));
    view.unlockSession();
    view.go(QStringLiteral("/fr/vault"));
    // The texts follow the language in the path, which l10n() takes on, while localeController()
    // and the preferences below keep the stored choice: fr on screen, en stored.
    EXPECT_EQ(view.t.scope->l10n().locale(), QStringLiteral("fr"));
    EXPECT_EQ(view.text(QStringLiteral("shellTitle")), QStringLiteral("Votre coffre"));
    EXPECT_EQ(view.text(QStringLiteral("welcomeGreeting")), QStringLiteral("Bonjour"));
    EXPECT_EQ(view.text(QStringLiteral("vaultContextName")), QStringLiteral("Coffre personnel"));

    EXPECT_EQ(view.t.scope->localeController().value(), QStringLiteral("en"));
    EXPECT_EQ(view.t.scope->preferences().getString(PrefKeys::locale), QStringLiteral("en"));
    // Flushing first means that a write of fr set off by the move would have reached the store
    // before it is opened again and read.
    await(view.t.scope->preferences().flush());
    EXPECT_EQ(view.t.reopen()->getString(PrefKeys::locale), QStringLiteral("en"));
}

TEST(RootView, TheRoutersDevelopmentSwitchShowsWhatAPageNotBuiltYetIsGiven)
{
    RootView view;
    view.unlockSession();
    view.go(QStringLiteral("/ar/notifications/preferences"));
    EXPECT_EQ(view.text(QStringLiteral("placeholderTitle")), QStringLiteral("تفضيلات الإشعارات"));
    EXPECT_EQ(view.visible(QStringLiteral("pendingPageDetails")), nullptr);

    // No move follows the switch: the page already on screen has to gain its details in place.
    view.t.scope->router().setDeveloperPages(true);
    EXPECT_TRUE(view.probe.idle());
    EXPECT_EQ(view.text(QStringLiteral("pendingPageName")), QStringLiteral("NotificationPreferencesScreen"));
    // An ungated page names no gate.
    EXPECT_EQ(view.visible(QStringLiteral("pendingPageGate")), nullptr);
    view.go(QStringLiteral("/ar/legal"));
    EXPECT_EQ(view.text(QStringLiteral("pendingPageName")), QStringLiteral("LegalHubScreen"));
    // Pages shown later start with the details.
    view.go(QStringLiteral("/ar/help/glossary"));
    EXPECT_EQ(view.text(QStringLiteral("pendingPageName")), QStringLiteral("GlossaryScreen"));
}

TEST(RootView, ArabicMirrorsTheLayoutAndEnglishTurnsItBack)
{
    RootView view;
    view.go(QStringLiteral("/ar/settings"));
    EXPECT_EQ(view.probe.window()->title(), QStringLiteral("تيستاڤيا"));
    EXPECT_EQ(view.text(QStringLiteral("shellTitle")), QStringLiteral("الإعدادات"));
    EXPECT_TRUE(view.visible(QStringLiteral("shellFrame"))->property("mirrored").toBool());
    // The back button sits at the leading edge, so mirroring moves its centre from the left half
    // of the window to the right.
    EXPECT_GT(view.centreOf(QStringLiteral("shellBack")), 0.5);

    view.go(QStringLiteral("/en/settings"));
    EXPECT_EQ(view.probe.window()->title(), QStringLiteral("Testavia"));
    EXPECT_EQ(view.text(QStringLiteral("shellTitle")), QStringLiteral("Settings"));
    EXPECT_FALSE(view.visible(QStringLiteral("shellFrame"))->property("mirrored").toBool());
    EXPECT_LT(view.centreOf(QStringLiteral("shellBack")), 0.5);
}

TEST(RootView, ThemeAndLanguageChangesKeepThePageAndWhatWasTyped)
{
    RootView view;
    view.go(QStringLiteral("/en/help/glossary"));
    // A QPointer turns null when its item is destroyed. If the page were rebuilt, this one would
    // be null while visible() found the new item, and the comparisons below would fail.
    QPointer<QQuickItem> page = view.visible(QStringLiteral("pendingPage"));
    ASSERT_NE(page, nullptr);

    // A text field on the page, as a settings form would have.
    QQmlComponent component(&view.probe.engine());
    component.setData("import QtQuick.Controls\nTextField { objectName: \"typedField\"; width: 240 }", QUrl());
    QPointer<QQuickItem> field = qobject_cast<QQuickItem*>(component.create(qmlContext(page)));
    ASSERT_NE(field, nullptr);
    field->setParentItem(page);
    view.probe.type(field, QStringLiteral("kept words"));
    ASSERT_EQ(field->property("text").toString(), QStringLiteral("kept words"));

    // Kept to show that the colour really changed. The wait below would succeed at once if the
    // window had that colour all along.
    const QColor darkBackground = view.probe.window()->color();
    await(view.t.scope->themeModeController().toggle());
    EXPECT_TRUE(view.probe.waitFor([&] { return view.probe.window()->color() == QColor(QStringLiteral("#F0EDE6")); }));
    EXPECT_NE(darkBackground, view.probe.window()->color());
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(page, view.visible(QStringLiteral("pendingPage")));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("kept words"));

    EXPECT_TRUE(view.t.scope->router().switchLocale(QStringLiteral("es")));
    EXPECT_TRUE(view.probe.idle());
    EXPECT_EQ(view.text(QStringLiteral("shellTitle")), QStringLiteral("Glosario"));
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(page, view.visible(QStringLiteral("pendingPage")));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("kept words"));
    // The page item is still the same one, so its params must have been updated in place: the
    // locale goes from en to es without a new page.
    EXPECT_EQ(page->property("params").toMap().value(QStringLiteral("locale")).toString(), QStringLiteral("es"));
}

TEST(RootView, PagesFadeInUnlessMotionIsReduced)
{
    for (const bool reduced : {false, true}) {
        RootView view({}, reduced);
        // Goes to the router directly, since the view's go() would wait until the fade is over and
        // both cases would then read 1.0.
        view.t.scope->router().go(QStringLiteral("/en/history"));
        // Slots are named after the page type and the location without its language: /en/history
        // gives page:ActivityHistoryScreen|/history.
        QQuickItem* slot = view.probe.byName(QStringLiteral("page:ActivityHistoryScreen|/history"));
        ASSERT_NE(slot, nullptr);
        if (reduced) {
            EXPECT_EQ(slot->opacity(), 1.0);
        } else {
            EXPECT_LT(slot->opacity(), 1.0);
            EXPECT_TRUE(view.probe.waitFor([&] { return slot->opacity() == 1.0; }, 2000));
        }
    }
}

// The first page after launch is on screen in the content's first frame, with
// its frame; the pages and frames after it fade in.
TEST(RootView, TheStartPageShowsAtOnceAndThePagesAfterItFadeIn)
{
    // Onboarding outside the shell on a fresh device; the sign-in page inside it.
    for (const QString& start : {QString(), QStringLiteral("/en/login")}) {
        SCOPED_TRACE(start.toStdString());
        // RootView is not used here, because its constructor waits until the window is idle and
        // the moment under test would be past.
        TestScope t({{PrefKeys::locale, QStringLiteral("en")}}, [](AppScopeOptions& o) { o.reduceMotion = false; });
        QQmlApplicationEngine engine;
        t.scope->attachTo(engine);
        QVariantMap initial;
        if (!start.isEmpty())
            initial.insert(QStringLiteral("initialRoute"), start);
        auto* window = qobject_cast<QQuickWindow*>(loadRootView(engine, RootVisibility::Hidden, initial));
        ASSERT_NE(window, nullptr);
        // The items of the window by name, hidden ones too.
        const auto named = [&](const QString& prefix) {
            // Walks the item tree breadth first: takeFirst() with append() visits each level
            // before the next, so the first match is the one nearest the root. Opacity and
            // visibility are not looked at, since the test has to find items that are still faint.
            QList<QQuickItem*> found;
            QList<QQuickItem*> todo{window->contentItem()};
            while (!todo.isEmpty()) {
                QQuickItem* item = todo.takeFirst();
                if (item->objectName().startsWith(prefix))
                    found.append(item);
                todo.append(item->childItems());
            }
            return found;
        };
        const auto pageSlots = [&] { return named(QStringLiteral("page:")); };
        // value(0) gives null for an empty list, where first() would be undefined; no frame is a
        // valid result for onboarding.
        const auto shellFrame = [&] { return named(QStringLiteral("shellFrame")).value(0); };
        // Before any event or frame.
        ASSERT_EQ(pageSlots().size(), 1);
        EXPECT_EQ(pageSlots().first()->opacity(), 1.0);
        QQuickItem* frame = shellFrame();
        EXPECT_EQ(frame != nullptr, !start.isEmpty());
        if (frame) {
            EXPECT_EQ(frame->opacity(), 1.0);
        }
        // Nor is the narrow windows' drawer built on a wide one.
        EXPECT_EQ(window->findChild<QObject*>(QStringLiteral("shellDrawer")), nullptr);

        t.scope->router().go(QStringLiteral("/en/history"));
        QQuickItem* next = named(QStringLiteral("page:ActivityHistoryScreen|/history")).value(0);
        ASSERT_NE(next, nullptr);
        EXPECT_LT(next->opacity(), 1.0);
        frame = shellFrame();
        ASSERT_NE(frame, nullptr);
        // Coming from onboarding the frame is new and fades in with the page. Coming from sign-in
        // it was already on screen, so its opacity is not checked at this point.
        if (start.isEmpty()) {
            EXPECT_LT(frame->opacity(), 1.0);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return next->opacity() == 1.0 && frame->opacity() == 1.0; }, 5000));
    }
}

TEST(RootView, PlaceholderAndNotFoundPagesShowTheirTexts)
{
    RootView view;
    view.go(QStringLiteral("/fr/pellory/legal"));
    EXPECT_EQ(view.text(QStringLiteral("placeholderTitle")), QStringLiteral("Coffre d'entreprise Pellory Pro"));
    EXPECT_EQ(view.text(QStringLiteral("placeholderComingSoon")), QStringLiteral("Bientôt disponible"));
    EXPECT_EQ(view.text(QStringLiteral("shellTitle")), QStringLiteral("Coffre d'entreprise Pellory Pro"));

    // de is not taken as a language, so the whole path is put behind the stored one: /de/vault
    // becomes /en/de/vault. The French page shown just before does not count, as the message and
    // the title are English.
    view.go(QStringLiteral("/de/vault"));
    EXPECT_EQ(view.text(QStringLiteral("notFoundText")), QStringLiteral("Route not found: /en/de/vault"));
    EXPECT_EQ(view.text(QStringLiteral("shellTitle")), QStringLiteral("Not found"));
    EXPECT_EQ(view.visible(QStringLiteral("shellBack")), nullptr);
}

TEST(RootView, BackWithoutAPreviousPageLeadsToTheVault)
{
    RootView view;
    view.go(QStringLiteral("/en/history"));
    // Nothing lies behind the page, so the button falls back to the vault. The session is still
    // locked, so only the location is checked.
    view.probe.click(view.visible(QStringLiteral("shellBack")));
    EXPECT_EQ(view.t.scope->router().location(), QStringLiteral("/en/vault"));

    view.go(QStringLiteral("/en/vault/security-delivery"));
    view.probe.click(view.visible(QStringLiteral("shellBack")));
    EXPECT_EQ(view.t.scope->router().location(), QStringLiteral("/en/vault"));
    // After four locations in a row the history is still empty: neither go() nor the fallback
    // leaves an entry to return to.
    EXPECT_FALSE(view.t.scope->router().canGoBack());
}

TEST(RootView, NoComingSoonPageAndNoPageOutsideTheShellIsADeadEnd)
{
    // Failure messages print these as numbers, counted from 0: how 1 is VaultLink and how 3 is
    // AltLeft.
    enum How { BackButton, VaultLink, Esc, AltLeft, MouseBack };
    const struct {
        QStringList visits; // the first gone to, the others pushed; the last is on screen
        How how;
        const char* expected;
    } cases[] = {
        // The walkthrough outside the shell: its "Back to vault" leads to the
        // vault of its language however it was reached...
        {{"/en/legacy-preview"}, VaultLink, "/en/vault"},
        {{"/en/insights", "/ar/death-sequence"}, VaultLink, "/ar/vault"},
        // ...and Alt+Left and the mouse's back button to the page before it,
        // as on any built page outside the shell.
        {{"/en/insights", "/en/death-sequence"}, AltLeft, "/en/insights"},
        {{"/en/insights", "/en/legacy-preview"}, MouseBack, "/en/insights"},
        {{"/en/legacy-preview"}, AltLeft, "/en/legacy-preview"},
        // A coming-soon card inside the shell.
        {{"/en/vault", "/en/legal"}, BackButton, "/en/vault"},
        // A built page outside the shell goes back to the page before it...
        {{"/en/vault", "/en/onboarding-carousel"}, AltLeft, "/en/vault"},
        {{"/en/vault", "/en/onboarding-carousel"}, MouseBack, "/en/vault"},
        // ...and stays where there is none.
        {{"/en/onboarding-carousel"}, AltLeft, "/en/onboarding-carousel"},
    };
    for (const auto& c : cases) {
        RootView view;
        view.unlockSession();
        view.go(c.visits.first());
        // push() keeps the page before it in the history, where go() does not. A case with one
        // visit therefore has nothing to go back to: sliced(1) is empty and the loop does not run.
        // Two visits leave the first as the page to return to.
        for (const QString& visit : c.visits.sliced(1))
            view.t.scope->router().push(visit);
        EXPECT_TRUE(view.probe.idle());
        const std::string what = c.visits.join(" > ").toStdString() + " how " + std::to_string(c.how);
        QQuickWindow* window = view.probe.window();
        switch (c.how) {
        case BackButton: {
            QQuickItem* back = view.visible(QStringLiteral("placeholderBack"));
            ASSERT_NE(back, nullptr) << what;
            EXPECT_EQ(back->property("text").toString(), c.visits.last().startsWith(u"/ar") ? QStringLiteral("رجوع")
                                                                                             : QStringLiteral("Back"));
            view.probe.click(back);
            break;
        }
        case VaultLink: {
            QQuickItem* link = view.visible(QStringLiteral("splashBackToVault"));
            ASSERT_NE(link, nullptr) << what;
            EXPECT_EQ(link->property("text").toString(), c.visits.last().startsWith(u"/ar")
                                                             ? QStringLiteral("العودة إلى الخزنة")
                                                             : QStringLiteral("Back to vault"));
            view.probe.click(link);
            break;
        }
        case Esc:
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        case AltLeft:
            QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
            break;
        case MouseBack:
            QTest::mouseClick(window, Qt::BackButton, Qt::NoModifier, QPoint(window->width() / 2, window->height() / 2));
            break;
        }
        // Where nothing should happen, as with one visit and Alt+Left, waiting first gives a wrong
        // move time to show.
        EXPECT_TRUE(view.probe.idle());
        EXPECT_EQ(view.t.scope->router().location(), QString::fromLatin1(c.expected)) << what;
    }
}
