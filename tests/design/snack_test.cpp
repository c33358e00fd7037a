// The snack-bar messenger: its queue on the manual clock, the notice in the
// root view from QML and from C++, mirrored in Arabic, and the customer-surface
// store's failed write told through it.
#include "design/snack_messenger.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

QString titleOf(const SnackMessenger& m) { return m.showing() ? m.current().title : QStringLiteral("<none>"); }

// Evaluates `expression` in the root view's context, with the modules that
// hold the router and the notices imported.
void runInRoot(QuickProbe& probe, const QString& expression)
{
    QQmlComponent component(&probe.engine());
    component.setData("import QtQml\nimport Testavia\nimport Testavia.Design\nQtObject {}\n",
                      QUrl(QStringLiteral("qrc:/testavia-snack-run.qml")));
    std::unique_ptr<QObject> scope(component.create(qmlContext(probe.window())));
    ASSERT_TRUE(scope) << component.errorString().toStdString();
    QQmlExpression e(qmlContext(scope.get()), scope.get(), expression);
    e.evaluate();
    ASSERT_FALSE(e.hasError()) << e.error().toString().toStdString();
}

} // namespace

TEST(SnackMessenger, ShowsOneNoticeAtATimeInOrderForFourSecondsEach)
{
    TestScope t;
    SnackMessenger& m = t.scope->registry().get<SnackMessenger>();
    EXPECT_FALSE(m.showing());
    m.show({}, {}); // nothing to say
    EXPECT_FALSE(m.showing());

    m.show(QStringLiteral("First"), QStringLiteral("details"));
    m.show(QStringLiteral("Second"));
    m.show(QStringLiteral("Third"));
    EXPECT_EQ(titleOf(m), "First");
    EXPECT_EQ(m.current().body, "details");
    EXPECT_EQ(m.waiting(), 2);

    t.clock->advanceMs(3999);
    EXPECT_EQ(titleOf(m), "First");
    t.clock->advanceMs(1);
    EXPECT_EQ(titleOf(m), "Second");
    EXPECT_EQ(m.current().body, "");
    // Dismissing ends this one now and gives the next its full time.
    t.clock->advanceMs(1000);
    m.dismiss();
    EXPECT_EQ(titleOf(m), "Third");
    t.clock->advanceMs(3999);
    EXPECT_EQ(titleOf(m), "Third");
    t.clock->advanceMs(1);
    EXPECT_EQ(titleOf(m), "<none>");

    // A notice after a quiet spell shows at once.
    t.clock->advanceMs(60'000);
    m.show(QStringLiteral("Later"));
    EXPECT_EQ(titleOf(m), "Later");
}

TEST(SnackMessenger, TheRootViewShowsNoticesFromQmlAndCppAboveThePage)
{
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "ar" : "en");
        TestScope t;
        QuickProbe probe(*t.scope);
        runInRoot(probe, QStringLiteral("Router.go('/%1/onboarding')").arg(arabic ? "ar" : "en"));
        EXPECT_TRUE(probe.idle());
        EXPECT_FALSE(probe.shows(QStringLiteral("tavSnackBar")));

        runInRoot(probe, QStringLiteral("TavSnacks.show('File saved', '<b>report.pdf</b>')"));
        ASSERT_TRUE(probe.waitShown(QStringLiteral("tavSnackBar")));
        EXPECT_EQ(probe.text(QStringLiteral("tavSnackTitle")), "File saved");
        // Plain text: markup shows as written.
        EXPECT_EQ(probe.text(QStringLiteral("tavSnackBody")), "<b>report.pdf</b>");
        QQuickItem* title = probe.require(QStringLiteral("tavSnackTitle"));
        EXPECT_EQ(title->property("textFormat").toInt(), Qt::PlainText);
        EXPECT_EQ(title->property("font").value<QFont>().weight(), QFont::DemiBold);
        EXPECT_LT(probe.require(QStringLiteral("tavSnackBody"))->property("font").value<QFont>().pixelSize(),
                  title->property("font").value<QFont>().pixelSize());
        EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(),
                  arabic ? Qt::AlignRight : Qt::AlignLeft);

        // At the foot of the window, centred, over whatever page is shown.
        QQuickItem* bar = probe.require(QStringLiteral("tavSnackBar"));
        const QRectF r = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        EXPECT_NEAR(r.center().x(), probe.window()->width() / 2.0, 1.0);
        EXPECT_NEAR(r.bottom(), probe.window()->height() - 24, 1.0);
        QQuickItem* host = probe.require(QStringLiteral("tavSnackHost"));
        QQuickItem* routerView = probe.require(QStringLiteral("routerView"));
        EXPECT_EQ(host->parentItem(), routerView->parentItem());
        for (QQuickItem* sibling : host->parentItem()->childItems()) {
            if (sibling != host) {
                EXPECT_GT(host->z(), sibling->z()) << sibling->metaObject()->className();
            }
        }

        // The next one, from C++ through the scope, waits its turn and has no body.
        t.scope->registry().get<SnackMessenger>().show(QStringLiteral("From the store"));
        EXPECT_EQ(probe.text(QStringLiteral("tavSnackTitle")), "File saved");
        t.clock->advanceMs(4000);
        EXPECT_TRUE(probe.waitText(QStringLiteral("tavSnackTitle"), "From the store"));
        EXPECT_FALSE(probe.shows(QStringLiteral("tavSnackBody")));
        t.clock->advanceMs(4000);
        EXPECT_TRUE(probe.waitHidden(QStringLiteral("tavSnackBar")));
    }
}

TEST(SnackMessenger, AFailedWriteOfTheCustomerSurfaceStoreIsToldOnce)
{
    TestScope t;
    SnackMessenger& m = t.scope->registry().get<SnackMessenger>();
    DemoSurfaceController& store = t.scope->feature<SurfaceScope>().demoSurface();
    // The file cannot be replaced while its path is a folder.
    ASSERT_TRUE(QDir().mkdir(t.prefsPath()));
    DemoRecipient ana;
    ana.name = QStringLiteral("Ana");
    store.addRecipient(ana);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.showing(); }, 3000));
    EXPECT_EQ(m.current().title,
              "Your last change could not be saved on this device. It is kept until you close the app.");
    EXPECT_EQ(m.current().body, "");
    EXPECT_EQ(m.waiting(), 0);
}
