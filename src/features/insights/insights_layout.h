#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tav {

// The insights page's figures: the side margin of a width, the number of card
// columns of a body width and the width of each card.
qreal insightsSideMargin(qreal width);
int insightsColumns(qreal bodyWidth);
qreal insightsCardWidth(qreal bodyWidth);

// The insights page's layout and texts for QML.
class InsightsLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Message keys of the eight coverage cards, in order.
    Q_PROPERTY(QStringList metricKeys READ metricKeys CONSTANT)
public:
    explicit InsightsLayout(QObject* parent) : QObject(parent) {}
    static InsightsLayout* create(QQmlEngine*, QJSEngine*) { return new InsightsLayout(nullptr); }

    QStringList metricKeys() const;
    Q_INVOKABLE qreal sideMargin(qreal width) const { return insightsSideMargin(width); }
    Q_INVOKABLE int columns(qreal bodyWidth) const { return insightsColumns(bodyWidth); }
    Q_INVOKABLE qreal cardWidth(qreal bodyWidth) const { return insightsCardWidth(bodyWidth); }
    // Whether the language of the code reads right to left.
    Q_INVOKABLE bool isRtl(const QString& locale) const;
};

} // namespace tav
