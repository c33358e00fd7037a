/*
 * Paints a completion ring in layers: the track first, then the gold arc over it. The value setter
 * and the colour signal ask for repaints, and paint() derives its geometry from the item's current
 * size.
 */
#include "features/dashboard/health_ring.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tav {

QString healthRingLabel(qreal value)
{
    return QString::number(std::lround(value * 100)) + u'%';
}

HealthRingPainter::HealthRingPainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Properties written straight to members have no setter, so their shared signal, which
    // strokeWidth uses too, is what triggers the repaint.
    connect(this, &HealthRingPainter::colorsChanged, this, [this] { update(); });
}

void HealthRingPainter::setValue(qreal value)
{
    // qFuzzyCompare is relative and unfit for values at 0, hence the shift by 1.
    if (qFuzzyCompare(value + 1, m_value + 1))
        return;
    m_value = value;
    Q_EMIT valueChanged();
    update();
}

void HealthRingPainter::paint(QPainter* painter)
{
    ++m_paints;
    const qreal w = width();
    const QPointF centre(w / 2, height() / 2);
    // A pen draws centred on its path, so half the stroke is taken off: width 46 with stroke 6
    // gives 20.
    const qreal radius = (w - m_stroke) / 2;
    if (radius <= 0)
        return;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter->setRenderHint(QPainter::Antialiasing);

    QPen track(m_track, m_stroke);
    painter->setPen(track);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(box);

    const qreal v = std::clamp(m_value, 0.0, 1.0);
    if (v <= 0)
        return;
    // Qt's conical gradient turns counter-clockwise from its angle; the sweep
    // is symmetric, so starting at 12 o'clock (90°) gives the same shading.
    QConicalGradient sweep(centre, 90);
    sweep.setColorAt(0, m_goldSecondary);
    sweep.setColorAt(0.5, m_gold);
    sweep.setColorAt(1, m_goldSecondary);
    QPen arc(QBrush(sweep), m_stroke, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(arc);
    // A full value is drawn as a closed circle, with no caps to overlap.
    if (v >= 1) {
        painter->drawEllipse(box);
        return;
    }
    // drawArc takes sixteenths of a degree, counter-clockwise from 3 o'clock.
    painter->drawArc(box, 90 * 16, -int(std::lround(v * 360 * 16)));
}

} // namespace tav
