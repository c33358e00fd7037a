#include "platform/secure_http/secure_http_client.h"


#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrent>

#include <exception>
#include <optional>

namespace tav {

namespace {

// Proxies as the environment sets them (the usual proxy variables with their
// exclusion list), asked for each origin. The system's answer comes from a
// thread of its own that the asking thread waits for (a fraction of a
// millisecond, paid by every request of a vault's reading), so an origin's
// answer is kept for a short while: long enough for a burst of requests,
// short enough to follow a change of the system's settings.
class EnvironmentProxyFactory final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        if (query.queryType() != QNetworkProxyQuery::UrlRequest)
            return QNetworkProxyFactory::systemProxyForQuery(query);
        const QUrl url = query.url();
        const QString origin = url.scheme() + QStringLiteral("://") + url.host() + u':' + QString::number(url.port(-1));
        {
            const QMutexLocker lock(&m_mutex);
            const auto kept = m_answers.constFind(origin);
            if (kept != m_answers.constEnd() && !kept->expiry.hasExpired())
                return kept->proxies;
        }
        QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(query);
        const QMutexLocker lock(&m_mutex);
        m_answers.insert(origin, Kept{proxies, QDeadlineTimer(kKeptMs)});
        return proxies;
    }

private:
    static constexpr qint64 kKeptMs = 10'000;
    struct Kept {
        QList<QNetworkProxy> proxies;
        QDeadlineTimer expiry;
    };
    QMutex m_mutex;
    QHash<QString, Kept> m_answers; // origin -> the system's answer
};

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

InsecureBackendUrlException::InsecureBackendUrlException(QString scheme, QString host)
    : TavException(QStringLiteral("InsecureBackendUrlException"),
                   QStringLiteral("refusing non-HTTPS backend URL (%1://%2). HTTPS is enforced in the application code (T-304).")
                       .arg(scheme, host)),
      m_scheme(std::move(scheme)), m_host(std::move(host))
{
}

CertificatePinMismatchException::CertificatePinMismatchException(QString host)
    : TavException(QStringLiteral("CertificatePinMismatchException"),
                   QStringLiteral("server identity mismatch for \"%1\" (leaf SPKI not in the pinned set; see T-290 rotation runbook)")
                       .arg(host)),
      m_host(std::move(host))
{
}

RedirectRefusedException::RedirectRefusedException(QUrl location)
    : TavException(QStringLiteral("RedirectRefusedException"),
                   QStringLiteral("refusing a redirect that leaves the request's origin (%1)")
                       .arg(location.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment))),
      m_location(std::move(location))
{
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

SecureHttpClient::SecureHttpClient(QSslConfiguration context, Pinset pins)
    : m_context(std::move(context)), m_pins(std::move(pins)), m_network(std::make_unique<QNetworkAccessManager>())
{
    m_network->setProxyFactory(new EnvironmentProxyFactory);
    m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

SecureHttpClient::~SecureHttpClient() = default;

bool SecureHttpClient::isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

} // namespace

void SecureHttpClient::requireHttps(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        throw InsecureBackendUrlException(url.scheme(), url.host());
}

QCoro::Task<HttpResponse> SecureHttpClient::get(QUrl url, QList<QPair<QByteArray, QByteArray>> headers)
{
    // Built before the await: GCC mishandles braced temporaries inside co_await.
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    co_return co_await send(std::move(request));
}

namespace {

// What a request sent from a worker gave, carried back to the caller's thread.
struct WorkerOutcome {
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
};

} // namespace

QCoro::Task<HttpResponse> SecureHttpClient::sendFromWorker(HttpRequest request) const
{
    // The worker makes a client of its own over copies of this one's trust,
    // pins and time-out, and runs its event loop until the answer is in; the
    // caller's thread is not needed on the way.
    QFuture<WorkerOutcome> running = QtConcurrent::run(
        [context = m_context, loopback = m_loopbackContext, pins = m_pins, timeoutMs = m_transferTimeoutMs,
         cookies = m_keepsCookies, request = std::move(request)]() mutable {
            SecureHttpClient client(std::move(context), std::move(pins));
            client.m_loopbackContext = std::move(loopback);
            client.m_keepsCookies = cookies;
            client.setTransferTimeoutMs(timeoutMs);
            WorkerOutcome outcome;
            QEventLoop loop;
            bool done = false;
            const auto exchange = [&]() -> QCoro::Task<void> {
                try {
                    outcome.response = co_await client.send(std::move(request));
                } catch (...) {
                    outcome.failure = std::current_exception();
                }
                done = true;
                loop.quit();
            };
            QCoro::Task<void> exchanging = exchange();
            if (!done)
                loop.exec();
            return outcome;
        });
    WorkerOutcome outcome = co_await running;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.response);
}

QNetworkReply* SecureHttpClient::start(const HttpRequest& request, int transferTimeoutMs,
                                      std::shared_ptr<std::exception_ptr> failure)
{
    QNetworkRequest outgoing(request.url);
    for (const auto& [name, value] : request.headers)
        outgoing.setRawHeader(name, value);
    outgoing.setSslConfiguration(m_loopbackContext && isLoopbackHost(request.url.host()) ? *m_loopbackContext
                                                                                         : m_context);
    outgoing.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    outgoing.setTransferTimeout(transferTimeoutMs);
    if (!m_keepsCookies) {
        outgoing.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        outgoing.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }

    QNetworkReply* raw = m_network->sendCustomRequest(outgoing, request.method, request.body);
    const QString host = request.url.host();
    const QUrl origin = request.url;

    // Emitted once the handshake is done and before the request is written;
    // aborting here keeps every request byte (the bearer token) on this side.
    QObject::connect(raw, &QNetworkReply::encrypted, raw, [pins = m_pins, raw, failure, host] {
        if (!pins.matches(host, raw->sslConfiguration().peerCertificate())) {
            *failure = std::make_exception_ptr(CertificatePinMismatchException(host));
            raw->abort();
        }
    }, Qt::DirectConnection);
    // Only redirects within the origin are followed, so the host, its pins and
    // its trust stay those of the request.
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, failure, origin](const QUrl& target) {
        try {
            requireHttps(target);
            if (!sameOrigin(origin, target))
                throw RedirectRefusedException(target);
        } catch (const TavException&) {
            *failure = std::current_exception();
            raw->abort();
            return;
        }
        Q_EMIT raw->redirectAllowed();
    }, Qt::DirectConnection);
    return raw;
}

QCoro::Task<HttpResponse> SecureHttpClient::send(HttpRequest request)
{
    requireHttps(request.url);
    if (m_sendsFromWorker)
        co_return co_await sendFromWorker(std::move(request));

    auto failure = std::make_shared<std::exception_ptr>();
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(start(request, m_transferTimeoutMs, failure));
    QNetworkReply* raw = reply.get();

    co_await qCoro(raw).waitForFinished();

    if (*failure)
        std::rethrow_exception(*failure);
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw HttpConnectionException(raw->errorString());

    HttpResponse response;
    response.status = status.toInt();
    response.body = raw->readAll();
    response.headers = raw->rawHeaderPairs();
    response.negotiatedProtocol = raw->sslConfiguration().nextNegotiatedProtocol();
    response.http2 = raw->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    co_return response;
}

} // namespace tav
