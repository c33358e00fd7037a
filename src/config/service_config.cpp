#include "config/service_config.h"

#include <QtGlobal>

namespace tav {

namespace {

void takeFromEnvironment(QString& value, const char* name)
{
    const QString overridden = qEnvironmentVariable(name);
    if (!overridden.isEmpty())
        value = overridden;
}

} // namespace

ServiceConfig ServiceConfig::defaults()
{
    ServiceConfig c;
    c.serviceDomain = QStringLiteral("testavia.app");
    c.authBaseUrl = QStringLiteral("https://auth.testavia.app/api/v1");
    c.assetsBaseUrl = QStringLiteral("https://assets.testavia.app/api/v1");
    c.inheritorBaseUrl = QStringLiteral("https://inheritor.testavia.app/api/v1");
    c.notificationsBaseUrl = QStringLiteral("https://notifications.testavia.app/api/v1");
    c.linkBaseUrl = QStringLiteral("https://testavia.app");
    c.updateFeedUrl = QStringLiteral("https://downloads.testavia.app/updates/");
    return c;
}

ServiceConfig ServiceConfig::fromEnvironment()
{
    ServiceConfig c = defaults();
    takeFromEnvironment(c.authBaseUrl, ServiceEnv::authBaseUrl);
    takeFromEnvironment(c.assetsBaseUrl, ServiceEnv::assetsBaseUrl);
    takeFromEnvironment(c.inheritorBaseUrl, ServiceEnv::inheritorBaseUrl);
    takeFromEnvironment(c.notificationsBaseUrl, ServiceEnv::notificationsBaseUrl);
    takeFromEnvironment(c.linkBaseUrl, ServiceEnv::linkBaseUrl);
    takeFromEnvironment(c.updateFeedUrl, ServiceEnv::updateFeedUrl);
    takeFromEnvironment(c.serviceDomain, ServiceEnv::serviceDomain);
    return c;
}

} // namespace tav
