#pragma once

#include "app/startup.h"

#include <QString>

#include <functional>
#include <memory>

namespace tav {

class SecureHttpClient;
class UpdateInstaller;

struct VersionGateSettings {
    QString authBaseUrl;
    QString feedUrl;
    QString productVersion = QStringLiteral(TESTAVIA_PRODUCT_VERSION);
    std::shared_ptr<UpdateInstaller> installer;                  // the native core's updater
    std::function<std::unique_ptr<SecureHttpClient>()> client;   // SecureHttpClient::create when empty
    std::function<void(const QString&)> diagnostic;              // the debug output when empty

    // The deployment's addresses, as overridden by the environment, and the
    // updater of the native core that start-up bound.
    static VersionGateSettings fromEnvironment(const AppScopeOptions& options);
};

// Start-up steps 5 to 7: builds the updater, asks the authentication service
// for the minimum version and, when the running version is older, loads the
// "Update required" window into the engine as the whole application. A 2xx
// answer that is not a minimum-version document starts the application
// normally with a diagnostic line.
QCoro::Task<VersionGateOutcome> runVersionGate(PreferenceStore& preferences, QQmlApplicationEngine& engine,
                                               VersionGateSettings settings);

// Step 8.2's callback: one diagnostic line per release found.
void reportPeriodicAvailability(const UpdateAvailability& availability, const std::function<void(const QString&)>& diagnostic);

} // namespace tav
