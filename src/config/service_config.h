#pragma once

#include <QString>

namespace tav {

// The addresses the application talks to, as settings. Each service base
// address is an HTTPS address whose path is "/api/v1"; request paths are
// appended to it as text. Every value can be overridden by an environment
// variable (the local services write them into an env file for local runs).
struct ServiceConfig {
    QString authBaseUrl;          // TESTAVIA_AUTH_BASE_URL
    QString assetsBaseUrl;        // TESTAVIA_ASSETS_BASE_URL
    QString inheritorBaseUrl;     // TESTAVIA_INHERITOR_BASE_URL
    QString notificationsBaseUrl; // TESTAVIA_NOTIFICATIONS_BASE_URL
    QString linkBaseUrl;          // TESTAVIA_LINK_BASE_URL: invitation and review links
    QString updateFeedUrl;        // TESTAVIA_UPDATE_FEED_URL: a folder ending in "/updates/"
    QString serviceDomain;        // TESTAVIA_SERVICE_DOMAIN: the domain of the pinned service hosts

    // The deployment's addresses.
    static ServiceConfig defaults();
    // The defaults with every variable that is set and non-empty taken instead.
    static ServiceConfig fromEnvironment();
};

namespace ServiceEnv {
inline constexpr const char* authBaseUrl = "TESTAVIA_AUTH_BASE_URL";
inline constexpr const char* assetsBaseUrl = "TESTAVIA_ASSETS_BASE_URL";
inline constexpr const char* inheritorBaseUrl = "TESTAVIA_INHERITOR_BASE_URL";
inline constexpr const char* notificationsBaseUrl = "TESTAVIA_NOTIFICATIONS_BASE_URL";
inline constexpr const char* linkBaseUrl = "TESTAVIA_LINK_BASE_URL";
inline constexpr const char* updateFeedUrl = "TESTAVIA_UPDATE_FEED_URL";
inline constexpr const char* serviceDomain = "TESTAVIA_SERVICE_DOMAIN";
// A PEM file of extra CA certificates that the HTTPS client trusts besides the
// system's roots (how a local run trusts the local services' CA).
inline constexpr const char* extraCaFile = "TESTAVIA_EXTRA_CA_FILE";
} // namespace ServiceEnv

} // namespace tav
