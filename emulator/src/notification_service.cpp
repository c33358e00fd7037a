/*
 * Keeps each user's notifications in a SQLite table and feeds every change to that user's open
 * event streams. add and update write a row, read it back and queue its JSON through push; serve,
 * on the connection's own thread, drains the queue to the client. A stream goes from open through
 * serve to close. One mutex covers the database calls after construction, the settings, the stream
 * map and the queues, and one condition variable wakes all the serving threads.
 */
#include "notification_service.h"

#include "sqlite_statement.h"

#include <deque>

namespace tav::services {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

AuthAnswer refusal(int status, const std::string& message)
{
    return AuthAnswer{status, ordered_json{{"message", message}}};
}

// rowJson reads these by position, 0 for id up to 8 for time, so the order here and the indexes
// there must change together.
constexpr const char* kColumns = "id, user_id, read_at, important, archived, type, data, category, time";

// One stored notification in the wire form, its members in the service's order.
ordered_json rowJson(const Statement& row)
{
    ordered_json out = ordered_json::object();
    out["id"] = row.columnInt(0);
    out["user_id"] = row.column(1);
    // A NULL read_at means unread and becomes a JSON null; columnInt alone would give 0 for it,
    // which reads as a time.
    out["read_at"] = row.columnIsNull(2) ? ordered_json(nullptr) : ordered_json(row.columnInt(2));
    out["important"] = row.columnInt(3) != 0;
    out["archived"] = row.columnInt(4) != 0;
    out["type"] = row.column(5);
    // Parsed so that data goes out as a nested object and not as a quoted string; the false turns
    // off exceptions.
    out["data"] = ordered_json::parse(row.column(6), nullptr, false);
    out["category"] = row.column(7);
    out["time"] = row.columnInt(8);
    return out;
}

// The empty line ends an event, so the JSON must hold no line break. dump() without an indent
// keeps to one line: {"id":7} becomes "data: {"id":7}" and an empty line.
std::string eventOf(const std::string& json) { return "data: " + json + "\n\n"; }

} // namespace

// One open stream: what waits to be written, and whether it is to end.
class NotificationService::Stream {
public:
    std::string user;
    std::string token;
    // Each entry goes out byte for byte: push queues framed events, writeRaw whatever it was
    // given. Guarded by the service's m_mutex, like ended.
    std::deque<std::string> outgoing;
    // Goes from false to true and never back; serve looks at it at the head of each round.
    bool ended = false;
};

NotificationService::NotificationService(const std::string& databasePath)
    : m_db(openDatabase(databasePath, "notifications"))
{
    // The destructor does not run for a constructor that throws, so the connection is closed here
    // before the error goes on.
    try {
        // AUTOINCREMENT never hands out an id twice, so ids go on rising even after reset has
        // deleted every row.
        execute(m_db, "CREATE TABLE IF NOT EXISTS notifications (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                      " user_id TEXT NOT NULL, type TEXT NOT NULL, category TEXT NOT NULL, time INTEGER NOT NULL,"
                      " read_at INTEGER, important INTEGER NOT NULL, archived INTEGER NOT NULL, data TEXT NOT NULL)");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

NotificationService::~NotificationService()
{
    // stop marks the streams as ended but does not wait for their threads: every serve call must
    // have returned before the service is destroyed.
    stop();
    sqlite3_close(m_db);
}

AuthAnswer NotificationService::list(const std::string& user, const std::optional<std::string>& read)
{
    if (read && *read != "true" && *read != "false")
        return refusal(400, "read must be true or false");
    // Only fixed text is joined into the SQL; the user is bound as ?1. Without a read filter both
    // kinds are listed, and ids give the order of insertion.
    const std::string sql = std::string("SELECT ") + kColumns + " FROM notifications WHERE user_id = ?1"
                            + (!read ? "" : *read == "true" ? " AND read_at IS NOT NULL" : " AND read_at IS NULL")
                            + " ORDER BY id";
    std::lock_guard lock(m_mutex);
    Statement rows(m_db, sql.c_str());
    rows.text(1, user);
    ordered_json out = ordered_json::array();
    while (rows.step())
        out.push_back(rowJson(rows));
    return AuthAnswer{200, std::move(out)};
}

AuthAnswer NotificationService::update(const std::string& user, const std::string& id,
                                       const std::optional<std::string>& read, std::int64_t nowMs)
{
    // Eighteen digits reach at most 999999999999999999, below the 64-bit limit of
    // 9223372036854775807, so stoll below cannot overflow. A sign or a space is refused too.
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
        return refusal(400, "the notification id is not a decimal integer");
    if (!read || (*read != "true" && *read != "false"))
        return refusal(400, "read must be true or false");
    std::lock_guard lock(m_mutex);
    const std::int64_t key = std::stoll(id);
    Statement change(m_db, "UPDATE notifications SET read_at = ?1 WHERE id = ?2 AND user_id = ?3");
    // For "false" the first parameter stays unbound, which SQLite takes as NULL, and that clears
    // read_at.
    if (*read == "true")
        change.integer(1, nowMs);
    change.integer(2, key).text(3, user).step();
    // An UPDATE counts the rows it matched even when the value stays the same, so 0 means no such
    // id for this user. Another user's notification gives the same 404.
    if (sqlite3_changes(m_db) == 0)
        return refusal(404, "notification not found");
    Statement row(m_db, (std::string("SELECT ") + kColumns + " FROM notifications WHERE id = ?1").c_str());
    row.integer(1, key);
    row.step();
    ordered_json out = rowJson(row);
    // Queued while the mutex is still held, so streams see changes in the order the database took
    // them.
    push(user, out.dump());
    return AuthAnswer{200, std::move(out)};
}

AuthAnswer NotificationService::add(const std::string& user, const std::string& body, std::int64_t nowMs)
{
    // Text that is not JSON gives a discarded value instead of an exception; that is no object, so
    // the next check refuses it.
    const ordered_json given = ordered_json::parse(body, nullptr, false);
    if (!given.is_object())
        return refusal(400, "expected a notification object");
    // Tells a missing member (nullptr) from one that is null. The pointer leads into given and
    // holds as long as given does.
    const auto member = [&given](const char* key) -> const ordered_json* {
        const auto it = given.find(key);
        return it == given.end() ? nullptr : &*it;
    };
    // A missing member takes the fallback, a wrong type gives nullopt and so a 400: {} has the
    // type "UNKNOWN", while {"type":5} is refused.
    const auto text = [&](const char* key, const char* fallback) -> std::optional<std::string> {
        const ordered_json* value = member(key);
        if (!value)
            return std::string(fallback);
        return value->is_string() ? std::optional(value->get<std::string>()) : std::nullopt;
    };
    const auto flag = [&](const char* key) -> std::optional<bool> {
        const ordered_json* value = member(key);
        if (!value)
            return false;
        return value->is_boolean() ? std::optional(value->get<bool>()) : std::nullopt;
    };
    const auto type = text("type", "UNKNOWN");
    const auto category = text("category", "System");
    const auto important = flag("important");
    const auto archived = flag("archived");
    const ordered_json* time = member("time");
    const ordered_json* readAt = member("read_at");
    const ordered_json* data = member("data");
    const ordered_json* userId = member("user_id");
    // A user_id in the body is checked for its type only; the row is stored under the user
    // argument.
    if (!type || !category || !important || !archived || (time && !time->is_number_integer())
        || (readAt && !readAt->is_null() && !readAt->is_number_integer()) || (data && !data->is_object())
        || (userId && !userId->is_string()))
        return refusal(400, "expected a notification object of the wire types");
    const std::string dataText = data ? data->dump() : "{}";

    std::lock_guard lock(m_mutex);
    // The size limit is checked on the finished row, after the insert, so the insert must be
    // undoable. On an early return the statements, declared later, are finalised before this rolls
    // back.
    Transaction transaction(m_db);
    Statement insert(m_db, "INSERT INTO notifications (user_id, type, category, time, read_at, important, archived, data)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.text(1, user).text(2, *type).text(3, *category).integer(4, time ? time->get<std::int64_t>() : nowMs);
    // Left unbound, and so NULL, when read_at is missing or null: the notification starts unread.
    if (readAt && !readAt->is_null())
        insert.integer(5, readAt->get<std::int64_t>());
    insert.integer(6, *important ? 1 : 0).integer(7, *archived ? 1 : 0).text(8, dataText).step();
    // The value belongs to the connection, and the held mutex keeps another insert from changing
    // it first.
    const std::int64_t id = sqlite3_last_insert_rowid(m_db);
    Statement row(m_db, (std::string("SELECT ") + kColumns + " FROM notifications WHERE id = ?1").c_str());
    row.integer(1, id);
    row.step();
    ordered_json out = rowJson(row);
    const std::string compact = out.dump();
    // Measured on the whole wire form with its id and user_id, not on the body received; a size of
    // exactly the limit passes.
    if (compact.size() > kMaxNotificationBytes)
        return refusal(400, "a notification holds at most " + std::to_string(kMaxNotificationBytes) + " bytes of JSON");
    // Commit comes before push, so no stream hears of a notification that was rolled back. It also
    // resets the row statement, whose columns have been read by then.
    transaction.commit();
    push(user, compact);
    return AuthAnswer{200, std::move(out)};
}

void NotificationService::push(const std::string& user, const std::string& json)
{
    // With no stream open there is nothing to queue; the notification waits in the table for the
    // next list.
    const auto it = m_streams.find(user);
    if (it == m_streams.end())
        return;
    const std::string event = eventOf(json);
    for (const auto& stream : it->second)
        stream->outgoing.push_back(event);
    m_wake.notify_all();
}

std::shared_ptr<NotificationService::Stream> NotificationService::open(const std::string& user, std::string token)
{
    auto stream = std::make_shared<Stream>();
    stream->user = user;
    stream->token = std::move(token);
    std::lock_guard lock(m_mutex);
    // After stop the stream is handed out already ended and never enters the map, so serve returns
    // true at once.
    if (m_stopping) {
        stream->ended = true;
        return stream;
    }
    auto& open = m_streams[user];
    open.push_back(stream);
    // A client that reconnects before its old connection was noticed gone is
    // not shut out: the oldest gives way.
    while (static_cast<std::int64_t>(open.size()) > m_settings.maxStreamsPerUser) {
        // With a limit of 4 and four streams open, the fifth makes five and the first is ended.
        // configure refuses limits below 1, so the new stream at the back stays. The thread
        // serving the ended one still holds its pointer.
        open.front()->ended = true;
        open.pop_front();
    }
    m_wake.notify_all();
    return stream;
}

void NotificationService::close(const std::shared_ptr<Stream>& stream)
{
    std::lock_guard lock(m_mutex);
    stream->ended = true;
    // The user may be missing, or the stream no longer listed, when the service ended it first;
    // both are harmless.
    const auto it = m_streams.find(stream->user);
    if (it == m_streams.end())
        return;
    it->second.remove(stream);
    // A user without streams leaves the map, so openStreams names only users who have one.
    if (it->second.empty())
        m_streams.erase(it);
}

bool NotificationService::serve(const std::shared_ptr<Stream>& stream, const std::function<bool(const std::string&)>& write,
                                const std::function<bool()>& gone,
                                const std::function<bool(const std::string& token)>& valid)
{
    using Clock = std::chrono::steady_clock;
    // The token's expiry moves with the services' clock, which moves without
    // telling the streams when no request does: looked at least this often.
    constexpr std::chrono::milliseconds kLook{250};
    std::unique_lock lock(m_mutex);
    auto beat = Clock::now() + std::chrono::milliseconds(m_settings.heartbeatMs);
    for (;;) {
        if (stream->ended || m_stopping)
            return true;
        // The callbacks and the write run without the mutex, so a slow client holds up neither the
        // other streams nor the requests.
        lock.unlock();
        const bool holds = valid(stream->token);
        const bool left = gone();
        lock.lock();
        // A client that has gone is reported before an expired token, since nobody is left to
        // complete the answer for.
        if (left)
            return false;
        if (!holds)
            return true;
        std::string bytes;
        // Everything waiting goes out in one write. It is taken off the queue before the mutex is
        // released, so what arrives during the write stays for the next round.
        while (!stream->outgoing.empty()) {
            bytes += stream->outgoing.front();
            stream->outgoing.pop_front();
        }
        // A line that starts with a colon is a comment in an event stream, so clients ignore it.
        if (bytes.empty() && Clock::now() >= beat)
            bytes = ": keep-alive\n";
        if (!bytes.empty()) {
            lock.unlock();
            const bool written = write(bytes);
            lock.lock();
            if (!written)
                return false;
            beat = Clock::now() + std::chrono::milliseconds(m_settings.heartbeatMs);
            // Goes round without waiting: a notify sent during the write reached no waiter here,
            // and its event may already be in the queue.
            continue;
        }
        // Sleeps until the nearer of the two times: 250 ms when the beat is 15 s off, 100 ms when
        // it is 100 ms off. An early or spurious wake only costs another round.
        m_wake.wait_until(lock, std::min(beat, Clock::now() + kLook));
    }
}

std::size_t NotificationService::writeRaw(const std::string& user, const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(user);
    if (it == m_streams.end())
        return 0;
    // The bytes get no event framing. They are only queued here, and serve writes them later.
    for (const auto& stream : it->second)
        stream->outgoing.push_back(bytes);
    m_wake.notify_all();
    return it->second.size();
}

std::size_t NotificationService::endStreams(const std::string& user)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(user);
    if (it == m_streams.end())
        return 0;
    // Counted before the erase, which destroys the list. The serving threads keep their own
    // pointers and see ended.
    const std::size_t count = it->second.size();
    for (const auto& stream : it->second)
        stream->ended = true;
    m_streams.erase(it);
    m_wake.notify_all();
    return count;
}

ordered_json NotificationService::openStreams() const
{
    std::lock_guard lock(m_mutex);
    ordered_json out = ordered_json::object();
    for (const auto& [user, streams] : m_streams)
        out[user] = streams.size();
    return out;
}

bool NotificationService::configure(const json& settings)
{
    if (!settings.is_object())
        return false;
    // Changes are made on a copy and stored at the end, so a bad key after a good one leaves the
    // settings as they were.
    NotificationSettings next;
    {
        std::lock_guard lock(m_mutex);
        next = m_settings;
    }
    for (const auto& [key, value] : settings.items()) {
        if (!value.is_number_integer() || value.get<std::int64_t>() < 1)
            return false;
        if (key == "heartbeat_ms")
            next.heartbeatMs = value.get<std::int64_t>();
        else if (key == "max_streams_per_user")
            next.maxStreamsPerUser = value.get<std::int64_t>();
        else
            return false;
    }
    std::lock_guard lock(m_mutex);
    // A running stream takes up a new heartbeat after its next write, and a lower stream limit
    // takes effect when the user next opens one.
    m_settings = next;
    m_wake.notify_all();
    return true;
}

// Takes no lock itself: the caller holds m_mutex, which is not recursive.
void NotificationService::endAllLocked()
{
    for (const auto& [user, streams] : m_streams)
        for (const auto& stream : streams)
            stream->ended = true;
    m_streams.clear();
    m_wake.notify_all();
}

void NotificationService::reset()
{
    // m_stopping is left alone: after a reset new streams can open, unless stop has been called.
    std::lock_guard lock(m_mutex);
    endAllLocked();
    m_settings = NotificationSettings();
    execute(m_db, "DELETE FROM notifications");
}

void NotificationService::wake()
{
    std::lock_guard lock(m_mutex);
    // No flag is needed, since serve asks valid again at the start of every round.
    m_wake.notify_all();
}

void NotificationService::stop()
{
    std::lock_guard lock(m_mutex);
    // Set under the same lock that ends the streams, so open cannot slip a new one in afterwards.
    m_stopping = true;
    endAllLocked();
}

} // namespace tav::services
