#pragma once

#include "auth_service.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace tav::services {

// The settings of the notification service, set through the control interface.
struct NotificationSettings {
    std::int64_t heartbeatMs = 15'000;   // a ": keep-alive" comment on a stream silent this long
    std::int64_t maxStreamsPerUser = 4;  // a further one ends the user's oldest
};

// The largest notification the control interface adds, as compact JSON.
inline constexpr std::size_t kMaxNotificationBytes = 4'194'304;

// The notification service: each user's notifications in the services' SQLite
// file (every statement binds its values) and their open event streams.
// Every notification is stored before it is pushed, so one added while no
// stream is open is in the next list. A stream is served on its connection's
// thread, never on a worker, until it ends: the service ends it (the control
// interface, a reset, a further stream of the user past the limit), its token
// expires by the services' clock or is revoked, or its client goes away
// (noticed at the next write, or sooner when the connection shows it closed).
class NotificationService {
public:
    explicit NotificationService(const std::string& databasePath);
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // `user` is the bearer token's subject, already checked against the path.
    // read: "true", "false" or none; any other value is refused with 400.
    AuthAnswer list(const std::string& user, const std::optional<std::string>& read);
    // Sets (or clears) read_at by the services' clock and pushes the changed
    // notification to the user's streams.
    AuthAnswer update(const std::string& user, const std::string& id, const std::optional<std::string>& read,
                      std::int64_t nowMs);

    class Stream;
    // Opens a stream of the user, ending their oldest past the limit.
    std::shared_ptr<Stream> open(const std::string& user, std::string token);
    // Serves a stream until it ends. write gives false when the client has
    // gone; gone tells, between writes, whether the connection has closed;
    // valid whether the stream's token still holds. True when the service
    // ended the stream (the answer is to be completed), false when the client went.
    bool serve(const std::shared_ptr<Stream>& stream, const std::function<bool(const std::string&)>& write,
               const std::function<bool()>& gone, const std::function<bool(const std::string& token)>& valid);
    void close(const std::shared_ptr<Stream>& stream);

    // The control interface.
    // Stores a notification of the wire form for the user (the id always
    // assigned, the time unless given) and pushes it.
    AuthAnswer add(const std::string& user, const std::string& body, std::int64_t nowMs);
    // Writes bytes as they are to the user's open streams; how many took them.
    std::size_t writeRaw(const std::string& user, const std::string& bytes);
    // Ends the user's open streams; how many there were.
    std::size_t endStreams(const std::string& user);
    // {"<user>": <open streams>} of every user with one.
    nlohmann::ordered_json openStreams() const;
    // Takes "heartbeat_ms" and "max_streams_per_user" (integers of at least
    // 1); false, and no change, for anything else.
    bool configure(const nlohmann::json& settings);
    // Ends every stream, restores the settings, forgets every notification.
    void reset();
    // Makes every stream check its token again (the clock moved, a token was revoked).
    void wake();
    // Ends every stream for good: the services are stopping.
    void stop();

private:
    // Pushes one notification's event to the user's streams; call with m_mutex held.
    void push(const std::string& user, const std::string& json);
    void endAllLocked();

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_wake;
    sqlite3* m_db = nullptr;
    NotificationSettings m_settings;
    std::map<std::string, std::list<std::shared_ptr<Stream>>> m_streams; // user -> open streams, oldest first
    bool m_stopping = false;
};

} // namespace tav::services
