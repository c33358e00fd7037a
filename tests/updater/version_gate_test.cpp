/*
 * Runs the version gate against the local services and checks what the user would get. A test sets
 * a minimum version or forces an answer through the control object, awaits runVersionGate, then
 * reads the outcome, the windows the QML engine loaded and the counters of the fake installer. The
 * answer has to be in place before the gate runs, because the request is made during the run. The
 * last gate test goes through Startup to cover the update checks around the gate.
 */
#include "app/startup.h"
#include "emulator/services_fixture.h"
#include "fake_installer.h"
#include "platform/secure_http/secure_http_client.h"
#include "services/updater/update_required_model.h"
#include "services/updater/updater_service.h"
#include "services/updater/version_gate.h"
#include "support/logged_messages.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::await;
using tav::test::FakeInstaller;

namespace {

// Has to equal the path the gate requests; an answer forced for another path would not reach it
// and the cases would prove nothing.
const QString kMinSupportedPath = QStringLiteral("/auth/api/v1/version/min-supported");

class VersionGateTest : public test::LocalServicesTest {
protected:
    // Builds new settings on each call, since the client is held by a unique_ptr and cannot be
    // shared between runs. The installer is shared, so the test sees the calls made on it.
    VersionGateSettings settings()
    {
        VersionGateSettings s;
        s.authBaseUrl = env.authBaseUrl;
        s.feedUrl = QStringLiteral("https://downloads.example.test/updates/");
        s.installer = installer;
        s.client = std::make_unique<SecureHttpClient>(env.securityContext(), Pinset());
        s.diagnostic = [this](const QString& line) { diagnostics.append(line); };
        return s;
    }

    // Searches depth first, the item itself before its children, and returns the first match, or
    // null for a null start. It walks childItems, the visual tree, so an item is found whatever
    // its QObject parent is.
    static QQuickItem* find(QQuickItem* from, const QString& name)
    {
        if (!from || from->objectName() == name)
            return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = find(child, name))
                return found;
        return nullptr;
    }
    static QQuickItem* item(QQmlApplicationEngine& engine, const char* name)
    {
        auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        return window ? find(window->contentItem(), QString::fromLatin1(name)) : nullptr;
    }
    // A missing item gives a text that names it, so a comparison fails with a readable message
    // instead of dereferencing null.
    static QString text(QQmlApplicationEngine& engine, const char* name)
    {
        QQuickItem* found = item(engine, name);
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

    test::TestScope t;
    std::shared_ptr<FakeInstaller> installer = std::make_shared<FakeInstaller>();
    QStringList diagnostics;
};

} // namespace

TEST_F(VersionGateTest, AnOlderVersionGetsOnlyTheUpdateRequiredScreen)
{
    // The installed version is 1.0.9, so 1.1.0 refuses the start: the minor number decides before
    // the patch number. The tags in the message are there for the plain text check below.
    control->setMinVersion(QStringLiteral("1.1.0"), QStringLiteral("Version 1.1.0 closes a <b>security</b> hole."));
    QQmlApplicationEngine engine;
    engine.addImportPath(qmlImportDir());
    const VersionGateOutcome outcome = await(runVersionGate(t.scope->preferences(), engine, settings()));
    EXPECT_FALSE(outcome.mayStart);
    ASSERT_TRUE(outcome.updater);
    ASSERT_EQ(engine.rootObjects().size(), 1);
    EXPECT_EQ(engine.rootObjects().first()->objectName(), QStringLiteral("updateRequiredWindow"));

    EXPECT_EQ(text(engine, "updateRequiredTitle"), QStringLiteral("Update required"));
    EXPECT_EQ(text(engine, "updateRequiredMessage"), QStringLiteral("Version 1.1.0 closes a <b>security</b> hole."));
    // With automatic format detection the tags would be taken as markup and vanish from the
    // screen; as plain text they show as characters.
    EXPECT_EQ(item(engine, "updateRequiredMessage")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(text(engine, "updateRequiredVersion"), QStringLiteral("Installed 1.0.9 · required 1.1.0"));
    EXPECT_EQ(item(engine, "updateRequiredButton")->property("enabled").toBool(), true);
    EXPECT_EQ(installer->checks, 0) << "no update check is scheduled";

    // "Update now" asks the core to install; a failure leaves the screen as it is.
    installer->applyError = "no release downloaded";
    // Starts capturing before the click, or a failure logged at once would be missed.
    const test::LoggedMessages logged;
    QMetaObject::invokeMethod(item(engine, "updateRequiredButton"), "clicked");
    // The failure is logged once the attempt is over.
    ASSERT_TRUE(test::waitUntil([&] {
        return !logged.startingWith(QStringLiteral("[updater]")).filter(QStringLiteral("no release downloaded")).isEmpty();
    }));
    EXPECT_EQ(installer->applies, 1);
    EXPECT_EQ(installer->lastFeed, QStringLiteral("https://downloads.example.test/updates/"));
    EXPECT_EQ(text(engine, "updateRequiredTitle"), QStringLiteral("Update required"));
    EXPECT_TRUE(item(engine, "updateRequiredButton")->property("enabled").toBool());
}

TEST_F(VersionGateTest, WithoutAMessageTheScreenShowsTheDefaultText)
{
    // The last field is the service's message; left out, it selects the default text. Only texts
    // are read here, so the second argument can be null.
    UpdateRequiredModel model({true, parseVersionLenient(QStringLiteral("1.0.9")), parseVersionLenient(QStringLiteral("1.1.0")), std::nullopt},
                              nullptr);
    EXPECT_EQ(model.message(), QStringLiteral("A required security update is available. Please update to continue."));
    EXPECT_EQ(model.versionLine(), QStringLiteral("Installed 1.0.9 · required 1.1.0"));
    EXPECT_EQ(model.buttonLabel(), QStringLiteral("Update now"));

    // Without a minimum the line leaves out the separator and the required part.
    UpdateRequiredModel noMinimum({true, parseVersionLenient(QStringLiteral("1.0.9")), std::nullopt, std::nullopt}, nullptr);
    EXPECT_EQ(noMinimum.versionLine(), QStringLiteral("Installed 1.0.9"));
}

TEST_F(VersionGateTest, ServiceFailuresAndForeignDocumentsStartTheApplication)
{
    struct Case {
        const char* what;
        int status;
        QString body;
        bool diagnosed;
    };
    // The 503 body asks for 9.9.9, which would refuse 1.0.9 if it were obeyed, so a start shows
    // that the failed status outweighs the body. Only the 200 answer, whose body is not JSON,
    // leaves a diagnostic line.
    const Case cases[] = {
        {"503", 503, QStringLiteral("{\"min_version\":\"9.9.9\"}"), false},
        {"404", 404, QStringLiteral("not found"), false},
        {"HTML with 200", 200, QStringLiteral("<html><body>Proxy login</body></html>"), true},
    };
    for (const Case& c : cases) {
        diagnostics.clear();
        control->forceNext(QStringLiteral("GET"), kMinSupportedPath, c.status, c.body, QStringLiteral("text/html"));
        QQmlApplicationEngine engine;
        engine.addImportPath(qmlImportDir());
        const VersionGateOutcome outcome = await(runVersionGate(t.scope->preferences(), engine, settings()));
        EXPECT_TRUE(outcome.mayStart) << c.what;
        EXPECT_TRUE(outcome.updater) << c.what;
        EXPECT_TRUE(engine.rootObjects().isEmpty()) << c.what;
        if (c.diagnosed)
            EXPECT_EQ(diagnostics, QStringList{QStringLiteral("[updater] min-supported answer ignored, starting normally: "
                                                              "UpdaterException: min-supported: body is not valid JSON")});
        else
            EXPECT_TRUE(diagnostics.isEmpty()) << c.what;
    }
}

TEST_F(VersionGateTest, StartupRunsTheLaunchAndPeriodicChecksOnlyWhenTheAppStarts)
{
    const auto hooks = [this] {
        StartupHooks h;
        // Startup gets the real gate with the fixture's settings, so its requests go to the local
        // services and its checks to the fake installer.
        h.versionGate = [this](PreferenceStore& store, QQmlApplicationEngine& engine, const AppScopeOptions&) {
            return runVersionGate(store, engine, settings());
        };
        return h;
    };
    {
        control->setMinVersion(QStringLiteral("1.0.0"));
        QQmlApplicationEngine engine;
        engine.addImportPath(qmlImportDir());
        Startup startup(engine, hooks());
        await(startup.run(t.dir.filePath(QStringLiteral("normal.json"))));
        ASSERT_NE(startup.scope(), nullptr);
        ASSERT_NE(startup.updater(), nullptr);
        EXPECT_TRUE(startup.updater()->periodicChecksRunning());
        // The launch check need not have begun when run() returns, hence the wait before the exact
        // count.
        EXPECT_TRUE(test::waitUntil([&] { return installer->checks > 0; }));
        EXPECT_EQ(installer->checks, 1) << "the launch check ran";
    }
    {
        // The installer belongs to the fixture, so the first block's check would otherwise still
        // be counted.
        installer->checks = 0;
        control->setMinVersion(QStringLiteral("2.0.0"));
        QQmlApplicationEngine engine;
        engine.addImportPath(qmlImportDir());
        Startup startup(engine, hooks());
        await(startup.run(t.dir.filePath(QStringLiteral("gated.json"))));
        EXPECT_EQ(startup.scope(), nullptr) << "no scope, router or shell";
        ASSERT_NE(startup.updater(), nullptr);
        EXPECT_FALSE(startup.updater()->periodicChecksRunning());
        ASSERT_EQ(engine.rootObjects().size(), 1);
        EXPECT_EQ(engine.rootObjects().first()->objectName(), QStringLiteral("updateRequiredWindow"));
        // A launch check would start as the run ends; let what it queued run too.
        test::drainEvents();
        EXPECT_EQ(installer->checks, 0);
    }
}

TEST(PeriodicReport, WritesOneDiagnosticLine)
{
    QStringList lines;
    reportPeriodicAvailability({true, QStringLiteral("1.2.0")}, [&](const QString& l) { lines.append(l); });
    EXPECT_EQ(lines, QStringList{QStringLiteral("[updater] periodic check: update available 1.2.0")});
}
