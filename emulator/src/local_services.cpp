#include "local_services.h"

#include "upload_descriptor.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include <chrono>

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

std::string routeKey(const std::string& method, const std::string& path) { return method + " " + path; }

bool isString(const json& object, const char* key) { return object.contains(key) && object[key].is_string(); }

// Answers a request whose body is left unread: the client is told not to send
// another request on the connection.
void refuseUnread(httplib::Response& res, int status, const std::string& message)
{
    res.set_header("Connection", "close");
    answerError(res, status, message);
}

// Bodies are read only when their length is declared: cpp-httplib reads a
// chunked body, or one without a length, to its end whatever its size. A
// declared length over the limit is left to the server, which reads the body
// off and answers 413 without keeping it.
enum class BodyCheck { Fine, TooLarge, Refused };

BodyCheck checkBody(const httplib::Request& req, httplib::Response& res, std::size_t limit)
{
    const bool carriesBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
    if (req.has_header("Transfer-Encoding") || (carriesBody && !req.has_header("Content-Length"))) {
        refuseUnread(res, 411, "a request body needs a Content-Length");
        return BodyCheck::Refused;
    }
    if (!req.has_header("Content-Length"))
        return BodyCheck::Fine;
    const std::string length = req.get_header_value("Content-Length");
    if (length.empty() || length.size() > 19 || length.find_first_not_of("0123456789") != std::string::npos) {
        refuseUnread(res, 400, "Content-Length is not a byte count");
        return BodyCheck::Refused;
    }
    return std::stoull(length) > limit ? BodyCheck::TooLarge : BodyCheck::Fine;
}

// Whether a control request carries the control secret; answers it when not.
bool carriesSecret(const httplib::Request& req, httplib::Response& res, const std::string& secret)
{
    static constexpr std::string_view kBearer = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind(kBearer, 0) != 0) {
        res.set_header("WWW-Authenticate", "Bearer realm=\"control\"");
        refuseUnread(res, 401, "the control interface needs its secret");
        return false;
    }
    const std::string_view given = std::string_view(header).substr(kBearer.size());
    if (given.size() != secret.size() || CRYPTO_memcmp(given.data(), secret.data(), secret.size()) != 0) {
        refuseUnread(res, 403, "wrong control secret");
        return false;
    }
    return true;
}

// Answers what cpp-httplib ends itself (unknown route, unreadable or too large
// request) in the JSON form of every other error.
void answerLibraryErrors(httplib::Server& server, std::size_t limit)
{
    server.set_error_handler([limit](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty())
            return;
        switch (res.status) {
        case 404:
            return answerError(res, 404, "no such route");
        case 413:
            return answerError(res, 413, "request body is larger than " + std::to_string(limit) + " bytes");
        default:
            return answerError(res, res.status, "malformed request");
        }
    });
}

std::optional<std::int64_t> uploadIdOf(const std::string& text)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

} // namespace

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

LocalServices::LocalServices(ServicesOptions options, AssetStore& store)
    : m_options(std::move(options)), m_store(store)
{
}

void LocalServices::recordAlpn(std::vector<std::string> offered, std::string selected)
{
    std::lock_guard lock(m_mutex);
    m_offeredAlpn = std::move(offered);
    m_selectedAlpn = std::move(selected);
}

bool LocalServices::answerForced(const httplib::Request& req, httplib::Response& res)
{
    std::lock_guard lock(m_mutex);
    const std::string key = routeKey(req.method, req.path);
    ++m_counts[key];
    const auto it = m_forced.find(key);
    if (it == m_forced.end())
        return false;
    res.status = it->second.status;
    for (const auto& [name, value] : it->second.headers)
        res.set_header(name, value);
    res.set_content(it->second.body, it->second.contentType.c_str());
    m_forced.erase(it);
    return true;
}

std::optional<std::string> LocalServices::bearerUser(const httplib::Request& req, httplib::Response& res) const
{
    static constexpr std::string_view kBearer = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind(kBearer, 0) == 0) {
        if (auto user = m_tokens.verify(header.substr(kBearer.size()), nowSeconds()))
            return user;
    }
    res.set_header("WWW-Authenticate", "Bearer");
    answerError(res, 401, "missing, invalid or expired bearer token");
    return std::nullopt;
}

void LocalServices::registerServiceRoutes(httplib::Server& server)
{
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        switch (checkBody(req, res, m_options.maxBodyBytes)) {
        case BodyCheck::Refused:
            return httplib::Server::HandlerResponse::Handled;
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
    const std::string uuid = "([0-9a-fA-F-]{36})";
    const auto bind = [this](void (LocalServices::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) { (this->*handler)(req, res); };
    };
    server.Get(auth + "/version/min-supported", bind(&LocalServices::minSupported));
    server.Get(assets + "/assets", bind(&LocalServices::listAssets));
    server.Post(assets + "/assets", bind(&LocalServices::startUpload));
    server.Get(assets + "/assets/" + uuid, bind(&LocalServices::downloadAsset));
    server.Delete(assets + "/assets/" + uuid, bind(&LocalServices::deleteAsset));
    server.Put(assets + R"(/assets/uploads/(\d+))", bind(&LocalServices::uploadPart));
    server.Post(assets + R"(/assets/uploads/(\d+))", bind(&LocalServices::completeUpload));
    server.Get(assets + "/settings", bind(&LocalServices::uploadSettings));
    answerLibraryErrors(server, m_options.maxBodyBytes);
}

void LocalServices::minSupported(const httplib::Request&, httplib::Response& res)
{
    std::lock_guard lock(m_mutex);
    ordered_json body{{"min_version", m_options.minVersion}};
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
    json list = json::array();
    for (const std::string& descriptor : m_store.list(*user, parent))
        list.push_back(json::parse(descriptor));
    res.status = 200;
    res.set_content(list.dump(), "application/json");
}

void LocalServices::downloadAsset(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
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

void LocalServices::startUpload(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    const auto descriptor = readUploadDescriptor(req.body, *user);
    if (const auto* problem = std::get_if<std::string>(&descriptor))
        return answerError(res, 400, *problem);
    const auto& [id, parent] = std::get<UploadDescriptor>(descriptor);
    if (m_store.exists(*user, id))
        return answerError(res, 409, "asset already exists");
    const std::int64_t uploadId = m_store.startUpload(*user, id, parent, req.body);
    answerJson(res, 200, ordered_json{{"UpId", uploadId}});
}

void LocalServices::uploadPart(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    const auto uploadId = uploadIdOf(req.matches[1]);
    if (!uploadId || !m_store.appendPart(*user, *uploadId, req.body))
        return answerError(res, 404, "upload not found");
    res.status = 200;
}

void LocalServices::completeUpload(const httplib::Request& req, httplib::Response& res)
{
    const auto user = bearerUser(req, res);
    if (!user)
        return;
    const auto uploadId = uploadIdOf(req.matches[1]);
    std::string assetId;
    const auto outcome = uploadId ? m_store.completeUpload(*user, *uploadId, &assetId) : AssetStore::Completion::UnknownUpload;
    switch (outcome) {
    case AssetStore::Completion::UnknownUpload:
        return answerError(res, 404, "upload not found");
    case AssetStore::Completion::AssetExists:
        return answerError(res, 409, "asset already exists");
    case AssetStore::Completion::Done:
        return answerJson(res, 200, assetId);
    }
}

void LocalServices::uploadSettings(const httplib::Request& req, httplib::Response& res)
{
    if (!bearerUser(req, res))
        return;
    answerJson(res, 200, ordered_json{{"chunk_size", m_options.chunkSize}, {"part_size", m_options.partSize}});
}

void LocalServices::registerControlRoutes(httplib::Server& server, std::string secret, std::function<void()> requestStop)
{
    server.set_pre_routing_handler([this, secret = std::move(secret)](const httplib::Request& req, httplib::Response& res) {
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
        std::lock_guard lock(m_mutex);
        m_counts.clear();
        m_forced.clear();
        res.status = 204;
    });
    server.Post("/min-version", [this](const httplib::Request& req, httplib::Response& res) {
        const json body = json::parse(req.body, nullptr, false);
        if (!isString(body, "min_version"))
            return answerError(res, 400, "expected {\"min_version\": text, \"message\": text or null}");
        std::lock_guard lock(m_mutex);
        m_options.minVersion = body["min_version"].get<std::string>();
        m_options.minVersionMessage = isString(body, "message") ? std::optional(body["message"].get<std::string>()) : std::nullopt;
        res.status = 204;
    });
    server.Post("/force", [this](const httplib::Request& req, httplib::Response& res) {
        const json body = json::parse(req.body, nullptr, false);
        if (!isString(body, "method") || !isString(body, "path") || !body.contains("status") || !body["status"].is_number_integer())
            return answerError(res, 400, "expected {\"method\", \"path\", \"status\", \"body\", \"content_type\", \"headers\"}");
        ForcedAnswer answer;
        answer.status = body["status"].get<int>();
        answer.body = isString(body, "body") ? body["body"].get<std::string>() : std::string();
        if (isString(body, "content_type"))
            answer.contentType = body["content_type"].get<std::string>();
        if (body.contains("headers") && body["headers"].is_object())
            for (const auto& [name, value] : body["headers"].items())
                if (value.is_string())
                    answer.headers[name] = value.get<std::string>();
        std::lock_guard lock(m_mutex);
        m_forced[routeKey(body["method"].get<std::string>(), body["path"].get<std::string>())] = answer;
        res.status = 204;
    });
    server.Post("/token", [this](const httplib::Request& req, httplib::Response& res) {
        const json body = json::parse(req.body, nullptr, false);
        if (!isString(body, "user_id"))
            return answerError(res, 400, "expected {\"user_id\": text, \"ttl_seconds\": number}");
        const std::int64_t ttl = body.contains("ttl_seconds") && body["ttl_seconds"].is_number_integer()
            ? body["ttl_seconds"].get<std::int64_t>() : 3600;
        answerJson(res, 200, ordered_json{{"token", m_tokens.issue(body["user_id"].get<std::string>(), nowSeconds(), ttl)}});
    });
    server.Get("/tls", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        answerJson(res, 200, ordered_json{{"offered_alpn", m_offeredAlpn}, {"selected_alpn", m_selectedAlpn}});
    });
    server.Post("/shutdown", [requestStop = std::move(requestStop)](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        requestStop();
    });
}

} // namespace tav::services
