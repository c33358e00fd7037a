#pragma once

// The art tools' one way to store a drawing: the SVG text as <name>.svg and
// its rendering, a square of `pixels`, as <name>.png beside it.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace tav::support {

inline bool writeSvgArt(const QString& dir, const QString& name, const QByteArray& svg, int pixels,
                        QImage::Format pngFormat = QImage::Format_ARGB32_Premultiplied)
{
    QFile file(dir + u'/' + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return false;
    file.close();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image.convertToFormat(pngFormat).save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace tav::support
