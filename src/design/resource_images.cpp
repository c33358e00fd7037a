/*
 * Serves the application's resource images to QML, and lets some of them be decoded before QML
 * asks. Both routes decode through readResourceImage: prefetchResourceImages stores its results in
 * one process-wide table behind a mutex, and requestImage looks in that table first when no size
 * is asked for, decoding on the spot otherwise. Prefetching helps only requests that come after
 * it, and dropPrefetchedResourceImages empties whatever is left.
 */
#include "design/resource_images.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickImageProvider>

namespace tav {

namespace {

// A requested size with one side zero keeps the image's proportions.
QSize scaledTo(QSize full, QSize requested)
{
    // A 200x100 image requested at 0x50 comes out as 100x50. Integer division rounds down, so
    // without qMax a 1000x2 image requested at 100x0 would get a height of 0.
    if (requested.width() <= 0)
        return {qMax(1, full.width() * requested.height() / full.height()), requested.height()};
    if (requested.height() <= 0)
        return {requested.width(), qMax(1, full.height() * requested.width() / full.width())};
    return requested;
}

QImage readResourceImage(const QString& id, QSize* size, QSize requestedSize)
{
    const QString path = QStringLiteral(":/") + id;
    if (!QFileInfo(path).isFile()) {
        qWarning("[design] no image %s among the resources", qPrintable(path));
        return {};
    }
    QImageReader reader(path, QFileInfo(id).suffix().toLower().toLatin1());
    // The named format only: with detection on, every plugin is asked.
    reader.setAutoDetectImageFormat(false);
    const QSize full = reader.size();
    // Reports the image's own size, even when the returned image is scaled down or up.
    if (size)
        *size = full;
    if (full.isValid() && (requestedSize.width() > 0 || requestedSize.height() > 0))
        reader.setScaledSize(scaledTo(full, requestedSize));
    QImage image = reader.read();
    if (image.isNull())
        qWarning("[design] image %s could not be read: %s", qPrintable(path), qPrintable(reader.errorString()));
    return image;
}

// Images decoded ahead at their own size, each handed out once.
class Prefetched {
public:
    void put(const QString& id, QImage image)
    {
        const QMutexLocker lock(&m_mutex);
        m_images.insert(id, std::move(image));
    }
    void clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_images.clear();
    }
    QImage take(const QString& id)
    {
        const QMutexLocker lock(&m_mutex);
        // Taking removes the entry, and an id not in the table gives a null image, which
        // requestImage treats as a miss.
        return m_images.take(id);
    }

private:
    QMutex m_mutex;
    QHash<QString, QImage> m_images;
};

Prefetched& prefetched()
{
    static Prefetched images;
    return images;
}

class ResourceImageProvider final : public QQuickImageProvider {
public:
    ResourceImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override
    {
        // Prefetched images are at their own size, so a request with either side positive passes
        // them by and leaves them in the table.
        if (requestedSize.width() <= 0 && requestedSize.height() <= 0) {
            QImage image = prefetched().take(id);
            if (!image.isNull()) {
                if (size)
                    *size = image.size();
                return image;
            }
        }
        return readResourceImage(id, size, requestedSize);
    }
};

} // namespace

void installResourceImages(QQmlEngine& engine)
{
    if (!engine.imageProvider(QLatin1String(kResourceImageProvider)))
        engine.addImageProvider(QLatin1String(kResourceImageProvider), new ResourceImageProvider);
}

void prefetchResourceImages(const QStringList& paths)
{
    for (const QString& id : paths) {
        QImage image = readResourceImage(id, nullptr, {});
        // A failed decode is not stored, so a later request tries the file again.
        if (!image.isNull())
            prefetched().put(id, std::move(image));
    }
}

void dropPrefetchedResourceImages() { prefetched().clear(); }

QStringList startResourceImages() { return {QString::fromLatin1(kLogoImage)}; }

} // namespace tav
