/*
 * Talks to the notification service over HTTP: it lists notifications, changes their read flag and
 * follows a live event stream. The calls share authHeaders(), which asks for a token anew, and
 * ensure2xx(), which turns other statuses into exceptions. A list answer is decoded as a whole by
 * decodeNotificationList(). A stream sends nothing until its first next(); then nextOf() guards
 * the state and nextObject() feeds body bytes to the SSE decoder until a JSON object comes out.
 * The stream's state is shared with its running coroutines, so the stream object may be dropped
 * during a wait.
 */
#include "features/notifications/data/http_notifications_transport.h"

#include "features/notifications/data/json_text_reader.h"

#include "features/notifications/data/sse_decoder.h"
#include "platform/secure_http/secure_http_client.h"

#include <QStringDecoder>
#include <QUrlQuery>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// The operation name goes into the message. Redirect statuses count as failures too: 204 passes,
// 304 throws.
void ensure2xx(int status, const char* operation)
{
    if (status < 200 || status > 299)
        throw NotificationsTransportException(QStringLiteral("%1 failed: HTTP %2").arg(QLatin1String(operation)).arg(status));
}

QUrl withQuery(const QString& address, const QMap<QString, QString>& parameters)
{
    QUrl url(address);
    if (!parameters.isEmpty()) {
        QUrlQuery query;
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            query.addQueryItem(it.key(), it.value());
        // Replaces a query already in the address; with no parameters the address is left as it
        // is.
        url.setQuery(query);
    }
    return url;
}

// The charset parameter of a Content-Type value, lower-cased; empty when none.
QByteArray charsetOf(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        // The name is matched without regard to case and quotes are taken off, so
        // `application/json; Charset="UTF-8"` gives `utf-8`. The first charset parameter decides.
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("charset=")) {
            QByteArray name = item.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
                name = name.mid(1, name.size() - 2);
            return name.toLower();
        }
    }
    return {};
}

// One stream: opened by its first next(), closed when dropped.
class HttpNotificationStream final : public NotificationStream {
public:
    // Owned jointly by the stream object and its running coroutines. Once ended is set, nothing
    // more is read, and body may be null; a coroutine must therefore look at ended after every
    // wait before it uses body.
    struct State {
        QUrl url;
        HttpNotificationsTransport::TokenGetter readToken;
        std::shared_ptr<SecureHttpClient> client;
        std::unique_ptr<HttpBodyStream> body;
        SseStreamDecoder decoder;
        bool opened = false;
        bool ended = false;
        bool busy = false;

        void end()
        {
            ended = true;
            body.reset();
        }
    };

    explicit HttpNotificationStream(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    // A coroutine still waiting keeps the state alive, finds ended set when it resumes, and
    // reports a plain end.
    ~HttpNotificationStream() override { m_state->end(); }

    QCoro::Task<std::optional<NotificationEvent>> next() override { return nextOf(m_state); }

private:
    // Static, with the state passed by value: the coroutine frame then holds its own share and
    // does not depend on the stream object.
    static QCoro::Task<std::optional<NotificationEvent>> nextOf(std::shared_ptr<State> state);
    static QCoro::Task<std::optional<Json>> nextObject(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

// The next JSON object of the stream, opening it first; nothing at its end.
QCoro::Task<std::optional<Json>> HttpNotificationStream::nextObject(std::shared_ptr<State> state)
{
    if (!state->opened) {
        // Set before the first wait, so opening is tried once; if it fails, nextOf() ends the
        // stream.
        state->opened = true;
        HttpNotificationsTransport::Headers headers = co_await HttpNotificationsTransport::authHeaders(state->readToken);
        if (state->ended)
            co_return std::nullopt;
        headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream")});
        std::unique_ptr<HttpBodyStream> body = co_await state->client->getStream(state->url, std::move(headers));
        // The stream was dropped while connecting: the new body is still local here and is
        // released on return.
        if (state->ended)
            co_return std::nullopt;
        // Checked before the body is stored, so an error answer is not fed to the decoder.
        ensure2xx(body->status(), "stream");
        state->body = std::move(body);
    }
    for (;;) {
        // Objects already buffered are handed out before more is read, since one read may bring
        // several events.
        if (auto object = state->decoder.next())
            co_return object;
        if (state->ended)
            co_return std::nullopt;
        QByteArray bytes = co_await state->body->read();
        if (state->ended)
            co_return std::nullopt;
        // Empty bytes mean the end of the body. finish() may still give a last object; ended is
        // set first, so the call after that one returns nothing.
        if (bytes.isEmpty()) {
            state->body.reset();
            auto last = state->decoder.finish();
            state->ended = true;
            co_return last;
        }
        state->decoder.feed(std::move(bytes));
    }
}

QCoro::Task<std::optional<NotificationEvent>> HttpNotificationStream::nextOf(std::shared_ptr<State> state)
{
    if (state->ended)
        co_return std::nullopt;
    // One wait at a time: two coroutines reading the same body and decoder would split the bytes
    // between them.
    if (state->busy)
        throw StateError(QStringLiteral("a notification stream was asked for its next event during a wait"));
    state->busy = true;
    std::optional<Json> object;
    try {
        object = co_await nextObject(state);
    } catch (...) {
        state->busy = false;
        // Must be read before end(), which sets the same flag. An error that follows a drop is
        // reported as a plain end; any other error is passed on, with the stream ended.
        const bool dropped = state->ended;
        state->end();
        if (dropped)
            co_return std::nullopt;
        throw;
    }
    state->busy = false;
    if (!object) {
        state->end();
        co_return std::nullopt;
    }
    // An object that is no valid notification becomes an event carrying the error; this alone does
    // not end the stream, so later notifications still arrive.
    try {
        co_return NotificationEvent(LiveNotification::fromJson(*object));
    } catch (const NotificationDecodeError& error) {
        co_return NotificationEvent(error);
    }
}

} // namespace

HttpNotificationsTransport::HttpNotificationsTransport(QString baseUrl, TokenGetter readToken,
                                                       std::shared_ptr<SecureHttpClient> client)
    : m_baseUrl(std::move(baseUrl)), m_readToken(std::move(readToken)), m_client(std::move(client))
{
}

HttpNotificationsTransport::~HttpNotificationsTransport() = default;

QCoro::Task<HttpNotificationsTransport::Headers> HttpNotificationsTransport::authHeaders(TokenGetter readToken)
{
    // The getter is a by-value parameter, so it lives in this coroutine's frame during the wait.
    const std::optional<QString> token = co_await readToken();
    if (!token)
        throw NotificationsAuthRequiredException();
    co_return Headers{{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token->toUtf8()}};
}

QCoro::Task<QList<LiveNotification>> HttpNotificationsTransport::list(QString userId, NotificationFilter filter)
{
    const QUrl url = withQuery(m_baseUrl + QStringLiteral("/notifications/") + userId, filter.toQueryParameters());
    Headers headers = co_await authHeaders(m_readToken);
    // Uses m_client after the token wait, so the transport must outlive the call.
    const HttpResponse response = co_await m_client->get(url, std::move(headers));
    ensure2xx(response.status, "list");
    co_return decodeNotificationList(response.body, response.header(QByteArrayLiteral("Content-Type")));
}

QCoro::Task<void> HttpNotificationsTransport::update(QString userId, std::int64_t id, bool read)
{
    HttpRequest request;
    request.method = "PUT";
    // The new read flag travels in the query, spelled by the same filter that list() uses; no body
    // is set.
    request.url = withQuery(m_baseUrl + QStringLiteral("/notifications/") + userId + u'/' + QString::number(id),
                            NotificationFilter{read}.toQueryParameters());
    request.headers = co_await authHeaders(m_readToken);
    const HttpResponse response = co_await m_client->send(std::move(request));
    ensure2xx(response.status, "update");
}

std::unique_ptr<NotificationStream> HttpNotificationsTransport::stream(QString userId)
{
    // The state gets its own copies of the token getter and the client pointer, so the stream can
    // outlive the transport.
    auto state = std::make_shared<HttpNotificationStream::State>();
    state->url = QUrl(m_baseUrl + QStringLiteral("/notifications/stream/") + userId);
    state->readToken = m_readToken;
    state->client = m_client;
    return std::make_unique<HttpNotificationStream>(std::move(state));
}

QList<LiveNotification> decodeNotificationList(const QByteArray& body, const QByteArray& contentType)
{
    const QByteArray charset = charsetOf(contentType);
    std::string utf8;
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") {
        // Checked as UTF-8 through the decoder: JSON text must be valid.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Only the check matters here: the decoded text is dropped and the original bytes are
        // parsed.
        [[maybe_unused]] const QString text = decoder.decode(body);
        if (decoder.hasError())
            throw FormatException(QStringLiteral("the list answer is not valid UTF-8"));
        utf8 = body.toStdString();
    } else {
        QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            throw FormatException(QStringLiteral("the list answer's character set is unknown: ") + QString::fromLatin1(charset));
        // Decoded to QString and then encoded as UTF-8, the form the JSON reader takes.
        const QString text = decoder.decode(body);
        if (decoder.hasError())
            throw FormatException(QStringLiteral("the list answer is not valid ") + QString::fromLatin1(charset));
        utf8 = text.toStdString();
    }
    Json value;
    try {
        value = readJsonText(utf8);
    } catch (const Json::exception& e) { // a syntax error, or a number past the range of a double
        throw FormatException(QStringLiteral("the list answer is not JSON: ") + QString::fromUtf8(e.what()));
    }
    if (!value.is_array())
        throw NotificationDecodeError(NotificationDecodeError::Kind::type, QStringLiteral("the list answer is not an array"));
    QList<LiveNotification> out;
    out.reserve(static_cast<qsizetype>(value.size()));
    for (const Json& element : value) {
        // One bad element makes the whole list fail, unlike the stream, which reports it and goes
        // on.
        if (!element.is_object())
            throw NotificationDecodeError(NotificationDecodeError::Kind::type,
                                          QStringLiteral("an element of the list answer is not an object"));
        out.append(LiveNotification::fromJson(element));
    }
    return out;
}

} // namespace tav
