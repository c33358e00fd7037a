/*
 * Exercises UpdaterService in its three jobs: the minimum-version gate, answered by the local
 * services, and the feed checks and the install, answered by an installer that the test controls.
 * Each call of updater() makes a new service over the same preferences, clock and installer, so
 * the time of the last check passes from one service to the next as it would across restarts. A
 * test first sets the stored time, the installer's status or the service's next answer, then
 * awaits one call and compares its result and the recorded time.
 */
#include "emulator/services_fixture.h"
#include "fake_installer.h"
#include "platform/secure_http/secure_http_client.h"
#include "services/updater/updater_service.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QTcpServer>

using namespace tav;
using tav::test::await;
using tav::test::FakeInstaller;

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
const QString kMinSupportedPath = QStringLiteral("/auth/api/v1/version/min-supported");

// An updater over a fresh preference file and a manual clock, speaking to the
// local services, with a fake native core.
class UpdaterTest : public test::LocalServicesTest {
protected:
    // An empty authBaseUrl stands for the local services. The default product version has a build
    // number on purpose, since the service drops it before comparing.
    std::unique_ptr<UpdaterService> updater(QString authBaseUrl = {}, QString productVersion = QStringLiteral("1.0.9+9"))
    {
        UpdaterService::Options options;
        options.feedUrl = QStringLiteral("https://downloads.example.test/updates/");
        options.productVersion = std::move(productVersion);
        options.clock = t.clock;
        options.client = std::make_unique<SecureHttpClient>(env.securityContext(), Pinset());
        // Shared with the fixture, so a test can still change the status and read the counts once
        // the service has its options.
        options.installer = installer;
        return std::make_unique<UpdaterService>(authBaseUrl.isEmpty() ? env.authBaseUrl : authBaseUrl,
                                                t.scope->preferences(), std::move(options));
    }
    // Empty when no check has been recorded.
    std::optional<std::int64_t> lastCheck() { return t.scope->preferences().getInt(UpdaterKeys::lastCheckMs); }

    test::TestScope t;
    std::shared_ptr<FakeInstaller> installer = std::make_shared<FakeInstaller>();
};

} // namespace

TEST_F(UpdaterTest, TheRunningVersionIsTheProductVersionBeforeItsBuildNumber)
{
    EXPECT_EQ(updater()->appVersion().toString(), QStringLiteral("1.0.9"));
    EXPECT_TRUE(updater()->appVersion().build.isEmpty());
    EXPECT_EQ(updater({}, QStringLiteral("2.0.0"))->appVersion().toString(), QStringLiteral("2.0.0"));
    // The text is cut at the first plus sign, so both build parts go and the pre-release stays.
    EXPECT_EQ(updater({}, QStringLiteral("1.2.3-rc.1+4+5"))->appVersion().toString(), QStringLiteral("1.2.3-rc.1"));
    // The cut leaves 1.0, which has no patch number and is refused.
    EXPECT_THROW(updater({}, QStringLiteral("1.0+9"))->appVersion(), VersionFormatException);
}

TEST_F(UpdaterTest, TheGateFollowsTheService)
{
    struct Case {
        const char* what;
        std::optional<std::pair<int, QString>> forced; // status and body of the next answer
        QString minVersion;                            // when not forced
        bool required;
        std::optional<QString> minimum;
    };
    // The running version compares as 1.0.9. A minimum of 1.0.9+1 is therefore newer and required;
    // had the +9 been kept, it would be older and the last row would fail. The 503 row carries a
    // well-formed body asking for 9.0.0, to show that the body of an error answer does not count.
    const Case cases[] = {
        {"503", std::pair{503, QStringLiteral("{\"min_version\":\"9.0.0\"}")}, {}, false, std::nullopt},
        {"404", std::pair{404, QString()}, {}, false, std::nullopt},
        {"a newer minimum", std::nullopt, QStringLiteral("1.1.0"), true, QStringLiteral("1.1.0")},
        {"1.0.10 is newer than 1.0.9", std::nullopt, QStringLiteral("1.0.10"), true, QStringLiteral("1.0.10")},
        {"the same version", std::nullopt, QStringLiteral("1.0.9"), false, QStringLiteral("1.0.9")},
        {"a pre-release of it", std::nullopt, QStringLiteral("1.0.9-rc.1"), false, QStringLiteral("1.0.9-rc.1")},
        {"it with a build number", std::nullopt, QStringLiteral("1.0.9+1"), true, QStringLiteral("1.0.9+1")},
    };
    for (const Case& c : cases) {
        if (c.forced)
            control->forceNext(QStringLiteral("GET"), kMinSupportedPath, c.forced->first, c.forced->second);
        else
            control->setMinVersion(c.minVersion, QStringLiteral("Version %1 fixes a flaw.").arg(c.minVersion));
        // A new service for each row, so no state held in the object carries over.
        const MinVersionGate gate = await(updater()->checkMinSupportedVersion());
        EXPECT_EQ(gate.required, c.required) << c.what;
        EXPECT_EQ(gate.current.toString(), QStringLiteral("1.0.9")) << c.what;
        EXPECT_EQ(gate.minimum ? std::optional(gate.minimum->toString()) : std::nullopt, c.minimum) << c.what;
        // The control sets a message with each minimum, so one is expected in just the rows that
        // are not forced.
        EXPECT_EQ(gate.message.has_value(), !c.forced) << c.what;
    }
    // One request per row: an error answer is not retried, and no row is answered from an earlier
    // result.
    EXPECT_EQ(control->count(QStringLiteral("GET"), kMinSupportedPath), static_cast<qint64>(std::size(cases)));
}

TEST_F(UpdaterTest, AnHtmlPageWithStatus200IsNotAMinimumVersionDocument)
{
    // Status 200 means the body is parsed, so unlike the 503 and 404 answers this one ends in an
    // exception and not in an open gate.
    control->forceNext(QStringLiteral("GET"), kMinSupportedPath, 200, QStringLiteral("<html><body>Sign in to the Wi-Fi</body></html>"),
                       QStringLiteral("text/html"));
    try {
        await(updater()->checkMinSupportedVersion());
        FAIL() << "no exception";
    } catch (const UpdaterException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("UpdaterException: min-supported: body is not valid JSON"));
    }
}

TEST_F(UpdaterTest, AnUnreachableOrRefusedServiceRequiresNothing)
{
    // Listening briefly and closing again yields a port number with no listener behind it.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const quint16 closedPort = listener.serverPort();
    listener.close();
    // The first address has no listener; the second is the services' real port over plain http.
    // Both must give a gate that requires nothing, not an exception.
    for (const QString& base : {QStringLiteral("https://127.0.0.1:%1/api/v1").arg(closedPort), QStringLiteral("http://127.0.0.1:%1/api/v1").arg(env.port)}) {
        const MinVersionGate gate = await(updater(base)->checkMinSupportedVersion());
        EXPECT_FALSE(gate.required) << base.toStdString();
        EXPECT_FALSE(gate.minimum);
        EXPECT_FALSE(gate.message);
    }
}

TEST_F(UpdaterTest, TheLaunchCheckRunsAtMostOncePer24Hours)
{
    // Taken once before the loop, because the checks move the clock; each row sets it back to this
    // value.
    const std::int64_t now = t.clock->nowMs();
    struct Case {
        const char* what;
        std::optional<std::int64_t> stored;
        bool runs;
    };
    // The limit is inclusive: at an age of 86,400,000 ms the check runs, at 86,399,999 ms it is
    // skipped. A future time does not hold the check back, so a clock that was set back cannot
    // block it for longer than a day.
    const Case cases[] = {
        {"never checked", std::nullopt, true},
        {"exactly 24 h ago", now - kDayMs, true},
        {"1 ms less than 24 h ago", now - kDayMs + 1, false},
        {"an hour ago", now - 3'600'000, false},
        {"a stored time in the future", now + kDayMs, true},
    };
    for (const Case& c : cases) {
        t.clock->setMs(now);
        // Each row replaces or removes the time that the row before left behind.
        if (c.stored)
            await(t.scope->preferences().setInt(UpdaterKeys::lastCheckMs, *c.stored));
        else
            await(t.scope->preferences().remove(UpdaterKeys::lastCheckMs));
        installer->checks = 0;
        installer->status = {UpdateOutcome::updateAvailable, QStringLiteral("1.1.0")};
        // If the service read the clock after the check, it would record now + 5,000 and the
        // comparison below would fail.
        installer->duringCheck = [this] { t.clock->advanceMs(5'000); }; // the check takes time

        const UpdateAvailability result = await(updater()->checkOnLaunch());
        EXPECT_EQ(installer->checks, c.runs ? 1 : 0) << c.what;
        // A skipped check reports no update, although the installer would offer 1.1.0.
        EXPECT_EQ(result.available, c.runs) << c.what;
        // The time recorded is the time the check started; a skipped check writes nothing.
        EXPECT_EQ(lastCheck(), c.runs ? std::optional(now) : c.stored) << c.what;
    }
    // The last row ran its check, so now is the stored value; reopen flushes the queued write
    // before it reads the file.
    EXPECT_EQ(t.reopen()->getInt(UpdaterKeys::lastCheckMs), now) << "the time survives a restart";
}

TEST_F(UpdaterTest, OnlyAnAvailableUpdateReachesThePeriodicCallback)
{
    auto service = updater();
    QList<UpdateAvailability> reported;
    // The test then calls runPeriodicCheck itself, so it need not wait for the interval to pass.
    service->startPeriodicChecks([&](const UpdateAvailability& a) { reported.append(a); });
    EXPECT_TRUE(service->periodicChecksRunning());
    EXPECT_EQ(service->periodicInterval(), std::chrono::milliseconds(86'400'000));

    for (UpdateOutcome outcome : {UpdateOutcome::upToDate, UpdateOutcome::feedEmpty, UpdateOutcome::notSupported}) {
        // The clock stands still between rounds, so without this a time left by the round before
        // would satisfy the comparison.
        await(t.scope->preferences().remove(UpdaterKeys::lastCheckMs));
        installer->status = {outcome, std::nullopt};
        await(service->runPeriodicCheck());
        EXPECT_EQ(lastCheck(), t.clock->nowMs()) << "recorded whatever the outcome";
    }
    EXPECT_TRUE(reported.isEmpty());

    // The periodic check ignores the 24-hour limit.
    t.clock->advanceMs(1'000);
    // The last recorded check is only 1,000 ms old, which a launch check would skip.
    installer->status = {UpdateOutcome::updateAvailable, QStringLiteral("1.2.0")};
    await(service->runPeriodicCheck());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.first().version, QStringLiteral("1.2.0"));
    EXPECT_EQ(installer->lastFeed, QStringLiteral("https://downloads.example.test/updates/"));
}

TEST_F(UpdaterTest, AFailingFeedCheckIsNoUpdateAndStillRecorded)
{
    class ThrowingInstaller final : public UpdateInstaller {
        QCoro::Task<UpdateStatus> checkForUpdates(QString) override
        {
            // The co_return below makes this a coroutine, so the exception is held in the task and
            // comes out where it is awaited, not at the call.
            throw std::runtime_error("feed unreachable");
            co_return UpdateStatus{};
        }
        QCoro::Task<void> applyUpdatesAndRestart(QString) override { co_return; }
    };
    // Put together here because updater() always hands over the fixture's FakeInstaller.
    UpdaterService::Options options;
    options.clock = t.clock;
    options.client = std::make_unique<SecureHttpClient>(env.securityContext(), Pinset());
    options.installer = std::make_shared<ThrowingInstaller>();
    UpdaterService service(env.authBaseUrl, t.scope->preferences(), std::move(options));
    EXPECT_FALSE(await(service.checkOnLaunch()).available);
    // The failed attempt uses up the day's launch check, so an unreachable feed is not asked again
    // at every start.
    EXPECT_EQ(lastCheck(), t.clock->nowMs());
}

TEST_F(UpdaterTest, AnInstallFailureBecomesAnUpdaterException)
{
    installer->applyError = "signature of the release is not the publisher's";
    try {
        await(updater()->installUpdateAndRestart());
        FAIL() << "no exception";
    } catch (const UpdaterException& e) {
        // The installer's own text follows the fixed prefix unchanged.
        EXPECT_EQ(e.text(), QStringLiteral("UpdaterException: update rejected (Windows publisher pin): "
                                           "signature of the release is not the publisher's"));
    }
    installer->applyError.reset();
    EXPECT_NO_THROW(await(updater()->installUpdateAndRestart()));
    // The count covers attempts, so the failed install and the successful one make 2.
    EXPECT_EQ(installer->applies, 2);
}

TEST(AvailabilityFromFfi, OnlyUpdateAvailableIsAvailable)
{
    EXPECT_TRUE(availabilityFromFfi({UpdateOutcome::updateAvailable, QStringLiteral("2.0.0")}).available);
    EXPECT_EQ(availabilityFromFfi({UpdateOutcome::updateAvailable, QStringLiteral("2.0.0")}).version, QStringLiteral("2.0.0"));
    for (UpdateOutcome o : {UpdateOutcome::upToDate, UpdateOutcome::feedEmpty, UpdateOutcome::notSupported}) {
        // A version is passed in although there is no update, to show that it is dropped and not
        // handed on.
        const UpdateAvailability a = availabilityFromFfi({o, QStringLiteral("2.0.0")});
        EXPECT_FALSE(a.available);
        EXPECT_FALSE(a.version);
    }
}
