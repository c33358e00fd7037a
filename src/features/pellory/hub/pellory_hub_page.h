#pragma once

#include "design/gadget_list_model.h"
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;

// The rules of the Pellory hub, free of the page.

// How the hub lays its tiles out in a window of this width: two columns of
// tiles 2.6 times as wide as high from 720 on, one column of 3.4 below.
struct PelloryHubGrid {
    int columns = 1;
    qreal tileAspect = 3.4;
    bool operator==(const PelloryHubGrid&) const = default;
};
PelloryHubGrid pelloryHubGrid(qreal windowWidth);

// One tile of the hub: a business section that is offered, with its texts in
// the messages' language, the glyph of its icon and its wizard's first step.
struct PelloryHubTile {
    Q_GADGET
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString route MEMBER route)
public:
    QString slug;
    QString label;
    QString description;
    QString icon;
    QString route;
    bool operator==(const PelloryHubTile&) const = default;
};
// The tiles, in the order of the business sections.
QList<PelloryHubTile> pelloryHubTiles(const AppLocalizations& messages);

// The state of the Pellory hub: the tiles in the page's language and the grid
// for the window's width. It reads nothing but the section table and the
// messages, so it needs no scope.
class PelloryHubPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY gridChanged)
    Q_PROPERTY(int columns READ columns NOTIFY gridChanged)
    Q_PROPERTY(qreal tileAspect READ tileAspect NOTIFY gridChanged)
    // PelloryHubTile rows.
    Q_PROPERTY(tav::GadgetListModel* tiles READ tiles CONSTANT)
public:
    explicit PelloryHubPage(QObject* parent = nullptr);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    int columns() const { return m_grid.columns; }
    qreal tileAspect() const { return m_grid.tileAspect; }
    GadgetListModel* tiles() const { return m_tiles; }

Q_SIGNALS:
    void localeChanged();
    void gridChanged();

private:
    QString m_locale = QStringLiteral("en");
    qreal m_windowWidth = 0;
    PelloryHubGrid m_grid = pelloryHubGrid(0);
    GadgetListModel* m_tiles;
};

} // namespace tav
