#pragma once

#include <QString>

namespace tav {

// The addresses the application talks to, as settings. Each service base
// address is an HTTPS address whose path is "/api/v1"; request paths are
// appended to it as text. The application starts from the defaults and takes
// its process's overrides (see app/process_environment.h).
struct ServiceConfig {
    QString authBaseUrl;
    QString assetsBaseUrl;
    QString inheritorBaseUrl;
    QString notificationsBaseUrl;
    QString linkBaseUrl;   // invitation and review links
    // Where the demonstration concierges' portraits are served from: a
    // portrait is this address, "/", the concierge's slug and ".png".
    QString conciergePortraitBaseUrl;
    QString updateFeedUrl; // a folder ending in "/updates/"
    QString serviceDomain; // the domain of the pinned service hosts

    // The deployment's addresses.
    static ServiceConfig defaults();
};
} // namespace tav
