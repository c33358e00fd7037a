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

void takeFromEnvironment(QString& value, const char* name)
{
    const QString overridden = qEnvironmentVariable(name);
    if (!overridden.isEmpty())
        value = overridden;
}

// Links carry a credential (a review or invitation token), so their base is
// an https address, or an http one on a loopback host for local runs.
bool isLinkBaseAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && SecureHttpClient::isLoopbackHost(url.host()));
}

} // namespace

ServiceConfig serviceConfigFromEnvironment()
{
    ServiceConfig c = ServiceConfig::defaults();
    takeFromEnvironment(c.authBaseUrl, ProcessEnv::authBaseUrl);
    takeFromEnvironment(c.assetsBaseUrl, ProcessEnv::assetsBaseUrl);
    takeFromEnvironment(c.inheritorBaseUrl, ProcessEnv::inheritorBaseUrl);
    takeFromEnvironment(c.notificationsBaseUrl, ProcessEnv::notificationsBaseUrl);
    const QString linkBase = qEnvironmentVariable(ProcessEnv::linkBaseUrl);
    if (isLinkBaseAddress(linkBase))
        c.linkBaseUrl = linkBase;
    else if (!linkBase.isEmpty())
        qWarning().noquote() << "[config]" << ProcessEnv::linkBaseUrl
                             << "is not an https address (nor http on a loopback host); the default link address stays";
    takeFromEnvironment(c.updateFeedUrl, ProcessEnv::updateFeedUrl);
    takeFromEnvironment(c.serviceDomain, ProcessEnv::serviceDomain);
    return c;
}

AppScopeOptions scopeOptionsFromEnvironment()
{
    AppScopeOptions options;
    options.services = serviceConfigFromEnvironment();
    Pinset pins = Pinset::forDomain(options.services.serviceDomain);
    if (!pins.pinsAnyHost())
        qWarning().noquote() << "[tls] certificate pinning is not configured: every service host's pin is a placeholder";
    options.http = std::make_shared<HttpClientFactory>(
        HttpTrustSettings{qEnvironmentVariable(ProcessEnv::extraCaFile), std::move(pins)});
    const QByteArray motion = qgetenv(ProcessEnv::reduceMotion);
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
    QCoreApplication::setOrganizationName(QStringLiteral("Corvanel"));
    QCoreApplication::setApplicationName(QStringLiteral("Testavia"));
}

QString defaultPreferencePath()
{
    const QString overridden = qEnvironmentVariable(ProcessEnv::preferences);
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

} // namespace tav
