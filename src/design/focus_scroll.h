#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;
class QQuickWindow;
class QRectF;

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
//
// On the item that takes the focus, `TavFocusScroll.companion` names an item
// that belongs in view with it, such as the list a field drops down: while the
// field has the focus, the span from the one to the other is kept in view as
// the companion shows, hides or changes size, once the layout has settled. A
// span longer than the view shows its start.
class TavFocusScrollAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
    Q_PROPERTY(QQuickItem* companion READ companion WRITE setCompanion NOTIFY companionChanged)
public:
    explicit TavFocusScrollAttached(QObject* owner);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);
    QQuickItem* companion() const { return m_companion; }
    void setCompanion(QQuickItem* item);

    // Scrolls the focused item into view now, if it is inside the content.
    Q_INVOKABLE void revealFocusItem();
    // Scrolls the first item of the content named `objectName` into view,
    // whether or not it has the focus and whether or not following is enabled.
    Q_INVOKABLE void revealNamed(const QString& objectName);
    // On any item: scrolls the nearest view around it that has
    // `TavFocusScroll.enabled` so that the item shows, as little as it takes.
    Q_INVOKABLE void bringIntoView();
    // Brings the content item named `objectName` into view as a page arrives:
    // after the next frame, and again after each frame in which the item's
    // place or the content's height changed (cards still being laid out, the
    // window resized). It stops at the first frame that changed neither, or
    // once the view was scrolled by someone else. A hidden item is not shown.
    Q_INVOKABLE void revealNamedOnArrival(const QString& objectName);
    // As revealNamed, and gives the keyboard focus (with its focus ring, as
    // if reached by Tab) to the first item that takes it from Tab: in the
    // item named `focusName` inside it when there is one, else in the item
    // itself. An item that takes no focus is only brought into view.
    Q_INVOKABLE void focusNamed(const QString& objectName, const QString& focusName = QString());
    // As revealNamedOnArrival, focusing as focusNamed does once the item
    // first shows.
    Q_INVOKABLE void focusNamedOnArrival(const QString& objectName, const QString& focusName = QString());

Q_SIGNALS:
    void enabledChanged();
    void marginChanged();
    void companionChanged();

private:
    QQuickItem* flickable() const;
    void watch(QQuickWindow* window);
    void focusMoved();
    void follow(QQuickItem* focused);
    void revealSoon();
    void reveal(QQuickItem* view, const QRectF& span);
    void followArrivalFrames();
    void followArrival();
    void endArrival();
    void arriveAt(const QString& objectName, std::optional<QString> focusName);

    // Where things stood after the last frame of an arrival.
    struct ArrivalFrame {
        qreal itemTop;       // -1 while no such item is shown
        qreal contentHeight;
        qreal contentY;      // after this frame's reveal
    };

    QPointer<QQuickItem> m_owner;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusMoved;
    QPointer<QQuickItem> m_companion;
    // The focused item whose companion this view follows, and the watches on it.
    QPointer<QQuickItem> m_followed;
    QList<QMetaObject::Connection> m_companionWatches;
    bool m_revealPending = false;
    QString m_arrival;
    // What to focus inside the arrival's item once it shows, until it has.
    std::optional<QString> m_arrivalFocus;
    std::optional<ArrivalFrame> m_arrivalFrame;
    QMetaObject::Connection m_arrivalFrames;
    bool m_enabled = false;
    qreal m_margin = 24;
};

class TavFocusScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TavFocusScroll is an attached property of a Flickable or ScrollView")
    // With its namespace, so that the type description's name resolves.
    QML_ATTACHED(tav::TavFocusScrollAttached)
public:
    static TavFocusScrollAttached* qmlAttachedProperties(QObject* object) { return new TavFocusScrollAttached(object); }
};

} // namespace tav
