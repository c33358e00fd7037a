/*
 * Turns the process's environment variables into the options a scope is built with, starting from
 * the defaults and replacing only what a variable sets. The service addresses are read first,
 * because the certificate pins are derived from the resulting service domain. Preferences are
 * placed by a variable or by the application's data folder, which depends on the names set
 * beforehand.
 */
#include "app/process_environment.h"

#include "platform/secure_http/http_client_factory.h"
#include "platform/secure_http/secure_http_client.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QUrl>
#include <QtDebug>
#include <QtGlobal>

namespace tav {

namespace {

// An unset variable and an empty one read the same here, so neither can blank out a default.
void takeFromEnvironment(QString& value, const char* name)
{
    const QString overridden = qEnvironmentVariable(name);
    if (!overridden.isEmpty())
        value = overridden;
}

// Links carry a credential (a review or invitation token) and portraits are
// fetched without one, so their bases are https addresses, or http ones on a
// loopback host for local runs.
bool isSafeBaseAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // The host test is needed besides validity: "example.com" parses as a valid relative address
    // whose host is empty.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && SecureHttpClient::isLoopbackHost(url.host()));
}

// Takes the variable's address when it is a safe base (see above); another
// value is named, never quoted, and the default stays.
void takeBaseAddress(QString& value, const char* name)
{
    const QString overridden = qEnvironmentVariable(name);
    // An empty value fails this test as well; the second test keeps an unset variable from causing
    // a warning.
    if (isSafeBaseAddress(overridden))
        value = overridden;
    else if (!overridden.isEmpty())
        qWarning().noquote() << "[config]" << name
                             << "is not an https address (nor http on a loopback host); the default address stays";
}

} // namespace

ServiceConfig serviceConfigFromEnvironment()
{
    ServiceConfig c = ServiceConfig::defaults();
    takeFromEnvironment(c.authBaseUrl, ProcessEnv::authBaseUrl);
    takeFromEnvironment(c.assetsBaseUrl, ProcessEnv::assetsBaseUrl);
    takeFromEnvironment(c.inheritorBaseUrl, ProcessEnv::inheritorBaseUrl);
    takeFromEnvironment(c.notificationsBaseUrl, ProcessEnv::notificationsBaseUrl);
    takeBaseAddress(c.linkBaseUrl, ProcessEnv::linkBaseUrl);
    takeBaseAddress(c.conciergePortraitBaseUrl, ProcessEnv::conciergePortraitBaseUrl);
    takeFromEnvironment(c.updateFeedUrl, ProcessEnv::updateFeedUrl);
    takeFromEnvironment(c.serviceDomain, ProcessEnv::serviceDomain);
    return c;
}

AppScopeOptions scopeOptionsFromEnvironment()
{
    AppScopeOptions options;
    options.services = serviceConfigFromEnvironment();
    options.contact = ContactSettings::defaults();
    // Must follow the line that fills options.services, so that an overridden service domain gets
    // its own pins.
    Pinset pins = Pinset::forDomain(options.services.serviceDomain);
    // Asked before the pins are moved into the client factory below.
    if (!pins.pinsAnyHost())
        qWarning().noquote() << "[tls] certificate pinning is not configured: every service host's pin is a placeholder";
    options.http = std::make_shared<HttpClientFactory>(
        HttpTrustSettings{qEnvironmentVariable(ProcessEnv::extraCaFile), std::move(pins)});
    const QByteArray motion = qgetenv(ProcessEnv::reduceMotion);
    // Left empty, the option lets the platform decide. Once the variable is set, only "1" means
    // true: "0" gives false, and so does "true".
    if (!motion.isEmpty())
        options.reduceMotion = motion == "1";
    options.developerPages = qEnvironmentVariable(ProcessEnv::developerPages) == u"1";
    options.startRoute = qEnvironmentVariable(ProcessEnv::startRoute);
    return options;
}

FirstFrameProbe firstFrameProbeFromEnvironment()
{
    return firstFrameProbeFromText(qEnvironmentVariable(ProcessEnv::firstFrameProbe));
}

void setApplicationNames()
{
    // Both names become part of the data folder's path, so changing either one makes the
    // application look for its existing preferences in another place.
    QCoreApplication::setOrganizationName(QStringLiteral("Corvanel"));
    QCoreApplication::setApplicationName(QStringLiteral("Testavia"));
}

QString defaultPreferencePath()
{
    const QString overridden = qEnvironmentVariable(ProcessEnv::preferences);
    if (!overridden.isEmpty())
        return overridden;
    // Needs setApplicationNames to have run, as the location is built from those names. The folder
    // is not created here.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

} // namespace tav
