#pragma once

#include "core/clock.h"
#include "services/updater/min_supported.h"
#include "services/updater/semantic_version.h"
#include "services/updater/update_installer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tav {

class PreferenceStore;
class SecureHttpClient;

// Whether the running version may still be used: `required` when it is older
// than the service's minimum. `minimum` and `message` are absent when the
// service gave no usable answer.
struct MinVersionGate {
    bool required = false;
    SemanticVersion current;
    std::optional<SemanticVersion> minimum;
    std::optional<QString> message;
};

struct UpdateAvailability {
    bool available = false;
    std::optional<QString> version;

    static UpdateAvailability notAvailable() { return {}; }
};

UpdateAvailability availabilityFromFfi(const UpdateStatus& status);

namespace UpdaterKeys {
// Milliseconds since the epoch at which the last launch or periodic check started.
inline const QString lastCheckMs = QStringLiteral("tav.updater.lastCheckMs");
} // namespace UpdaterKeys

// The running version's gate against the service's minimum, and update checks
// and installation through the native core.
class UpdaterService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCheckInterval = std::chrono::hours(24);

    struct Options {
        QString feedUrl;                                      // folder of the update feed, ending in "/updates/"
        QString productVersion = QStringLiteral(TESTAVIA_PRODUCT_VERSION);
        std::shared_ptr<Clock> clock;                         // the system clock when empty
        std::unique_ptr<SecureHttpClient> client;             // required
        std::shared_ptr<UpdateInstaller> installer;           // the native core's updater
    };

    UpdaterService(QString authBaseUrl, PreferenceStore& preferences, Options options, QObject* parent = nullptr);
    ~UpdaterService() override;

    // The product version before its first "+"; throws VersionFormatException
    // when it is not a version.
    SemanticVersion appVersion() const;

    // Asks the authentication service for the minimum version. An unreachable
    // service or a status outside 200-299 gives "not required"; a 2xx answer
    // that cannot be read throws UpdaterException.
    QCoro::Task<MinVersionGate> checkMinSupportedVersion();

    // Looks for a release at most once per 24 hours across runs.
    QCoro::Task<UpdateAvailability> checkOnLaunch();

    // Checks every 24 hours from now (a running timer is replaced) and calls
    // onAvailable with every check that finds a release.
    void startPeriodicChecks(std::function<void(const UpdateAvailability&)> onAvailable);
    bool periodicChecksRunning() const { return m_timer && m_timer->isActive(); }
    std::chrono::milliseconds periodicInterval() const;
    // One tick of the periodic check, as the timer runs it.
    QCoro::Task<void> runPeriodicCheck();

    // Has the native core install the release and restart the program.
    // Throws UpdaterException when it does not.
    QCoro::Task<void> installUpdateAndRestart();

    const QString& authBaseUrl() const { return m_authBaseUrl; }
    const QString& feedUrl() const { return m_options.feedUrl; }
    QString releaseListUrl() const { return m_options.feedUrl + QStringLiteral("appcast.xml"); }

private:
    QCoro::Task<UpdateAvailability> check();
    QCoro::Task<void> recordCheck(std::int64_t timeMs);
    bool rateLimitElapsed(std::int64_t nowMs) const;

    PreferenceStore& m_preferences;
    QString m_authBaseUrl;
    Options m_options;
    std::unique_ptr<QTimer> m_timer;
    std::function<void(const UpdateAvailability&)> m_onAvailable;
};

// The updater of a process whose native core's updater is not bound: the feed
// check answers notSupported and installation fails.
class UnboundUpdateInstaller final : public UpdateInstaller {
public:
    QCoro::Task<UpdateStatus> checkForUpdates(QString feedUrl) override;
    QCoro::Task<void> applyUpdatesAndRestart(QString feedUrl) override;
};

} // namespace tav
