#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace tav {

// The scroll position that brings the span [itemStart, itemEnd], with `margin`
// on both sides, into a view of `viewLength` that now starts at `position`:
// unchanged when it is already inside, else moved as little as it takes, and
// always within [minPosition, maxPosition]. A span longer than the view shows
// its start.
qreal revealPosition(qreal position, qreal viewLength, qreal itemStart, qreal itemEnd, qreal margin,
                     qreal minPosition, qreal maxPosition);

// What `TavFocusScroll.enabled: true` gives a Flickable (or a ScrollView,
// through its Flickable): whenever the window's keyboard focus moves to an item
// inside its content, the content scrolls so that the item, with `margin`
// around it, stands inside the view.
class TavFocusScrollAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
public:
    explicit TavFocusScrollAttached(QObject* owner);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);

    // Scrolls the focused item into view now, if it is inside the content.
    Q_INVOKABLE void revealFocusItem();
    // Scrolls the first item of the content named `objectName` into view,
    // whether or not it has the focus and whether or not following is enabled.
    Q_INVOKABLE void revealNamed(const QString& objectName);

Q_SIGNALS:
    void enabledChanged();
    void marginChanged();

private:
    QQuickItem* flickable() const;
    void watch(QQuickWindow* window);
    void reveal(QQuickItem* view, QQuickItem* content, QQuickItem* item);

    QPointer<QQuickItem> m_owner;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusMoved;
    bool m_enabled = false;
    qreal m_margin = 24;
};

class TavFocusScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TavFocusScroll is an attached property of a Flickable or ScrollView")
    QML_ATTACHED(TavFocusScrollAttached)
public:
    static TavFocusScrollAttached* qmlAttachedProperties(QObject* object) { return new TavFocusScrollAttached(object); }
};

} // namespace tav
