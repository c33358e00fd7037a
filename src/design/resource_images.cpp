#include "design/resource_images.h"

#include <QFileInfo>
#include <QImageReader>
#include <QQmlEngine>
#include <QQuickImageProvider>

namespace tav {

namespace {

class ResourceImageProvider final : public QQuickImageProvider {
public:
    ResourceImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override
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
        if (size)
            *size = full;
        if (full.isValid() && (requestedSize.width() > 0 || requestedSize.height() > 0))
            reader.setScaledSize(scaledTo(full, requestedSize));
        QImage image = reader.read();
        if (image.isNull())
            qWarning("[design] image %s could not be read: %s", qPrintable(path), qPrintable(reader.errorString()));
        return image;
    }

private:
    // A requested size with one side zero keeps the image's proportions.
    static QSize scaledTo(QSize full, QSize requested)
    {
        if (requested.width() <= 0)
            return {qMax(1, full.width() * requested.height() / full.height()), requested.height()};
        if (requested.height() <= 0)
            return {requested.width(), qMax(1, full.height() * requested.width() / full.width())};
        return requested;
    }
};

} // namespace

void installResourceImages(QQmlEngine& engine)
{
    if (!engine.imageProvider(QLatin1String(kResourceImageProvider)))
        engine.addImageProvider(QLatin1String(kResourceImageProvider), new ResourceImageProvider);
}

} // namespace tav
