/*
 * Fills in the built-in service addresses.
 */
#include "config/service_config.h"

namespace tav {

ServiceConfig ServiceConfig::defaults()
{
    ServiceConfig c;
    // A bare host name, without the scheme the other settings carry.
    c.serviceDomain = QStringLiteral("testavia.app");
    // The base addresses have no trailing slash: request paths are appended as text, so "/x" gives
    // "/api/v1/x".
    c.authBaseUrl = QStringLiteral("https://auth.testavia.app/api/v1");
    c.assetsBaseUrl = QStringLiteral("https://assets.testavia.app/api/v1");
    c.inheritorBaseUrl = QStringLiteral("https://inheritor.testavia.app/api/v1");
    c.notificationsBaseUrl = QStringLiteral("https://notifications.testavia.app/api/v1");
    c.linkBaseUrl = QStringLiteral("https://testavia.app");
    // A placeholder of ours: the deployment's portrait host is not known yet.
    c.conciergePortraitBaseUrl = QStringLiteral("https://assets.testavia.app/concierge/portraits");
    // Keeps its closing slash, since it names a folder.
    c.updateFeedUrl = QStringLiteral("https://downloads.testavia.app/updates/");
    return c;
}

} // namespace tav
