/*
 * Decides at start-up whether the normal application may run. runVersionGate builds the updater,
 * awaits the minimum-version check and either lets start-up continue or loads the update-required
 * window into the engine. Each outcome it returns carries the same updater, so the caller can go
 * on using it.
 */
#include "services/updater/version_gate.h"

#include "design/tav_theme.h"
#include "platform/secure_http/secure_http_client.h"
#include "services/updater/update_required_model.h"
#include "services/updater/updater_service.h"

#include <QQmlApplicationEngine>
#include <QtDebug>

namespace tav {

namespace {

void debugLine(const QString& line) { qDebug().noquote() << line; }

} // namespace

void reportPeriodicAvailability(const UpdateAvailability& availability, const std::function<void(const QString&)>& diagnostic)
{
    (diagnostic ? diagnostic : debugLine)(QStringLiteral("[updater] periodic check: update available ")
                                          + availability.version.value_or(QString()));
}

QCoro::Task<VersionGateOutcome> runVersionGate(PreferenceStore& preferences, QQmlApplicationEngine& engine,
                                               VersionGateSettings settings)
{
    const auto diagnostic = settings.diagnostic ? settings.diagnostic : debugLine;
    UpdaterService::Options options;
    options.feedUrl = settings.feedUrl;
    options.productVersion = settings.productVersion;
    options.installer = settings.installer;
    // The client has a single owner and must be moved. settings is a by-value parameter, so this
    // takes nothing from the caller's own object.
    options.client = std::move(settings.client);
    auto updater = std::make_shared<UpdaterService>(settings.authBaseUrl, preferences, std::move(options));

    MinVersionGate gate;
    try {
        // Only UpdaterException is handled below. A product version that cannot be parsed raises
        // VersionFormatException, which leaves this function.
        gate = co_await updater->checkMinSupportedVersion();
    } catch (const UpdaterException& e) {
        // Something between us and the service (a captive portal, a proxy's
        // error page) answered 2xx with another document: start normally.
        diagnostic(QStringLiteral("[updater] min-supported answer ignored, starting normally: ") + exceptionText(e));
        co_return VersionGateOutcome{true, updater};
    }
    if (!gate.required)
        co_return VersionGateOutcome{true, updater};

    // The engine is the parent and deletes the model, so the model lives as long as the window
    // that uses it.
    auto* model = new UpdateRequiredModel(gate, updater, &engine);
    // Must come before loadData, because initial properties are applied while the root object is
    // being created.
    engine.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)}});
    installDesignFonts(); // its icons; no theme is built on this path
    engine.loadData("import Testavia.Services\nUpdateRequiredWindow {}\n", QUrl(QStringLiteral("qrc:/testavia-update-required.qml")));
    // loadData returns nothing, so an empty root list is the sign that the window was not created.
    if (engine.rootObjects().isEmpty())
        throw std::runtime_error("the update-required screen failed to load");
    co_return VersionGateOutcome{false, updater};
}

} // namespace tav
