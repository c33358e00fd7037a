#include "platform/secure_http/secure_http_client.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <utility>

namespace tav {

// What a streamed answer's reads and its owner share: the reply (gone when
// the client that made it is), what failed on the way, and the coroutine
// waiting for the reply's next signal. A read keeps it alive while it waits,
// so dropping the stream during a read only wakes that read.
struct HttpBodyStream::Shared {
    QPointer<QNetworkReply> reply;
    std::shared_ptr<std::exception_ptr> failure = std::make_shared<std::exception_ptr>();
    std::coroutine_handle<> waiter;
    // Resumptions are posted to it, so a waiter never runs inside the
    // reply's own signal; they are dropped with it.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    bool closed = false;
    bool metaData = false; // the headers of an answer came since the last look

    ~Shared() { abort(); }

    void wake()
    {
        if (!waiter)
            return;
        QMetaObject::invokeMethod(context.get(), [handle = std::exchange(waiter, {})] { handle.resume(); },
                                  Qt::QueuedConnection);
    }

    void abort()
    {
        closed = true;
        if (QNetworkReply* held = reply) {
            reply = nullptr;
            QObject::disconnect(held, nullptr, context.get(), nullptr);
            held->abort();
            held->deleteLater();
        }
        wake();
    }
};

namespace {

// Suspends until the reply's next signal.
struct NextSignal {
    HttpBodyStream::Shared& shared;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { shared.waiter = handle; }
    void await_resume() const noexcept {}
};

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

HttpBodyStream::HttpBodyStream(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

HttpBodyStream::~HttpBodyStream() { close(); }

void HttpBodyStream::close() { m_shared->abort(); }

QByteArray HttpBodyStream::header(const QByteArray& name) const
{
    for (const auto& [key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QCoro::Task<QByteArray> HttpBodyStream::read()
{
    const std::shared_ptr<Shared> shared = m_shared; // `this` may go while this waits
    for (;;) {
        if (shared->closed)
            throw HttpConnectionException(QStringLiteral("the stream was closed"));
        QNetworkReply* reply = shared->reply;
        if (!reply)
            throw HttpConnectionException(QStringLiteral("the client of the stream was closed"));
        if (reply->bytesAvailable() > 0)
            co_return reply->read(kBufferBytes);
        if (reply->isFinished()) {
            if (*shared->failure)
                std::rethrow_exception(*shared->failure);
            if (reply->error() != QNetworkReply::NoError)
                throw HttpConnectionException(reply->errorString());
            co_return QByteArray();
        }
        if (shared->waiter)
            throw StateError(QStringLiteral("a stream was read while a read was waiting"));
        co_await NextSignal{*shared};
    }
}

QCoro::Task<std::unique_ptr<HttpBodyStream>> SecureHttpClient::getStream(QUrl url,
                                                                         QList<QPair<QByteArray, QByteArray>> headers)
{
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    requireHttps(request.url);

    auto shared = std::make_shared<HttpBodyStream::Shared>();
    // No time-out for want of progress: a stream may be idle for as long as
    // its server has nothing to say.
    QNetworkReply* raw = start(request, 0, shared->failure);
    // The socket is read only as far as this buffer has room.
    raw->setReadBufferSize(HttpBodyStream::kBufferBytes);
    shared->reply = raw;
    const std::weak_ptr<HttpBodyStream::Shared> weak = shared;
    const auto wake = [weak] {
        if (auto held = weak.lock())
            held->wake();
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, shared->context.get(), [weak] {
        if (auto held = weak.lock()) {
            held->metaData = true;
            held->wake();
        }
    });
    QObject::connect(raw, &QNetworkReply::readyRead, shared->context.get(), wake);
    QObject::connect(raw, &QNetworkReply::finished, shared->context.get(), wake);
    QObject::connect(raw, &QObject::destroyed, shared->context.get(), wake);
    std::unique_ptr<HttpBodyStream> stream(new HttpBodyStream(shared)); // aborts the request if this fails

    for (;;) {
        if (*shared->failure)
            std::rethrow_exception(*shared->failure);
        QNetworkReply* reply = shared->reply;
        if (!reply)
            throw HttpConnectionException(QStringLiteral("the client of the stream was closed"));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (reply->isFinished() && !status.isValid())
            throw HttpConnectionException(reply->errorString());
        // The headers of a redirect being followed are not the answer's.
        if (reply->isFinished()
            || (shared->metaData && status.isValid()
                && !(isRedirect(status.toInt()) && reply->hasRawHeader(QByteArrayLiteral("Location"))))) {
            stream->m_status = status.toInt();
            stream->m_headers = reply->rawHeaderPairs();
            co_return stream;
        }
        shared->metaData = false;
        co_await NextSignal{*shared};
    }
}

} // namespace tav
