#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tav {

// The number a health ring shows for a value: round(v × 100), halves away
// from zero, + "%" (not clamped, so 1.2 shows "120%").
QString healthRingLabel(qreal value);

// The ring of a completion figure: the track as a full circle, then a round-
// capped arc from 12 o'clock clockwise over the value (clamped to 0..1)
// shaded by a sweep of goldSecondary, gold, goldSecondary. It repaints only
// when the value or a colour changes.
class HealthRingPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString label READ label NOTIFY valueChanged)
    Q_PROPERTY(qreal strokeWidth MEMBER m_stroke NOTIFY colorsChanged)
    Q_PROPERTY(QColor trackColor MEMBER m_track NOTIFY colorsChanged)
    Q_PROPERTY(QColor gold MEMBER m_gold NOTIFY colorsChanged)
    Q_PROPERTY(QColor goldSecondary MEMBER m_goldSecondary NOTIFY colorsChanged)
    // How many times the ring was painted (for tests of the repaint rule).
    Q_PROPERTY(int paintCount READ paintCount CONSTANT)
public:
    explicit HealthRingPainter(QQuickItem* parent = nullptr);

    qreal value() const { return m_value; }
    void setValue(qreal value);
    QString label() const { return healthRingLabel(m_value); }
    int paintCount() const { return m_paints; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void valueChanged();
    void colorsChanged();

private:
    qreal m_value = 0;
    qreal m_stroke = 6;
    QColor m_track;
    QColor m_gold;
    QColor m_goldSecondary;
    int m_paints = 0;
};

} // namespace tav
