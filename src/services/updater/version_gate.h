#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QQmlApplicationEngine;

namespace tav {

class PreferenceStore;
class SecureHttpClient;
class UpdateInstaller;
class UpdaterService;
struct UpdateAvailability;

// The minimum-version gate's verdict: whether the routed application may start,
// and the updater that start-up then keeps for the whole run.
struct VersionGateOutcome {
    bool mayStart = true;
    std::shared_ptr<UpdaterService> updater;
};

struct VersionGateSettings {
    QString authBaseUrl;
    QString feedUrl;
    QString productVersion = QStringLiteral(TESTAVIA_PRODUCT_VERSION);
    std::shared_ptr<UpdateInstaller> installer;                  // the native core's updater
    std::unique_ptr<SecureHttpClient> client;                    // required
    std::function<void(const QString&)> diagnostic;              // the debug output when empty
};

// Builds the updater, asks the authentication service for the minimum version
// and, when the running version is older, loads the "Update required" window
// into the engine (whose import path must lead to the application's module) as
// the whole application. A 2xx answer that is not a minimum-version document
// starts the application normally with a diagnostic line.
QCoro::Task<VersionGateOutcome> runVersionGate(PreferenceStore& preferences, QQmlApplicationEngine& engine,
                                               VersionGateSettings settings);

// The periodic check's callback: one diagnostic line per release found.
void reportPeriodicAvailability(const UpdateAvailability& availability, const std::function<void(const QString&)>& diagnostic);

} // namespace tav
