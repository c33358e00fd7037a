#pragma once

#include "design/gadget_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// The window counts as wide from this width on, as the shell's frame does.
inline constexpr qreal kHelpWideMinWidth = 768;

// Where the help button and its panel stand for a window width: offsets from
// the end edge and the bottom of the area the shell gives its pages.
struct HelpFabGeometry {
    bool wide = false;
    qreal endOffset = 0;    // the button's and the panel's
    qreal buttonBottom = 0; // the button's bottom edge
    qreal panelBottom = 0;  // the panel's bottom edge, 56 above the button's
    qreal panelWidth = 0;   // the window width less 32, within 0 to 360
};
HelpFabGeometry helpFabGeometry(qreal windowWidth);
// The dimming layer under the panel: only while open on a narrow window.
bool helpScrimShown(bool open, qreal windowWidth);

// One way to get help that the panel offers.
struct HelpItem {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString iconName MEMBER iconName)
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    Q_PROPERTY(QString subtitleKey MEMBER subtitleKey)
    // Where choosing it leads (Routes); empty when it leads nowhere yet.
    Q_PROPERTY(QString route MEMBER route)
    Q_PROPERTY(bool highlighted MEMBER highlighted)
    Q_PROPERTY(bool disabled MEMBER disabled)
public:
    QString iconName;
    QString titleKey;
    QString subtitleKey;
    QString route;
    bool highlighted = false;
    bool disabled = false;
    friend bool operator==(const HelpItem&, const HelpItem&) = default;
};

// Help Center, Glossary, Your Concierge (highlighted), Contact support and
// Live chat (disabled), in the panel's order.
const QList<HelpItem>& helpItems();

// The floating help button's state and rules: open or closed, the geometry of
// the window width it is given, and the panel's items. Nothing is stored.
class HelpFabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY geometryChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY geometryChanged)
    Q_PROPERTY(qreal endOffset READ endOffset NOTIFY geometryChanged)
    Q_PROPERTY(qreal buttonBottom READ buttonBottom NOTIFY geometryChanged)
    Q_PROPERTY(qreal panelBottom READ panelBottom NOTIFY geometryChanged)
    Q_PROPERTY(qreal panelWidth READ panelWidth NOTIFY geometryChanged)
    Q_PROPERTY(bool scrimShown READ scrimShown NOTIFY scrimChanged)
    Q_PROPERTY(tav::GadgetListModel* items READ items CONSTANT)
public:
    explicit HelpFabModel(QObject* parent = nullptr);

    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    bool isOpen() const { return m_open; }
    bool wide() const { return m_geometry.wide; }
    qreal endOffset() const { return m_geometry.endOffset; }
    qreal buttonBottom() const { return m_geometry.buttonBottom; }
    qreal panelBottom() const { return m_geometry.panelBottom; }
    qreal panelWidth() const { return m_geometry.panelWidth; }
    bool scrimShown() const { return helpScrimShown(m_open, m_windowWidth); }
    GadgetListModel* items() const { return m_items; }

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void close();
    // Choosing item `index`: a disabled item (or none) changes nothing and
    // answers ""; any other closes the panel and answers the route to open.
    Q_INVOKABLE QString choose(int index);

Q_SIGNALS:
    void openChanged();
    void geometryChanged();
    void scrimChanged();

private:
    void setOpen(bool open);

    qreal m_windowWidth = 0;
    bool m_open = false;
    HelpFabGeometry m_geometry = helpFabGeometry(0);
    GadgetListModel* m_items;
};

} // namespace tav
