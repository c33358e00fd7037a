/*
 * Carries out the asset operations as HTTP requests. Each operation obtains a token, builds its
 * request, hands it to sendAuthorised() and decodes the answer if it needs one. An upload runs in
 * order: startUpload() yields the id that uploadChunk() and then completeUpload() put in their
 * address. No token is kept between calls, so each operation works with what the token getter
 * gives at that moment.
 */
#include "vaultdata/transport/http_assets_transport.h"

#include "core/identifiers.h"
#include "platform/secure_http/secure_http_client.h"

#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace tav {

namespace {

// The base address's own path segments, then the given ones.
QUrl segmentsUrl(const QString& base, const QStringList& segments, const QUrlQuery& query = {})
{
    // Empty parts are dropped, so a base path of "/api/" with the segment "assets" gives
    // "/api/assets" without a double slash. setQuery() replaces any query the base address had.
    QUrl url(base);
    QStringList path = url.path().split(u'/', Qt::SkipEmptyParts);
    path += segments;
    url.setPath(u'/' + path.join(u'/'));
    url.setQuery(query);
    return url;
}

// Plain text joining: the path must bring its own leading slash, and a slash at the end of the
// base is not removed as it is in segmentsUrl().
QUrl appendedUrl(const QString& base, const QString& path) { return QUrl(base + path); }

} // namespace

HttpAssetsTransport::HttpAssetsTransport(QString baseUrl, TokenGetter token, std::unique_ptr<SecureHttpClient> client)
    : m_baseUrl(std::move(baseUrl)), m_token(std::move(token)), m_client(std::move(client))
{
}

// Defined here, where SecureHttpClient is a complete type, because the unique_ptr needs that to
// delete it.
HttpAssetsTransport::~HttpAssetsTransport() = default;

namespace {

// Sends one request with the bearer token and gives the answer of a 2xx status;
// any other status fails with the operation's label.
QCoro::Task<HttpResponse> sendAuthorised(SecureHttpClient& client, QString label, HttpRequest request, QString token)
{
    // The client is held by reference and must outlive this coroutine. The other arguments are
    // taken by value, so they live in the coroutine's own frame while it is suspended.
    request.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()});
    const HttpResponse response = co_await client.send(std::move(request));
    // The body goes into the message because isQuotaExceeded() searches it. It is filled in last,
    // so a percent sign in the body is not taken for a placeholder.
    if (!response.isSuccess())
        throw AssetsTransportException(QStringLiteral("%1 failed: HTTP %2 %3")
                                           .arg(label)
                                           .arg(response.status)
                                           .arg(QString::fromUtf8(response.body)),
                                       response.status);
    co_return response;
}

} // namespace

// A macro and not a function, since it declares the token in the calling coroutine and has to
// await and throw there. It comes first in each operation, so a missing token is reported before a
// bad id and before anything is sent.
#define TAV_REQUIRE_TOKEN(token)                                                                                       \
    const std::optional<QString> token = co_await m_token();                                                           \
    if (!token)                                                                                                        \
        throw AssetsAuthRequiredException();

QCoro::Task<QList<AssetDescriptor>> HttpAssetsTransport::list(QString parentId)
{
    TAV_REQUIRE_TOKEN(token)
    requireUuid(parentId, QStringLiteral("parent id"));
    // The parent travels as a query item, not as a path segment like the ids in download() and
    // remove().
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("parent"), parentId);
    HttpRequest request;
    request.url = segmentsUrl(m_baseUrl, {QStringLiteral("assets")}, query);
    const HttpResponse response = co_await sendAuthorised(*m_client, QStringLiteral("list"), std::move(request), *token);
    co_return decodeAssetListing(response.body);
}

QCoro::Task<QByteArray> HttpAssetsTransport::download(QString assetId)
{
    TAV_REQUIRE_TOKEN(token)
    requireUuid(assetId, QStringLiteral("asset id"));
    HttpRequest request;
    request.url = segmentsUrl(m_baseUrl, {QStringLiteral("assets"), assetId});
    const HttpResponse response =
        co_await sendAuthorised(*m_client, QStringLiteral("download"), std::move(request), *token);
    // The body is handed on as received, with no decoding.
    co_return response.body;
}

QCoro::Task<std::int64_t> HttpAssetsTransport::startUpload(AssetDescriptor descriptor)
{
    TAV_REQUIRE_TOKEN(token)
    HttpRequest request;
    request.method = "POST";
    request.url = appendedUrl(m_baseUrl, QStringLiteral("/assets"));
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    request.body = encodeAssetDescriptor(descriptor);
    const HttpResponse response =
        co_await sendAuthorised(*m_client, QStringLiteral("startUpload"), std::move(request), *token);
    // A plain JSON value is enough here, as only one member is read and order does not matter.
    // Malformed text gives a discarded value, which fails the object test below.
    const auto json = nlohmann::json::parse(response.body.constData(), response.body.constData() + response.body.size(),
                                            nullptr, /*allow_exceptions=*/false);
    const auto upId = json.is_object() ? json.find("UpId") : json.end();
    // An unsigned id above the signed maximum is refused, because the conversion would make it
    // negative. The exception carries no status, since the request itself succeeded; the message
    // shows the body instead.
    if (!json.is_object() || upId == json.end() || !upId->is_number_integer()
        || (upId->is_number_unsigned() && upId->get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
        throw AssetsTransportException(QStringLiteral("startUpload: expected UpId, got ") + QString::fromUtf8(response.body));
    co_return upId->get<std::int64_t>();
}

QCoro::Task<void> HttpAssetsTransport::uploadChunk(std::int64_t uploadId, QByteArray bytes)
{
    TAV_REQUIRE_TOKEN(token)
    HttpRequest request;
    // Same address as completeUpload(); only the method tells the two apart, PUT for a chunk and
    // POST to finish.
    request.method = "PUT";
    request.url = appendedUrl(m_baseUrl, QStringLiteral("/assets/uploads/") + QString::number(uploadId));
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/octet-stream")});
    request.body = std::move(bytes);
    // The answer's body is ignored; a status outside 2xx still throws.
    co_await sendAuthorised(*m_client, QStringLiteral("uploadChunk"), std::move(request), *token);
}

QCoro::Task<QString> HttpAssetsTransport::completeUpload(std::int64_t uploadId)
{
    TAV_REQUIRE_TOKEN(token)
    HttpRequest request;
    request.method = "POST";
    request.url = appendedUrl(m_baseUrl, QStringLiteral("/assets/uploads/") + QString::number(uploadId));
    const HttpResponse response =
        co_await sendAuthorised(*m_client, QStringLiteral("completeUpload"), std::move(request), *token);
    const auto json = nlohmann::json::parse(response.body.constData(), response.body.constData() + response.body.size(),
                                            nullptr, /*allow_exceptions=*/false);
    // The answer must be a quoted JSON string. A bare id without quotes is not valid JSON and is
    // refused here.
    if (!json.is_string())
        throw AssetsDecodeException(QStringLiteral("completeUpload: the answer is not a JSON string"));
    co_return QString::fromStdString(json.get<std::string>());
}

QCoro::Task<void> HttpAssetsTransport::remove(QString assetId)
{
    TAV_REQUIRE_TOKEN(token)
    requireUuid(assetId, QStringLiteral("asset id"));
    HttpRequest request;
    request.method = "DELETE";
    request.url = segmentsUrl(m_baseUrl, {QStringLiteral("assets"), assetId});
    // The label is "delete", so failures of remove() read "delete failed" in messages.
    co_await sendAuthorised(*m_client, QStringLiteral("delete"), std::move(request), *token);
}

QCoro::Task<UploadSettings> HttpAssetsTransport::fetchSettings()
{
    TAV_REQUIRE_TOKEN(token)
    HttpRequest request;
    request.url = appendedUrl(m_baseUrl, QStringLiteral("/settings"));
    const HttpResponse response =
        co_await sendAuthorised(*m_client, QStringLiteral("fetchSettings"), std::move(request), *token);
    // Missing or non-numeric settings throw in the decoder, so the caller never gets half-filled
    // settings.
    co_return decodeUploadSettings(response.body);
}

#undef TAV_REQUIRE_TOKEN

} // namespace tav
