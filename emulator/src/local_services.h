#pragma once

#include "asset_store.h"
#include "auth_service.h"
#include "control_requests.h"
#include "inheritor_service.h"
#include "notification_service.h"
#include "portraits.h"
#include "tokens.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tav::services {

struct ServicesOptions {
    std::string minVersion = "1.0.0";
    std::optional<std::string> minVersionMessage;
    std::int64_t chunkSize = 64 * 1024;
    std::int64_t partSize = 1024 * 1024;
    // The largest request body either port reads.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    // The SQLite file of the registered owners and the inheritor service's
    // designations; in memory when empty.
    std::string authDatabase;
    // The time a request may take to arrive, from its first byte, and the
    // connections one client address may hold.
    std::int64_t requestDeadlineSeconds = 10;
    std::size_t maxConnectionsPerClient = 32;
    // The requests handled at once (a streaming answer holds none).
    std::size_t workers = 128;
    UploadLimits uploadLimits;
    InheritorLimits inheritorLimits;
    // The folder of the demonstration concierges' portraits ("<slug>.png").
    std::string portraitsDir;
};

// The paths under which each service answers, on one HTTPS port.
namespace Prefix {
inline constexpr const char* auth = "/auth/api/v1";
inline constexpr const char* assets = "/assets/api/v1";
inline constexpr const char* inheritor = "/inheritor/api/v1";
inline constexpr const char* notifications = "/notifications/api/v1";
inline constexpr const char* portraits = "/concierge/portraits";
} // namespace Prefix

// The four services on loopback and their test-only control interface. The
// services port speaks HTTPS; the control port is a separate plain-HTTP
// listener on loopback that only tests and scripts use, and only with its
// secret.
class LocalServices {
public:
    LocalServices(ServicesOptions options, AssetStore& store);

    void registerServiceRoutes(httplib::Server& server);
    // Every control request must carry "Authorization: Bearer <secret>": one
    // without it is answered 401, one with another secret 403.
    void registerControlRoutes(httplib::Server& server, std::string secret, std::function<void()> requestStop);

    // Records the ALPN protocols a client offered in a TLS handshake and the one chosen.
    void recordAlpn(std::vector<std::string> offered, std::string selected);

    // Ends every open notification stream for good: the services are stopping.
    void stopStreams();

private:
    std::optional<std::string> bearerUser(const httplib::Request& req, httplib::Response& res) const;
    bool answerForced(const httplib::Request& req, httplib::Response& res);

    void minSupported(const httplib::Request& req, httplib::Response& res);
    void listAssets(const httplib::Request& req, httplib::Response& res);
    void downloadAsset(const httplib::Request& req, httplib::Response& res);
    void deleteAsset(const httplib::Request& req, httplib::Response& res);
    void startUpload(const httplib::Request& req, httplib::Response& res);
    void uploadPart(const httplib::Request& req, httplib::Response& res);
    void completeUpload(const httplib::Request& req, httplib::Response& res);
    void abortUpload(const httplib::Request& req, httplib::Response& res);
    void signOut(const httplib::Request& req, httplib::Response& res);
    void phoneCode(const httplib::Request& req, httplib::Response& res);
    void uploadSettings(const httplib::Request& req, httplib::Response& res);
    void authenticate(AuthAnswer (AuthService::*operation)(const std::string&, std::int64_t), const httplib::Request& req,
                      httplib::Response& res);
    // The inheritor service's routes and its control requests.
    void registerInheritorRoutes(httplib::Server& server);
    void registerInheritorControlRoutes(httplib::Server& server);

    // The notification service's routes and its control requests.
    void registerNotificationRoutes(httplib::Server& server);
    void registerNotificationControlRoutes(httplib::Server& server);
    // The user of a notification route: the bearer token's subject, which
    // must be the path's user; answers the request when not.
    std::optional<std::string> notificationUser(const httplib::Request& req, httplib::Response& res) const;
    // Keeps the request's target and header names, in order, for the control interface.
    void recordNotificationRequest();
    void streamNotifications(const httplib::Request& req, httplib::Response& res);

    // The demonstration concierges' portraits: GET or HEAD
    // <portraits>/<slug>.png.
    void registerPortraitRoutes(httplib::Server& server);

    // The control of the upload settings and of the owners' storage quotas.
    void registerStorageControlRoutes(httplib::Server& server);
    // Puts the upload settings and limits of the command line back and drops
    // every quota; call with m_mutex held.
    void resetStorageControls();
    // The owner's quota: their own, or the default.
    std::int64_t quotaOf(const std::string& owner) const;
    // Drops the uploads open for longer than the limit allows.
    void dropStaleUploads();

    ServicesOptions m_options;
    const ServicesOptions m_defaults;
    AssetStore& m_store;
    TokenIssuer m_tokens;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<InheritorService> m_inheritor;
    std::unique_ptr<NotificationService> m_notifications;
    Portraits m_portraits;

    mutable std::mutex m_mutex; // guards everything below
    std::map<std::string, std::int64_t> m_counts;
    std::vector<ForcedRule> m_forced; // in the order they were asked for
    std::vector<std::string> m_offeredAlpn;
    std::string m_selectedAlpn;
    std::map<std::string, std::int64_t> m_quotas; // owner -> bytes they may hold
    nlohmann::ordered_json m_notificationRequests = nlohmann::ordered_json::array(); // the last ones, oldest first
};

// The services' clock: the system's, moved forward by the control interface
// so tests can expire sessions and tokens without waiting.
std::int64_t nowSeconds();
// The same clock in milliseconds.
std::int64_t nowMilliseconds();
void advanceServicesClock(std::int64_t seconds);
void resetServicesClock();

} // namespace tav::services
