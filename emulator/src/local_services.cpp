/*
 * Puts the emulated services on cpp-httplib servers: the routes that clients use, and control
 * routes by which a test steers them. A service request first passes the pre-routing handler,
 * which trims the accepted encodings, checks the declared body length, and counts the request or
 * gives a forced answer. What is left reaches a route, which in most cases asks bearerUser for the
 * owner and hands the work to the asset store or to one of the service objects. Control requests
 * must carry the secret. They change the settings, quotas, forced rules and clock that the service
 * routes read; m_mutex guards this shared state, except for the clock offset, which is atomic.
 */
#include "local_services.h"

#include "connections.h"
#include "upload_descriptor.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace tav::services {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

void answerJson(httplib::Response& res, int status, const ordered_json& body)
{
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void answerError(httplib::Response& res, int status, const std::string& message)
{
    answerJson(res, status, ordered_json{{"message", message}});
}

// The path comes without its query, so "GET /a?x=1" and "GET /a" share the count "GET /a".
std::string routeKey(const std::string& method, const std::string& path) { return method + " " + path; }


// Answers a request whose body is left unread: the client is told not to send
// another request on the connection.
void refuseUnread(httplib::Response& res, int status, const std::string& message)
{
    res.set_header("Connection", "close");
    closeAfterThisAnswer();
    answerError(res, status, message);
}

// Bodies are read only when their length is declared once: cpp-httplib reads
// a chunked body, or one without a length, to its end whatever its size, and
// of two lengths it would take one. A declared length over the limit is left
// to the server, which reads the body off and answers 413 without keeping it.
// cpp-httplib reads no body of a GET, HEAD or OPTIONS request: such a body
// would be taken for the next request, so the connection ends after the answer
// (at once, with 413, for a body over the limit). A form body has a limit of
// its own, which its 413 names. The connection's reader (bodyOf in
// connections.cpp) waits for none of the bodies refused here unread.
enum class BodyCheck { Fine, TooLarge, Refused };

BodyCheck checkBody(const httplib::Request& req, httplib::Response& res, std::size_t limit)
{
    const bool carriesBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
    const bool bodyRead = carriesBody || req.method == "DELETE";
    // Transfer-Encoding is refused for all methods, a missing length just for those that carry a
    // body: a DELETE without a length simply has none.
    if (req.has_header("Transfer-Encoding") || (carriesBody && !req.has_header("Content-Length"))) {
        refuseUnread(res, 411, "a request body needs a Content-Length");
        return BodyCheck::Refused;
    }
    if (!req.has_header("Content-Length"))
        return BodyCheck::Fine;
    // Has to come before the value is read, since get_header_value gives one of several values and
    // hides the others.
    if (req.get_header_value_count("Content-Length") != 1) {
        refuseUnread(res, 400, "more than one Content-Length");
        return BodyCheck::Refused;
    }
    const std::string length = req.get_header_value("Content-Length");
    // Nineteen digits are at most 9999999999999999999, which fits 64 unsigned bits, so stoull
    // below cannot throw. A sign, a space or a list of values fails the digit test.
    if (length.empty() || length.size() > 19 || length.find_first_not_of("0123456789") != std::string::npos) {
        refuseUnread(res, 400, "Content-Length is not a byte count");
        return BodyCheck::Refused;
    }
    const unsigned long long declared = std::stoull(length);
    // A prefix test, so that parameters may follow the type, as in
    // "application/x-www-form-urlencoded; charset=utf-8".
    const bool form = req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
    const std::size_t bodyLimit = bodyRead && form
        ? std::min<std::size_t>(limit, CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH) : limit;
    // Takes the cases that the server's own 413 would not cover as wanted. Say the limit is
    // 1000000 and a form's is 8192: a form of 9000 bytes is refused here with 8192 in the message,
    // while a JSON body of 2000000 goes on as TooLarge.
    if (declared > bodyLimit && (!bodyRead || bodyLimit < limit)) {
        refuseUnread(res, 413, "request body is larger than " + std::to_string(bodyLimit) + " bytes");
        return BodyCheck::Refused;
    }
    if (!bodyRead && declared > 0) {
        res.set_header("Connection", "close");
        closeAfterThisAnswer();
    }
    return declared > limit ? BodyCheck::TooLarge : BodyCheck::Fine;
}

// cpp-httplib compresses a JSON answer in the best encoding the client accepts,
// and its Brotli runs at the highest quality: some 200 ms for a listing of
// 150 kB, which would swamp every timing of the clients. The services offer
// gzip at most, as a service compressing on the fly does. The request object
// is the server's own, handed to the handlers as const.
void acceptGzipAtMost(const httplib::Request& req)
{
    auto& headers = const_cast<httplib::Request&>(req).headers;
    const auto accepted = headers.find("Accept-Encoding");
    if (accepted == headers.end())
        return;
    // A client that offers "br, gzip" is left with "gzip", and one that offers "br" alone gets its
    // answers uncompressed.
    const bool gzip = accepted->second.find("gzip") != std::string::npos;
    headers.erase("Accept-Encoding");
    if (gzip)
        headers.emplace("Accept-Encoding", "gzip");
}

// Whether the client takes a gzip answer (after acceptGzipAtMost).
bool acceptsGzip(const httplib::Request& req)
{
    return req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
}

// The text in gzip at zlib's fastest level, as a service compressing its
// answers on the fly does; nothing when zlib fails.
std::optional<std::string> gzipFast(const std::string& text)
{
    z_stream stream{};
    // 15 is zlib's largest window, and the added 16 asks for a gzip wrapper in place of zlib's
    // own, which is what a Content-Encoding of gzip means.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the most that the output can need, so one deflate call with Z_FINISH can
    // do all the work and no loop is needed.
    std::string out(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int done = deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case; total_out is the length really written.
    out.resize(stream.total_out);
    // Freed before the result is judged, so a failed compression does not keep zlib's memory.
    deflateEnd(&stream);
    if (done != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// Whether a control request carries the control secret; answers it when not.
bool carriesSecret(const httplib::Request& req, httplib::Response& res, const std::string& secret)
{
    static constexpr std::string_view kBearer = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    // No bearer header at all is a 401 that names the scheme; a bearer value that is not the
    // secret is a 403. The scheme is compared exactly, so "bearer x" gets the 401.
    if (header.rfind(kBearer, 0) != 0) {
        res.set_header("WWW-Authenticate", "Bearer realm=\"control\"");
        refuseUnread(res, 401, "the control interface needs its secret");
        return false;
    }
    const std::string_view given = std::string_view(header).substr(kBearer.size());
    // The sizes are compared first because CRYPTO_memcmp reads secret.size() bytes of both. Its
    // time does not depend on where the bytes differ.
    if (given.size() != secret.size() || CRYPTO_memcmp(given.data(), secret.data(), secret.size()) != 0) {
        refuseUnread(res, 403, "wrong control secret");
        return false;
    }
    return true;
}

// Marks a forced error answer, which goes out as it was asked for, even empty;
// the error handler takes the mark off.
constexpr const char* kForcedMark = "X-Testavia-Forced";

// Answers what cpp-httplib ends itself (unknown route, unreadable or too large
// request) in the JSON form of every other error.
void answerLibraryErrors(httplib::Server& server, std::size_t limit)
{
    server.set_error_handler([limit](const httplib::Request&, httplib::Response& res) {
        if (res.has_header(kForcedMark)) {
            res.headers.erase(kForcedMark);
            return;
        }
        // cpp-httplib calls this handler for the services' own error answers too. Those already
        // have a body and stay as they are.
        if (!res.body.empty())
            return;
        switch (res.status) {
        case 404:
            return answerError(res, 404, "no such route");
        case 413:
            return answerError(res, 413, "request body is larger than " + std::to_string(limit) + " bytes");
        // The library's status is kept; the text is shared by the statuses without a case above.
        default:
            return answerError(res, res.status, "malformed request");
        }
    });
}

// The routes' \d+ takes digits of any length, so the length is bounded here: 18 digits fit a
// signed 64-bit integer and stoll cannot throw. A longer id is answered as an unknown upload.
std::optional<std::int64_t> uploadIdOf(const std::string& text)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

} // namespace

namespace {
// Seconds added to the system clock, for the whole process and not for one LocalServices. It is
// atomic because request threads read it while /clock moves it.
std::atomic<std::int64_t> g_clockOffset{0};
}

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()
           + g_clockOffset.load();
}

// The offset is kept in seconds, hence the factor: an advance of 90 adds 90000 here, and both
// clocks stay in step.
std::int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count()
           + g_clockOffset.load() * 1000;
}

// Advances add up: 60 and then 30 leave the clock 90 seconds ahead.
void advanceServicesClock(std::int64_t seconds) { g_clockOffset += seconds; }
// Back to real time, so after a reset the services' clock can read earlier than it did before.
void resetServicesClock() { g_clockOffset = 0; }

// Members are initialised in the order of their declaration. m_options has to come before
// m_defaults, which moves the parameter away, and before the services, whose arguments read
// m_options.
LocalServices::LocalServices(ServicesOptions options, AssetStore& store)
    : m_options(options), m_defaults(std::move(options)), m_store(store),
      m_auth(std::make_unique<AuthService>(m_options.authDatabase.empty() ? ":memory:" : m_options.authDatabase,
                                           [this](const std::string& user, std::int64_t ttl) {
                                               // Runs when AuthService asks for a token, not during
                                               // construction. It reads the services' clock, so a
                                               // token's lifetime follows /clock.
                                               return m_tokens.issue(user, nowSeconds(), ttl);
                                           })),
      m_inheritor(std::make_unique<InheritorService>(m_options.authDatabase.empty() ? ":memory:" : m_options.authDatabase,
                                                     m_options.inheritorLimits)),
      m_notifications(std::make_unique<NotificationService>(m_options.authDatabase.empty() ? ":memory:"
                                                                                            : m_options.authDatabase)),
      m_portraits(m_options.portraitsDir)
{
}

void LocalServices::stopStreams() { m_notifications->stop(); }

// Shared by the sign-up and sign-in routes, which differ just in the AuthService method they name
// in registerServiceRoutes.
void LocalServices::authenticate(AuthAnswer (AuthService::*operation)(const std::string&, std::int64_t),
                                 const httplib::Request& req, httplib::Response& res)
{
    const AuthAnswer answer = ((*m_auth).*operation)(req.body, nowSeconds());
    answerJson(res, answer.status, answer.body);
}

void LocalServices::recordAlpn(std::vector<std::string> offered, std::string selected)
{
    // Each call replaces what the one before recorded, so /tls tells of the latest alone.
    std::lock_guard lock(m_mutex);
    m_offeredAlpn = std::move(offered);
    m_selectedAlpn = std::move(selected);
}

namespace {

// Of two rules whose turn has come on one request, the one that answers: an
// exact path before a prefix, a longer prefix before a shorter one.
bool answersBefore(const ForcedRule& a, const ForcedRule& b)
{
    // For /a/b/c, a rule for exactly that path goes before the prefix /a/b, which goes before the
    // prefix /a.
    if (a.prefix != b.prefix)
        return !a.prefix;
    return a.path.size() > b.path.size();
}

} // namespace

bool LocalServices::answerForced(const httplib::Request& req, httplib::Response& res)
{
    // A unique_lock and not a lock_guard, because it is released before the answer is held back.
    std::unique_lock lock(m_mutex);
    // Counted before the rules are looked at, so a request that gets a forced answer counts too.
    // One that checkBody stopped does not reach this line.
    ++m_counts[routeKey(req.method, req.path)];
    auto chosen = m_forced.end();
    // A rule has its turn once `after` has come down to 0. With after = 2 and times = 1, two
    // requests go through, the third is answered and the rule is erased.
    for (auto it = m_forced.begin(); it != m_forced.end(); ++it)
        if (it->after == 0 && it->matches(req.method, req.path)
            && (chosen == m_forced.end() || answersBefore(*it, *chosen)))
            chosen = it;
    // No matching rule has its turn here, so none of those counted down below stands at 0 already.
    // When one rule does answer, the `after` of the others is left alone.
    if (chosen == m_forced.end()) {
        // The request reaches the service: one more let through by each rule it matches.
        for (ForcedRule& rule : m_forced)
            if (rule.matches(req.method, req.path))
                --rule.after;
        return false;
    }
    const ForcedAnswer& answer = chosen->answer;
    if (answer.passThrough) {
        // Copied out because erasing the rule ends the answer that the reference points to.
        const std::int64_t delayMs = answer.holdMs;
        // A `times` of 0 has no end, so it is neither counted down nor erased; 1 falls to 0 and
        // the rule is gone.
        if (chosen->times != 0 && --chosen->times == 0)
            m_forced.erase(chosen);
        // Sleeping with m_mutex held would stall other requests, control requests among them.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        return false;
    }
    // The request's body is left unread: the connection cannot serve another request.
    if (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0") {
        res.set_header("Connection", "close");
        closeAfterThisAnswer();
    }
    res.status = answer.status;
    for (const auto& [name, value] : answer.headers)
        res.set_header(name, value);
    res.set_content(answer.body, answer.contentType.c_str());
    // The mark is for the error handler, which runs for statuses from 400 up. On a lower status
    // nothing would take it off and the client would see it.
    if (answer.status >= 400)
        res.set_header(kForcedMark, "1");
    // Read before the erase for the same reason as the delay above: the answer belongs to the
    // rule.
    const std::int64_t holdMs = answer.holdMs;
    if (chosen->times != 0 && --chosen->times == 0)
        m_forced.erase(chosen);
    lock.unlock();
    if (holdMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    return true;
}

// Gives the user of the request's token. On nothing, the 401 is already in `res`, so a caller just
// returns and leaves the answer alone.
std::optional<std::string> LocalServices::bearerUser(const httplib::Request& req, httplib::Response& res) const
{
    static constexpr std::string_view kBearer = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind(kBearer, 0) == 0) {
        // Checked against the services' clock, so an advance through /clock can expire a token. A
        // missing header, another scheme and a token that fails all end in the same 401.
        if (auto user = m_tokens.verify(header.substr(kBearer.size()), nowSeconds()))
            return user;
    }
    res.set_header("WWW-Authenticate", "Bearer");
    answerError(res, 401, "missing, invalid or expired bearer token");
    return std::nullopt;
}

void LocalServices::registerServiceRoutes(httplib::Server& server)
{
    // Runs before routing and before the body is read, so just the request line and headers can be
    // judged here.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        acceptGzipAtMost(req);
        switch (checkBody(req, res, m_options.maxBodyBytes)) {
        case BodyCheck::Refused:
            return httplib::Server::HandlerResponse::Handled;
        // Goes on to the server, which reads the body off and answers 413; the counts and forced
        // rules are not touched.
        case BodyCheck::TooLarge:
            return httplib::Server::HandlerResponse::Unhandled;
        case BodyCheck::Fine:
            break;
        }
        return answerForced(req, res) ? httplib::Server::HandlerResponse::Handled
                                      : httplib::Server::HandlerResponse::Unhandled;
    });
    const std::string auth = Prefix::auth;
    const std::string assets = Prefix::assets;
    // Checks the length and the characters, not where the hyphens stand. It matches no slash, so a
    // path such as /assets/uploads/7 cannot be taken for an asset.
    const std::string uuid = "([0-9a-fA-F-]{36})";
    // Makes a route handler of a member function. The handlers hold `this`, so this object has to
    // outlive the server.
    const auto bind = [this](void (LocalServices::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) { (this->*handler)(req, res); };
    };
    server.Get(auth + "/version/min-supported", bind(&LocalServices::minSupported));
    const auto authRoute = [this](AuthAnswer (AuthService::*operation)(const std::string&, std::int64_t)) {
        return [this, operation](const httplib::Request& req, httplib::Response& res) { authenticate(operation, req, res); };
    };
    server.Post(auth + "/signup", authRoute(&AuthService::signup));
    server.Post(auth + "/signup/verify", authRoute(&AuthService::signupVerify));
    server.Post(auth + "/signin", authRoute(&AuthService::signin));
    server.Post(auth + "/signin/verify", authRoute(&AuthService::signinVerify));
    server.Post(auth + "/signout", bind(&LocalServices::signOut));
    server.Post(auth + "/profile/phone-code", bind(&LocalServices::phoneCode));
    server.Get(assets + "/assets", bind(&LocalServices::listAssets));
    server.Post(assets + "/assets", bind(&LocalServices::startUpload));
    server.Get(assets + "/assets/" + uuid, bind(&LocalServices::downloadAsset));
    server.Delete(assets + "/assets/" + uuid, bind(&LocalServices::deleteAsset));
    server.Put(assets + R"(/assets/uploads/(\d+))", bind(&LocalServices::uploadPart));
    server.Post(assets + R"(/assets/uploads/(\d+))", bind(&LocalServices::completeUpload));
    server.Delete(assets + R"(/assets/uploads/(\d+))", bind(&LocalServices::abortUpload));
    server.Get(assets + "/settings", bind(&LocalServices::uploadSettings));
    registerInheritorRoutes(server);
    registerNotificationRoutes(server);
    registerPortraitRoutes(server);
    answerLibraryErrors(server, m_options.maxBodyBytes);
}

void LocalServices::minSupported(const httplib::Request&, httplib::Response& res)
{
    std::lock_guard lock(m_mutex);
    ordered_json body{{"min_version", m_options.minVersion}};
    // Without a message the member is left out rather than sent as null.
    if (m_options.minVersionMessage)
        body["message"] = *m_options.minVersionMessage;
    answerJson(res, 200, body);
}

void LocalServices::listAssets(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    const std::string parent = req.has_param("parent") ? req.get_param_value("parent") : kRootFolder;
    if (!isUuid(parent))
        return answerError(res, 400, "parent is not a UUID");
    // The descriptors exactly as they were sent (each was checked to be a JSON
    // object then), so a client can see its own bytes again.
    std::string list = "[";
    // A size above 1 means that something follows the opening bracket, so the comma goes between
    // entries: two descriptors give "[{...},{...}]" and none gives "[]".
    for (const std::string& descriptor : m_store.list(*user, parent))
        list += (list.size() > 1 ? "," : "") + descriptor;
    list += "]";
    res.status = 200;
    // A listing is mostly wrapped keys in hexadecimal, some 3.5 kB an entry:
    // the library's own gzip (zlib's default level) took most of a large
    // listing's time. It is compressed here at the fastest level instead,
    // and the library is told the client takes none, so it leaves the
    // answer as it is.
    if (acceptsGzip(req)) {
        // When the compression fails, the plain list is sent below.
        if (std::optional<std::string> packed = gzipFast(list)) {
            const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
            res.set_header("Content-Encoding", "gzip");
            res.set_content(std::move(*packed), "application/json");
            return;
        }
    }
    res.set_content(list, "application/json");
}

void LocalServices::downloadAsset(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    // matches[0] is the whole path and matches[1] the first group of the route's pattern, here the
    // UUID.
    const auto body = m_store.body(*user, req.matches[1]);
    if (!body)
        return answerError(res, 404, "asset not found");
    res.status = 200;
    res.set_content(*body, "application/octet-stream");
}

void LocalServices::deleteAsset(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    if (!m_store.remove(*user, req.matches[1]))
        return answerError(res, 404, "asset not found");
    res.status = 204;
}

// Uploads have no timer: starting, continuing or completing one first drops those that are too
// old. At now = 10000 with a lifetime of 3600 the cut-off is 6400.
void LocalServices::dropStaleUploads()
{
    std::int64_t ttl = 0;
    {
        // Held just while the setting is read and released before the store is called. The callers
        // must not hold m_mutex here.
        std::lock_guard lock(m_mutex);
        ttl = m_options.uploadLimits.ttlSeconds;
    }
    m_store.dropUploadsStartedBy(nowSeconds() - ttl);
}

// Takes no lock: the caller holds m_mutex, as uploadPart does. An entry of 0 is a quota of its
// own; the default applies when there is no entry.
std::int64_t LocalServices::quotaOf(const std::string& owner) const
{
    const auto it = m_quotas.find(owner);
    return it == m_quotas.end() ? m_options.uploadLimits.defaultQuotaBytes : it->second;
}

void LocalServices::startUpload(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    const auto descriptor = readUploadDescriptor(req.body, *user);
    if (const auto* problem = std::get_if<std::string>(&descriptor))
        return answerError(res, 400, *problem);
    const auto& [id, parent] = std::get<UploadDescriptor>(descriptor);
    // An early refusal, before parts are sent. completeUpload has a 409 of its own, since another
    // upload can create the same asset in the meantime.
    if (m_store.exists(*user, id))
        return answerError(res, 409, "asset already exists");
    // m_mutex is not held in this method, so the helper can take it.
    dropStaleUploads();
    const std::int64_t uploadId = m_store.startUpload(*user, id, parent, req.body, nowSeconds());
    answerJson(res, 200, ordered_json{{"UpId", uploadId}});
}

void LocalServices::uploadPart(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    const auto uploadId = uploadIdOf(req.matches[1]);
    if (!uploadId)
        return answerError(res, 404, "upload not found");
    dropStaleUploads();
    UploadLimits limits;
    std::int64_t quota = 0;
    {
        // Limits and quota are copied under one lock, so the part is judged, and a refusal worded,
        // by the same numbers even when a control request changes them meanwhile.
        std::lock_guard lock(m_mutex);
        limits = m_options.uploadLimits;
        quota = quotaOf(*user);
    }
    // Too many parts or bytes concern this one upload and give 413; the owner's quota concerns all
    // they hold and gives 507.
    switch (m_store.appendPart(*user, *uploadId, req.body, limits, quota)) {
    case AssetStore::Part::Stored:
        res.status = 200;
        return;
    case AssetStore::Part::UnknownUpload:
        return answerError(res, 404, "upload not found");
    case AssetStore::Part::TooManyParts:
        return answerError(res, 413, "an upload holds at most " + std::to_string(limits.maxParts) + " parts");
    case AssetStore::Part::TooLarge:
        return answerError(res, 413, "an upload holds at most " + std::to_string(limits.maxBytes) + " bytes");
    case AssetStore::Part::OverQuota:
        return answerError(res, 507,
                           "InsufficientStorage: this part of " + std::to_string(req.body.size())
                               + " bytes would take the owner past their quota of " + std::to_string(quota) + " bytes ("
                               + std::to_string(m_store.usedBytes(*user)) + " held)");
    }
}

void LocalServices::completeUpload(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    const auto uploadId = uploadIdOf(req.matches[1]);
    dropStaleUploads();
    std::string assetId;
    // An id that is not usable takes the same path as an unknown upload, so the answers are given
    // in one place.
    const auto outcome = uploadId ? m_store.completeUpload(*user, *uploadId, &assetId) : AssetStore::Completion::UnknownUpload;
    switch (outcome) {
    case AssetStore::Completion::UnknownUpload:
        return answerError(res, 404, "upload not found");
    case AssetStore::Completion::AssetExists:
        return answerError(res, 409, "asset already exists");
    case AssetStore::Completion::Done:
        // The id turns into a JSON string, so the body is the quoted id and not an object.
        return answerJson(res, 200, assetId);
    }
}

void LocalServices::abortUpload(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    const auto uploadId = uploadIdOf(req.matches[1]);
    if (!uploadId || !m_store.abortUpload(*user, *uploadId))
        return answerError(res, 404, "upload not found");
    res.status = 204;
}

void LocalServices::signOut(const httplib::Request& req, httplib::Response& res)
{
    static constexpr std::string_view kBearer = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    // Works on the token itself and not on its user, which is why bearerUser is not used. A false
    // from revoke ends in the same 401.
    if (header.rfind(kBearer, 0) != 0 || !m_tokens.revoke(header.substr(kBearer.size()), nowSeconds())) {
        res.set_header("WWW-Authenticate", "Bearer");
        return answerError(res, 401, "missing, invalid or expired bearer token");
    }
    // The token's streams end now, not at their next look.
    m_notifications->wake();
    res.status = 204;
}

void LocalServices::phoneCode(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    const AuthAnswer answer = m_auth->phoneCode(*user, req.body, nowSeconds());
    answerJson(res, answer.status, answer.body);
}

void LocalServices::uploadSettings(const httplib::Request& req, httplib::Response& res)
{
    // The settings are the same for all owners, so just the token's validity matters and the user
    // is dropped.
    if (!bearerUser(req, res))
        return;
    std::lock_guard lock(m_mutex);
    answerJson(res, 200, ordered_json{{"chunk_size", m_options.chunkSize}, {"part_size", m_options.partSize}});
}

void LocalServices::registerControlRoutes(httplib::Server& server, std::string secret, std::function<void()> requestStop)
{
    server.set_pre_routing_handler([this, secret = std::move(secret)](const httplib::Request& req, httplib::Response& res) {
        // The secret comes first, so a request without it is refused before its body length is
        // looked at. TooLarge is let through on purpose: the server then answers the 413 itself.
        if (!carriesSecret(req, res, secret) || checkBody(req, res, m_options.maxBodyBytes) == BodyCheck::Refused)
            return httplib::Server::HandlerResponse::Handled;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    answerLibraryErrors(server, m_options.maxBodyBytes);
    server.Get("/counts", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        answerJson(res, 200, ordered_json(m_counts));
    });
    server.Post("/reset", [this](const httplib::Request&, httplib::Response& res) {
        // m_mutex is held while the services take their own locks. Code that holds one of those
        // locks must therefore not wait for m_mutex, or the two would block each other.
        std::lock_guard lock(m_mutex);
        m_counts.clear();
        m_forced.clear();
        resetStorageControls();
        m_auth->reset();
        m_inheritor->reset();
        m_notifications->reset();
        m_notificationRequests = ordered_json::array();
        resetServicesClock();
        res.status = 204;
    });
    server.Get("/outbox", [this](const httplib::Request&, httplib::Response& res) { answerJson(res, 200, m_auth->outbox()); });
    server.Get("/phone-outbox",
               [this](const httplib::Request&, httplib::Response& res) { answerJson(res, 200, m_auth->phoneOutbox()); });
    server.Post("/auth-settings", [this](const httplib::Request& req, httplib::Response& res) {
        if (!m_auth->configure(json::parse(req.body, nullptr, false)))
            return answerError(res, 400, "expected an object of non-negative integers");
        res.status = 204;
    });
    server.Post("/clock", [this](const httplib::Request& req, httplib::Response& res) {
        const auto read = readClockAdvance(req.body);
        if (const auto* problem = std::get_if<std::string>(&read))
            return answerError(res, 400, *problem);
        advanceServicesClock(std::get<std::int64_t>(read));
        // Woken streams look at their tokens again, which the moved clock may have expired.
        m_notifications->wake();
        res.status = 204;
    });
    server.Post("/two-factor", [this](const httplib::Request& req, httplib::Response& res) {
        const auto read = readTwoFactorMark(req.body);
        if (const auto* problem = std::get_if<std::string>(&read))
            return answerError(res, 400, *problem);
        m_auth->setTwoFactor(std::get<TwoFactorMark>(read).userId, std::get<TwoFactorMark>(read).on);
        res.status = 204;
    });
    server.Post("/min-version", [this](const httplib::Request& req, httplib::Response& res) {
        auto read = readMinVersion(req.body);
        if (const auto* problem = std::get_if<std::string>(&read))
            return answerError(res, 400, *problem);
        std::lock_guard lock(m_mutex);
        // Version and message are replaced together, so a request without a message clears the
        // earlier one.
        m_options.minVersion = std::move(std::get<MinVersion>(read).version);
        m_options.minVersionMessage = std::move(std::get<MinVersion>(read).message);
        res.status = 204;
    });
    server.Post("/force", [this](const httplib::Request& req, httplib::Response& res) {
        auto read = readForcedRule(req.body);
        if (const auto* problem = std::get_if<std::string>(&read))
            return answerError(res, 400, *problem);
        ForcedRule& rule = std::get<ForcedRule>(read);
        std::lock_guard lock(m_mutex);
        // A rule of the same match is replaced where it stands, which starts its `after` and
        // `times` afresh; two rules of one match would otherwise both count down.
        const auto same = std::find_if(m_forced.begin(), m_forced.end(),
                                       [&](const ForcedRule& earlier) { return earlier.sameMatch(rule); });
        if (same != m_forced.end())
            *same = std::move(rule);
        else
            m_forced.push_back(std::move(rule));
        res.status = 204;
    });
    server.Post("/token", [this](const httplib::Request& req, httplib::Response& res) {
        const auto read = readTokenRequest(req.body);
        if (const auto* problem = std::get_if<std::string>(&read))
            return answerError(res, 400, *problem);
        const TokenRequest& request = std::get<TokenRequest>(read);
        // Comes from the same issuer as the sign-in tokens, so bearerUser checks it in the same
        // way.
        answerJson(res, 200, ordered_json{{"token", m_tokens.issue(request.userId, nowSeconds(), request.ttlSeconds)}});
    });
    server.Get("/tls", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        answerJson(res, 200, ordered_json{{"offered_alpn", m_offeredAlpn}, {"selected_alpn", m_selectedAlpn}});
    });
    registerStorageControlRoutes(server);
    registerInheritorControlRoutes(server);
    registerNotificationControlRoutes(server);
    // requestStop runs inside the handler, before the 204 has been sent. It has to ask for the
    // stop and return; waiting there for the server to end would mean waiting for this very
    // request.
    server.Post("/shutdown", [requestStop = std::move(requestStop)](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        requestStop();
    });
}

// Call with m_mutex held, as /reset does. The values go back to the options given at the start,
// not to the built-in defaults of the types.
void LocalServices::resetStorageControls()
{
    m_options.chunkSize = m_defaults.chunkSize;
    m_options.partSize = m_defaults.partSize;
    m_options.uploadLimits = m_defaults.uploadLimits;
    m_quotas.clear();
}

void LocalServices::registerStorageControlRoutes(httplib::Server& server)
{
    server.Post("/upload-settings", [this](const httplib::Request& req, httplib::Response& res) {
        const auto read = readUploadSettings(req.body);
        if (const auto* problem = std::get_if<std::string>(&read))
            return answerError(res, 400, *problem);
        std::lock_guard lock(m_mutex);
        m_options.chunkSize = std::get<UploadSettings>(read).chunkSize;
        m_options.partSize = std::get<UploadSettings>(read).partSize;
        res.status = 204;
    });
    server.Post("/upload-limits", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        // The lock is taken before the body is read, unlike in the other routes, because the
        // reader starts from the current limits: of two requests at once, each naming another
        // member, one change would be lost. The cap is the starting max_bytes, so a test can lower
        // the limit and raise it again, but not past the start.
        const auto read = readUploadLimits(req.body, m_options.uploadLimits, m_defaults.uploadLimits.maxBytes);
        if (const auto* problem = std::get_if<std::string>(&read))
            return answerError(res, 400, *problem);
        m_options.uploadLimits = std::get<UploadLimits>(read);
        res.status = 204;
    });
    server.Post("/quota", [this](const httplib::Request& req, httplib::Response& res) {
        const auto read = readQuota(req.body);
        if (const auto* problem = std::get_if<std::string>(&read))
            return answerError(res, 400, *problem);
        const QuotaRequest& quota = std::get<QuotaRequest>(read);
        std::lock_guard lock(m_mutex);
        // A number, 0 included, becomes the owner's own quota; without one the entry goes and
        // quotaOf falls back to the default.
        if (quota.bytes)
            m_quotas[quota.owner] = *quota.bytes;
        else
            m_quotas.erase(quota.owner);
        res.status = 204;
    });
}

} // namespace tav::services

namespace tav::services {

namespace {

void answerService(httplib::Response& res, const AuthAnswer& answer)
{
    // A 204 has no body. Through answerJson the null that remove gives would be sent as the text
    // "null".
    if (answer.status == 204)
        res.status = 204;
    else
        answerJson(res, answer.status, answer.body);
}

std::optional<std::string> queryParam(const httplib::Request& req, const char* key)
{
    // Keeps a missing parameter apart from an empty one; get_param_value gives an empty string for
    // both.
    return req.has_param(key) ? std::optional<std::string>(req.get_param_value(key)) : std::nullopt;
}

} // namespace

void LocalServices::registerInheritorRoutes(httplib::Server& server)
{
    const std::string inheritor = Prefix::inheritor;
    // Every route but the recipient's acceptance needs the bearer token.
    const auto owned = [this](std::function<AuthAnswer(const std::string& user, const httplib::Request& req)> handle) {
        // `handle` is moved into the route's handler, which outlives this function. It does not
        // run when bearerUser has answered 401.
        return [this, handle = std::move(handle)](const httplib::Request& req, httplib::Response& res) {
            if (const auto user = bearerUser(req, res))
                answerService(res, handle(*user, req));
        };
    };
    server.Post(inheritor + "/users/add-inheritor", owned([this](const std::string& user, const httplib::Request& req) {
        return m_inheritor->addInheritor(user, req.body, nowSeconds());
    }));
    server.Get(inheritor + "/users/inheritors/([^/]+)", owned([this](const std::string& user, const httplib::Request& req) {
        // The path's owner is passed on as it was sent, "0x" included, and the service compares it
        // with the token's user.
        return m_inheritor->list(user, req.matches[1], queryParam(req, "page"), queryParam(req, "pageSize"), nowSeconds());
    }));
    server.Post(inheritor + "/users/invite", owned([this](const std::string& user, const httplib::Request& req) {
        return m_inheritor->invite(user, req.body, nowSeconds());
    }));
    // The same path shape as the listing, but here the last segment is a designation id; the
    // method tells the two apart.
    server.Delete(inheritor + "/users/inheritors/([^/]+)", owned([this](const std::string& user, const httplib::Request& req) {
        return m_inheritor->remove(user, req.matches[1], nowSeconds());
    }));
    server.Post(inheritor + "/users/accept-invitation", [this](const httplib::Request& req, httplib::Response& res) {
        answerService(res, m_inheritor->accept(req.body, nowSeconds()));
    });
}

void LocalServices::registerInheritorControlRoutes(httplib::Server& server)
{
    server.Get("/inheritor-outbox",
               [this](const httplib::Request&, httplib::Response& res) { answerJson(res, 200, m_inheritor->outbox()); });
    server.Post("/inheritor-settings", [this](const httplib::Request& req, httplib::Response& res) {
        // parse gives a discarded value for broken JSON and does not throw; configure refuses it
        // as no object, which leads to the 400.
        if (!m_inheritor->configure(json::parse(req.body, nullptr, false)))
            return answerError(res, 400, "expected an object of non-negative integers");
        res.status = 204;
    });
    server.Post("/inheritor-pii", [this](const httplib::Request& req, httplib::Response& res) {
        const json body = json::parse(req.body, nullptr, false);
        // An integer from_id wins over pii_data when both are given. With a from_id of another
        // kind, pii_data is needed.
        const bool copy = body.is_object() && body.contains("from_id") && body["from_id"].is_number_integer();
        // The contains checks come first because [] on a const JSON object requires the key to be
        // there.
        if (!body.is_object() || !body.contains("id") || !body["id"].is_number_integer()
            || (!copy && (!body.contains("pii_data") || !body["pii_data"].is_string())))
            return answerError(res, 400, "expected {\"id\": an integer, and \"pii_data\": a string or \"from_id\": an integer}");
        const std::int64_t id = body["id"].get<std::int64_t>();
        // The condition also does the work: the chosen call makes the change, and its false means
        // an unknown id.
        if (copy ? !m_inheritor->copyPiiData(body["from_id"].get<std::int64_t>(), id)
                 : !m_inheritor->replacePiiData(id, body["pii_data"].get<std::string>()))
            return answerError(res, 404, "designation not found");
        res.status = 204;
    });
}

} // namespace tav::services

namespace tav::services {

namespace {

// A user id as the services give it: 64 lower-case hexadecimal digits.
bool isUserId(const std::string& text)
{
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The bytes of a raw write: {"parts": [{"hex": "...", "times": n}, ...]}, at
// most `limit` bytes in all; nothing for any other body.
std::optional<std::string> rawBytes(const std::string& body, std::size_t limit)
{
    const json request = json::parse(body, nullptr, false);
    if (!request.is_object() || !request.contains("parts") || !request["parts"].is_array())
        return std::nullopt;
    std::string out;
    for (const json& part : request["parts"]) {
        if (!part.is_object() || !part.contains("hex") || !part["hex"].is_string())
            return std::nullopt;
        const std::string hex = part["hex"].get<std::string>();
        // Without "times" the bytes are written once; a count of 0 adds nothing.
        std::int64_t times = 1;
        if (part.contains("times")) {
            if (!part["times"].is_number_integer() || part["times"].get<std::int64_t>() < 0)
                return std::nullopt;
            times = part["times"].get<std::int64_t>();
        }
        if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        std::string bytes;
        for (std::size_t i = 0; i < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        // Divides rather than multiplies, so a huge count cannot overflow: with a limit of 10, 4
        // bytes written and 3 in this part, (10 - 4) / 3 allows 2 repeats. The check keeps `out`
        // within the limit, so the subtraction cannot wrap, and an empty part is kept from
        // dividing by zero.
        if (!bytes.empty() && static_cast<std::uint64_t>(times) > (limit - out.size()) / bytes.size())
            return std::nullopt;
        for (std::int64_t i = 0; i < times; ++i)
            out += bytes;
    }
    return out;
}

} // namespace

// Takes the request's head as text, a first line and then one header a line, and keeps the header
// names in that order. Their values are not recorded.
void LocalServices::recordNotificationRequest()
{
    const std::string_view head = thisRequestHead();
    // min turns "not found" into the end of the text: a head without a line break is one line, and
    // the header loop then does not run.
    const auto lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string_view line = head.substr(0, lineEnd);
    const auto first = line.find(' ');
    // In "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target starts at 4 and is 6 - 3 - 1 =
    // 2 long. Without a first space this search starts at the end and finds nothing.
    const auto second = line.find(' ', first == std::string_view::npos ? line.size() : first + 1);
    ordered_json names = ordered_json::array();
    for (std::size_t at = lineEnd + 2; at < head.size();) {
        const auto end = std::min(head.find("\r\n", at), head.size());
        const std::string_view header = head.substr(at, end - at);
        names.push_back(std::string(header.substr(0, header.find(':'))));
        at = end + 2;
    }
    ordered_json record{{"method", std::string(line.substr(0, first))},
                        {"target", first == std::string_view::npos ? std::string()
                                                                   : std::string(line.substr(first + 1, second - first - 1))},
                        {"headers", std::move(names)}};
    std::lock_guard lock(m_mutex);
    m_notificationRequests.push_back(std::move(record));
    // Keeps the latest 100 requests; the oldest are dropped from the front.
    while (m_notificationRequests.size() > 100)
        m_notificationRequests.erase(m_notificationRequests.begin());
}

std::optional<std::string> LocalServices::notificationUser(const httplib::Request& req, httplib::Response& res) const
{
    const auto user = bearerUser(req, res);
    if (!user)
        return std::nullopt;
    // The form is checked before the ownership, so the caller's own id in upper case gets this 400
    // and not the 403. As with bearerUser, nothing returned means that the answer has been given.
    if (!isUserId(req.matches[1])) {
        answerError(res, 400, "the user id is not 64 lower-case hexadecimal digits");
        return std::nullopt;
    }
    if (*user != req.matches[1]) {
        answerError(res, 403, "the token is not this user's");
        return std::nullopt;
    }
    return user;
}

void LocalServices::registerNotificationRoutes(httplib::Server& server)
{
    const std::string notifications = std::string(Prefix::notifications) + "/notifications/";
    // [^/]+ does not cross a slash, so a path stream/<id> cannot match the listing's pattern
    // below.
    server.Get(notifications + "stream/([^/]+)",
               [this](const httplib::Request& req, httplib::Response& res) { streamNotifications(req, res); });
    server.Get(notifications + "([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
        // Recorded before the token is checked, so refused requests show up in
        // /notification-requests as well.
        recordNotificationRequest();
        if (const auto user = notificationUser(req, res))
            answerService(res, m_notifications->list(*user, queryParam(req, "read")));
    });
    server.Put(notifications + "([^/]+)/([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
        recordNotificationRequest();
        if (const auto user = notificationUser(req, res))
            answerService(res, m_notifications->update(*user, req.matches[2], queryParam(req, "read"), nowMilliseconds()));
    });
}

void LocalServices::streamNotifications(const httplib::Request& req, httplib::Response& res)
{
    recordNotificationRequest();
    const auto user = notificationUser(req, res);
    if (!user)
        return;
    if (req.get_header_value("Accept").find("text/event-stream") == std::string::npos)
        return answerError(res, 406, "the stream answers text/event-stream only");
    // Events go out as they come: never compressed, which would hold them back.
    const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
    // bearerUser has accepted the header, so it starts with "Bearer " and the cut is within its
    // length. The token is kept so that it can be checked again while the stream runs.
    const std::string token = req.get_header_value("Authorization").substr(std::string_view("Bearer ").size());
    auto stream = m_notifications->open(*user, token);
    res.status = 200;
    res.set_header("Cache-Control", "no-cache");
    closeAfterThisAnswer();
    // The library calls the provider after this handler has returned, so the lambdas hold the
    // stream by value and must not refer to the locals here.
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, stream](std::size_t, httplib::DataSink& sink) {
            // From here on the answer only streams: its worker goes back to
            // the other routes, and no request deadline applies to it.
            releaseThisWorker();
            // Stays in this call while the stream runs. The callbacks write the events, notice a
            // client that has left, and check the token again, which is how a sign-out or a moved
            // clock can end the stream.
            const bool ended = m_notifications->serve(
                stream, [&sink](const std::string& bytes) { return sink.write(bytes.data(), bytes.size()); },
                [] { return thisClientHasGone(); },
                [this](const std::string& held) { return m_tokens.verify(held, nowSeconds()).has_value(); });
            m_notifications->close(stream);
            // False tells the library that the answer broke off; done() ends the chunked body
            // properly, so the client can tell an ended stream from a lost one.
            if (!ended)
                return false;
            sink.done();
            return true;
        },
        [this, stream](bool) { m_notifications->close(stream); });
}

void LocalServices::registerNotificationControlRoutes(httplib::Server& server)
{
    // The pattern itself demands a well-formed user id, so a malformed one answers 404 as an
    // unknown route, not the 400 of the service routes.
    const std::string user = "([0-9a-f]{64})";
    server.Post("/notifications/" + user, [this](const httplib::Request& req, httplib::Response& res) {
        answerService(res, m_notifications->add(req.matches[1], req.body, nowMilliseconds()));
    });
    server.Post("/notifications/" + user + "/raw", [this](const httplib::Request& req, httplib::Response& res) {
        // The limit, 67108864 bytes, applies to the decoded bytes with their repeats, not to the
        // request body: a short body with a large "times" can reach it.
        const auto bytes = rawBytes(req.body, 64 * 1024 * 1024);
        if (!bytes)
            return answerError(res, 400, "expected {\"parts\": [{\"hex\": bytes in hexadecimal, \"times\": a count}]}");
        answerJson(res, 200, ordered_json{{"streams", m_notifications->writeRaw(req.matches[1], *bytes)}});
    });
    server.Post("/notifications/" + user + "/end", [this](const httplib::Request& req, httplib::Response& res) {
        answerJson(res, 200, ordered_json{{"streams", m_notifications->endStreams(req.matches[1])}});
    });
    server.Get("/notification-streams", [this](const httplib::Request&, httplib::Response& res) {
        answerJson(res, 200, m_notifications->openStreams());
    });
    server.Get("/notification-requests", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        answerJson(res, 200, m_notificationRequests);
    });
    server.Post("/notification-settings", [this](const httplib::Request& req, httplib::Response& res) {
        if (!m_notifications->configure(json::parse(req.body, nullptr, false)))
            return answerError(res, 400, "expected {\"heartbeat_ms\", \"max_streams_per_user\"}: integers of at least 1");
        res.status = 204;
    });
}

void LocalServices::registerPortraitRoutes(httplib::Server& server)
{
    // Takes slashes and an empty name too, so a malformed name reaches the handler and its 400
    // instead of the 404 for an unknown route.
    const std::string route = std::string(Prefix::portraits) + "/(.*)";
    // cpp-httplib answers HEAD with the GET handler, without the body.
    server.Get(route, [this](const httplib::Request& req, httplib::Response& res) {
        static constexpr std::string_view kPng = ".png";
        const std::string name = req.matches[1];
        // The size must exceed the suffix, so ".png" alone has no slug; "a-1.png" gives "a-1".
        const bool png = name.size() > kPng.size() && name.compare(name.size() - kPng.size(), kPng.size(), kPng) == 0;
        const std::string slug = png ? name.substr(0, name.size() - kPng.size()) : std::string();
        if (!png || !isPortraitSlug(slug))
            return answerError(res, 400, "a portrait is <slug>.png, the slug 1 to 64 of [a-z0-9-]");
        const std::string* bytes = m_portraits.find(slug);
        if (!bytes)
            return answerError(res, 404, "no portrait of that slug");
        res.status = 200;
        res.set_content(*bytes, "image/png");
    });
    // Captures nothing, so one handler serves the five methods below. The Allow header names the
    // methods that do work, as HTTP asks of a 405; without these routes the methods would find
    // none.
    const auto refuse = [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Allow", "GET, HEAD");
        answerError(res, 405, "portraits answer GET and HEAD only");
    };
    server.Post(route, refuse);
    server.Put(route, refuse);
    server.Patch(route, refuse);
    server.Delete(route, refuse);
    server.Options(route, refuse);
}

} // namespace tav::services
