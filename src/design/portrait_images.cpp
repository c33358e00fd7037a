/*
 * Answers QML image requests with square, rounded pictures fetched over the network. The provider
 * turns a request into a response object and queues work for it on its home thread; there a
 * coroutine fetches the body, hands the bytes to a pool thread for decoding and then reports
 * success or failure. The response is what the two sides share: the engine may cancel or delete it
 * while the coroutine is suspended, so the coroutine looks at it again after waiting.
 */
#include "design/portrait_images.h"

#include "core/background.h"
#include "platform/secure_http/http_client_factory.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QThread>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace tav {

// Splits at the first slash only, so "80/a%2Fb" gives corner 80 and address "a/b". An id with no
// slash, or with nothing before it, is refused.
std::optional<PortraitRequest> readPortraitId(const QString& id)
{
    const qsizetype slash = id.indexOf(u'/');
    if (slash <= 0)
        return std::nullopt;
    bool ok = false;
    const int corner = id.left(slash).toInt(&ok);
    // 500 thousandths is half the side, which already makes the square a circle.
    if (!ok || corner < 0 || corner > 500)
        return std::nullopt;
    const QString address = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    if (address.isEmpty())
        return std::nullopt;
    return PortraitRequest{address, corner};
}

QImage decodePortrait(const QByteArray& bytes, int side, int cornerPerMille, const PortraitImageOptions& options)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The size is asked for before any pixels are decoded, so a picture that declares too many is
    // turned away before memory is spent on it.
    const QSize source = reader.size();
    if (!source.isValid() || source.isEmpty()
        || std::int64_t(source.width()) * source.height() > options.maxSourcePixels)
        return {};
    // With no side asked for, the shorter edge is taken, so the picture is not enlarged.
    if (side <= 0)
        side = std::min(source.width(), source.height());
    side = std::clamp(side, 1, options.maxSide);
    // Scaled to cover the square, then its middle kept.
    const qreal scale = std::max(qreal(side) / source.width(), qreal(side) / source.height());
    // A 300x200 source for side 100 gets scale 0.5 and becomes 150x100. Rounding up, with the side
    // as a floor, keeps a fraction from leaving an uncovered strip at an edge.
    const QSize scaled(std::max(side, int(std::ceil(source.width() * scale))),
                       std::max(side, int(std::ceil(source.height() * scale))));
    // Has to be set before read(), which then delivers the picture at this size.
    reader.setScaledSize(scaled);
    const QImage full = reader.read();
    if (full.isNull())
        return {};
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    // A corner of 250 on a side of 96 gives a radius of 24.
    const qreal radius = side * cornerPerMille / 1000.0;
    shape.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setClipPath(shape);
    // The offset is zero or negative: a 150x100 picture on side 100 starts at x = -25, losing 25
    // pixels left and right.
    painter.drawImage(QPointF((side - full.width()) / 2.0, (side - full.height()) / 2.0), full);
    // The painter must let go of the image before it is returned.
    painter.end();
    return out;
}

namespace {

// One picture's answer. It lives on the thread of the provider's maker (the
// engine's), where the fetch runs; the image reader's thread only waits for
// finished().
class PortraitResponse : public QQuickImageResponse {
public:
    QQuickTextureFactory* textureFactory() const override
    {
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    // Only raises a flag, as the fetch runs on another thread. finished() is still owed after a
    // cancel, and the fetch pays it through fail().
    void cancel() override { m_cancelled = true; }

    bool cancelled() const { return m_cancelled; }
    void succeed(QImage image)
    {
        // Stored before the signal, because the receiver asks for the texture once finished()
        // arrives.
        m_image = std::move(image);
        Q_EMIT finished();
    }
    void fail()
    {
        // Shown as the initials; nothing reaches the user.
        m_error = QStringLiteral("no picture");
        Q_EMIT finished();
    }

private:
    QImage m_image;
    QString m_error;
    std::atomic<bool> m_cancelled = false;
};

// Fetches and decodes one picture; an answer the view no longer wants ends
// the fetch at its next step.
QCoro::Task<void> fetchPortrait(QPointer<PortraitResponse> response, std::shared_ptr<HttpClientFactory> http,
                                PortraitRequest request, int side, PortraitImageOptions options)
{
    // Captures the coroutine's own parameter, which lives in its frame across suspensions. The
    // pointer turns null if the response is deleted meanwhile.
    const auto dropped = [&response] { return !response || response->cancelled(); };
    QImage image;
    try {
        const QUrl url(request.address, QUrl::StrictMode);
        // Nothing is sent to an address that is not https.
        if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
            || url.host().isEmpty())
            throw std::runtime_error("refused");
        co_await http->ready();
        if (dropped())
            throw std::runtime_error("dropped");
        std::unique_ptr<SecureHttpClient> client = http->create();
        client->setKeepsCookies(false);
        std::unique_ptr<HttpBodyStream> stream = co_await client->getStream(url);
        if (dropped())
            throw std::runtime_error("dropped");
        if (!stream->isSuccess())
            throw std::runtime_error("refused");
        bool declared = false;
        // A missing or unreadable length leaves declared false; the count kept while reading then
        // sets the limit alone.
        const std::int64_t length = stream->header("Content-Length").toLongLong(&declared);
        if (declared && length > options.maxBodyBytes)
            throw std::runtime_error("too large");
        QByteArray body;
        for (;;) {
            const QByteArray part = co_await stream->read();
            if (dropped())
                throw std::runtime_error("dropped");
            if (part.isEmpty())
                break;
            body += part;
            // Checked after appending, so the body can pass the limit by at most one part before
            // it is given up.
            if (body.size() > options.maxBodyBytes)
                throw std::runtime_error("too large");
        }
        stream->close();
        // Started before the await: GCC mishandles a lambda's captures inside co_await.
        QFuture<QImage> decoding = QtConcurrent::run(
            [bytes = std::move(body), side, corner = request.cornerPerMille, options] {
                return decodePortrait(bytes, side, corner, options);
            });
        // Decoding runs on a pool thread, leaving the engine's thread free meanwhile.
        image = co_await decoding;
    } catch (...) {
        // Refusals, network errors and cancellation all end as a null image, which becomes fail()
        // below.
        image = QImage();
    }
    // Deletion is the only reason to stay silent here; a cancelled response still gets its answer.
    if (!response)
        co_return;
    if (image.isNull())
        response->fail();
    else
        response->succeed(std::move(image));
}

class PortraitImageProvider : public QQuickAsyncImageProvider {
public:
    // Remembers the constructing thread as home, so the provider must be made on the engine's
    // thread, whose event loop runs the queued calls.
    PortraitImageProvider(std::shared_ptr<HttpClientFactory> http, PortraitImageOptions options)
        : m_http(std::move(http)), m_options(options), m_home(QThread::currentThread())
    {
    }

    // Called on the image reader's thread: the answer moves to the engine's
    // thread, where the client runs.
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override
    {
        auto* response = new PortraitResponse;
        const std::optional<PortraitRequest> request = readPortraitId(id);
        // The longer edge decides: 96x64 asks for 96. An unset size becomes 0, which leaves the
        // choice to decodePortrait.
        const int side = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 0;
        // Must happen here, on the thread that created the response, and before the call below is
        // queued to its new thread.
        response->moveToThread(m_home);
        QMetaObject::invokeMethod(
            response,
            [response, request, side, http = m_http, options = m_options] {
                // An unreadable id is also answered from the queued call, so finished() comes from
                // the home thread in this case too.
                if (!request) {
                    response->fail();
                    return;
                }
                runInBackground(fetchPortrait(response, http, *request, side, options), response,
                                {QStringLiteral("portraits"), {}});
            },
            Qt::QueuedConnection);
        return response;
    }

private:
    std::shared_ptr<HttpClientFactory> m_http;
    PortraitImageOptions m_options;
    QThread* m_home;
};

} // namespace

void installPortraitImages(QQmlEngine& engine, std::shared_ptr<HttpClientFactory> http, PortraitImageOptions options)
{
    // A second call for the same engine changes nothing: the first provider stays, with its client
    // factory and options.
    if (!engine.imageProvider(QLatin1String(kPortraitImageProvider)))
        engine.addImageProvider(QLatin1String(kPortraitImageProvider),
                                new PortraitImageProvider(std::move(http), options));
}

} // namespace tav
