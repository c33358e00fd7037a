#pragma once

#include "app/app_scope.h"
#include "app/first_frame_probe.h"

#include <QString>

namespace tav {

// The environment variables the application reads. Only start-up reads them,
// here; everything below takes what they say from the scope's options.
namespace ProcessEnv {
inline constexpr const char* preferences = "TESTAVIA_PREFERENCES";
inline constexpr const char* authBaseUrl = "TESTAVIA_AUTH_BASE_URL";
inline constexpr const char* assetsBaseUrl = "TESTAVIA_ASSETS_BASE_URL";
inline constexpr const char* inheritorBaseUrl = "TESTAVIA_INHERITOR_BASE_URL";
inline constexpr const char* notificationsBaseUrl = "TESTAVIA_NOTIFICATIONS_BASE_URL";
inline constexpr const char* linkBaseUrl = "TESTAVIA_LINK_BASE_URL";
inline constexpr const char* conciergePortraitBaseUrl = "TESTAVIA_CONCIERGE_PORTRAIT_BASE_URL";
inline constexpr const char* updateFeedUrl = "TESTAVIA_UPDATE_FEED_URL";
inline constexpr const char* serviceDomain = "TESTAVIA_SERVICE_DOMAIN";
// A PEM file of extra CA certificates that the HTTPS client trusts besides the
// system's roots (how a local run trusts the local services' CA).
inline constexpr const char* extraCaFile = "TESTAVIA_EXTRA_CA_FILE";
// "1" or "0": forces the reduced-motion switch (tests, screenshots).
inline constexpr const char* reduceMotion = "TESTAVIA_REDUCE_MOTION";
// "1": pages not built yet show their type, gate and parameters.
inline constexpr const char* developerPages = "TESTAVIA_DEV_PAGES";
// A path such as "/en/gallery" to show first instead of "/" (development;
// the host's --route option says the same).
inline constexpr const char* startRoute = "TESTAVIA_START_ROUTE";
// "print" or "quit": reports the first frame on standard output (and quits),
// for the start-up benchmark (first_frame_probe.h).
inline constexpr const char* firstFrameProbe = "TESTAVIA_FIRST_FRAME_PROBE";
} // namespace ProcessEnv

// The deployment's service addresses with every variable that is set and
// non-empty taken instead; the link and portrait addresses only when they are
// https, or http on a loopback host.
ServiceConfig serviceConfigFromEnvironment();

// The scope options of the running process: the service addresses and the
// HTTPS trust above, the reduced-motion override, the development pages and
// the start route.
AppScopeOptions scopeOptionsFromEnvironment();

// What the first-frame probe should do in this process.
FirstFrameProbe firstFrameProbeFromEnvironment();

// Names the organisation and the application, which place the application's
// data folders (the preference file, the device's state); called before the
// application object is made, by the host and by every tool that works on the
// same device's state.
void setApplicationNames();

// The per-user preference file: TESTAVIA_PREFERENCES when set, else
// "preferences.json" in the application's data folder.
QString defaultPreferencePath();

} // namespace tav
