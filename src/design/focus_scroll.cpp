/*
 * Scrolls a view just far enough to show a chosen item. Requests by focus, by name, by companion
 * or by an arriving page end in reveal(), which takes a rectangle in content coordinates and
 * handles each axis. The attached object rewires its focus signal whenever its owner changes
 * window, and a focus change renews the companion watches before it scrolls. Companion changes
 * wait for the next frame, when layouts have settled, and an arrival repeats frame by frame until
 * its measurements hold still or something else scrolls the view.
 */
#include "design/focus_scroll.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>
#include <utility>

namespace tav {

qreal revealPosition(qreal position, qreal viewLength, qreal itemStart, qreal itemEnd, qreal margin,
                     qreal minPosition, qreal maxPosition)
{
    const qreal start = itemStart - margin;
    const qreal end = itemEnd + margin;
    qreal wanted = position;
    // View 300 long at position 100, item from 380 to 420, margin 24: the span 356 to 444 passes
    // the visible end at 400, so the position becomes 144. The length is tested first, since
    // aligning the end of an oversized span would push its start out of view.
    if (end - start > viewLength || start < position)
        wanted = start;
    else if (end > position + viewLength)
        wanted = end - viewLength;
    // Content shorter than the view gives a maximum below the minimum, which std::clamp does not
    // allow; raising it pins the position to the minimum. The clamp also trims the margin at the
    // content's edges.
    return std::clamp(wanted, minPosition, std::max(minPosition, maxPosition));
}

namespace {

// A property the object lacks reads as 0.
qreal real(const QObject* o, const char* name) { return o->property(name).toReal(); }

// The item a Flickable scrolls, or none.
QQuickItem* contentOf(QQuickItem* view)
{
    return view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
}

// Content coordinates stay put while the view scrolls, so these rectangles compare directly with
// contentX and contentY.
QRectF rectIn(QQuickItem* item, QQuickItem* content)
{
    return item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
}

// The attached object of an item that has one; none is made for asking.
TavFocusScrollAttached* attachedTo(QQuickItem* item)
{
    return qobject_cast<TavFocusScrollAttached*>(qmlAttachedPropertiesObject<TavFocusScroll>(item, false));
}

// The first item under `item` in the visual tree, depth first, named `name`.
QQuickItem* namedItem(QQuickItem* item, const QString& name)
{
    // Each child's whole subtree is searched before its next sibling, and with duplicate names the
    // first match wins.
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = namedItem(child, name))
            return found;
    }
    return nullptr;
}

// The first item in `item`'s tree, itself included, that takes the focus from
// Tab and is shown and enabled; none when nothing does.
QQuickItem* firstTabStop(QQuickItem* item)
{
    // Children inherit being hidden or disabled, so the whole subtree is ruled out here.
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    if (item->activeFocusOnTab())
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = firstTabStop(child))
            return found;
    return nullptr;
}

// Focuses the first tab stop in the item named `focusName` under `item`, or
// in `item` itself when no such item takes the focus; true when something
// took it.
bool focusInside(QQuickItem* item, const QString& focusName)
{
    QQuickItem* target = focusName.isEmpty() ? nullptr : namedItem(item, focusName);
    QQuickItem* stop = target ? firstTabStop(target) : nullptr;
    if (!stop)
        stop = firstTabStop(item);
    if (!stop)
        return false;
    stop->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

// Scrolls one axis of a Flickable ("Y": contentY, height, originY, topMargin,
// contentHeight, bottomMargin) so that [start, end] of its content shows.
void revealAlong(QQuickItem* flickable, bool vertical, qreal start, qreal end, qreal margin)
{
    const char* position = vertical ? "contentY" : "contentX";
    const qreal view = vertical ? flickable->height() : flickable->width();
    const qreal origin = real(flickable, vertical ? "originY" : "originX");
    const qreal before = real(flickable, vertical ? "topMargin" : "leftMargin");
    const qreal after = real(flickable, vertical ? "bottomMargin" : "rightMargin");
    const qreal content = real(flickable, vertical ? "contentHeight" : "contentWidth");
    const qreal now = real(flickable, position);
    // With origin 0, margins 10 before and 20 after, content 1000 and view 300, the position may
    // run from -10 to 720.
    const qreal next = revealPosition(now, view, start, end, margin, origin - before, origin + content + after - view);
    // qFuzzyCompare works by ratio and is of no use when one side is 0, a common scroll position,
    // hence the shift by 1.
    if (!qFuzzyCompare(next + 1, now + 1))
        flickable->setProperty(position, next);
}

} // namespace

TavFocusScrollAttached::TavFocusScrollAttached(QObject* owner)
    : QObject(owner), m_owner(qobject_cast<QQuickItem*>(owner))
{
    if (!m_owner)
        return;
    // windowChanged reports later changes only, so the window the owner may already have is passed
    // to watch() by hand.
    connect(m_owner, &QQuickItem::windowChanged, this, &TavFocusScrollAttached::watch);
    watch(m_owner->window());
}

void TavFocusScrollAttached::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    Q_EMIT enabledChanged();
    // Enabling reveals the item that already has the focus; disabling lets focusMoved() drop the
    // companion watches.
    focusMoved();
}

void TavFocusScrollAttached::setCompanion(QQuickItem* item)
{
    if (item == m_companion)
        return;
    m_companion = item;
    // Nothing scrolls from here: the view that follows this item listens for the signal and does
    // the revealing.
    Q_EMIT companionChanged();
}

void TavFocusScrollAttached::setMargin(qreal margin)
{
    if (qFuzzyCompare(margin, m_margin))
        return;
    // Takes effect at the next reveal; the view does not move now.
    m_margin = margin;
    Q_EMIT marginChanged();
}

QQuickItem* TavFocusScrollAttached::flickable() const
{
    if (!m_owner)
        return nullptr;
    if (m_owner->property("contentY").isValid())
        return m_owner;
    // A ScrollView scrolls through the Flickable that is its content item.
    auto* inner = m_owner->property("contentItem").value<QQuickItem*>();
    return inner && inner->property("contentY").isValid() ? inner : nullptr;
}

void TavFocusScrollAttached::watch(QQuickWindow* window)
{
    if (window == m_window)
        return;
    disconnect(m_focusMoved);
    m_window = window;
    // A reveal still waiting on the old window's next frame may never run, and a flag left set
    // would block every later revealSoon().
    m_revealPending = false;
    if (window)
        m_focusMoved = connect(window, &QQuickWindow::activeFocusItemChanged, this,
                               &TavFocusScrollAttached::focusMoved);
    // Moves a running arrival to the new window, or starts one that was requested before there was
    // a window.
    followArrivalFrames();
}

void TavFocusScrollAttached::focusMoved()
{
    // A disabled view goes on only while it still has watches to clear.
    if (!m_enabled && m_companionWatches.isEmpty())
        return;
    QQuickItem* view = flickable();
    QQuickItem* content = contentOf(view);
    QQuickItem* focused = m_window ? m_window->activeFocusItem() : nullptr;
    follow(m_enabled && content && focused && content->isAncestorOf(focused) ? focused : nullptr);
    revealFocusItem();
}

// Watches the companion of the focused item, so that the span is revealed
// again when the companion shows, hides, moves or changes size.
void TavFocusScrollAttached::follow(QQuickItem* focused)
{
    // The old watches go first, so a companion of the previously focused item can no longer scroll
    // this view.
    for (const QMetaObject::Connection& c : std::as_const(m_companionWatches))
        disconnect(c);
    m_companionWatches.clear();
    m_followed = focused;
    TavFocusScrollAttached* attached = focused ? attachedTo(focused) : nullptr;
    if (!attached)
        return;
    // The companion may be assigned or swapped while its item has the focus. follow() then
    // rebuilds all the watches, this one included; m_followed is null if the item has been
    // destroyed, which leaves none.
    m_companionWatches.append(connect(attached, &TavFocusScrollAttached::companionChanged, this, [this] {
        follow(m_followed);
        revealSoon();
    }));
    if (QQuickItem* companion = attached->companion()) {
        for (auto signal : {&QQuickItem::visibleChanged, &QQuickItem::heightChanged, &QQuickItem::yChanged})
            m_companionWatches.append(connect(companion, signal, this, &TavFocusScrollAttached::revealSoon));
    }
}

// Reveals the focused item and its companion in the next frame, after the
// layouts have placed everything, once however many changes come before it.
void TavFocusScrollAttached::revealSoon()
{
    if (m_revealPending || !m_window)
        return;
    m_revealPending = true;
    connect(
        m_window, &QQuickWindow::afterAnimating, this,
        [this] {
            // Cleared before revealing, so that a change caused by the scroll can request another
            // frame.
            m_revealPending = false;
            revealFocusItem();
        },
        Qt::SingleShotConnection);
    // An idle window draws no frames, so one is requested; without it the pending reveal could
    // wait indefinitely.
    m_window->update();
}

void TavFocusScrollAttached::revealFocusItem()
{
    QQuickItem* view = flickable();
    if (!m_enabled || !m_window || !view)
        return;
    QQuickItem* focused = m_window->activeFocusItem();
    QQuickItem* content = contentOf(view);
    if (!focused || !content || !content->isAncestorOf(focused))
        return;
    QRectF span = rectIn(focused, content);
    TavFocusScrollAttached* attached = attachedTo(focused);
    QQuickItem* companion = attached ? attached->companion() : nullptr;
    // A field at 500 to 544 with its list at 548 to 748 gives the span 500 to 748. A companion
    // outside this content is left out, since scrolling the view would not move it.
    if (companion && companion->isVisible() && content->isAncestorOf(companion))
        span = span.united(rectIn(companion, content));
    reveal(view, span);
}

void TavFocusScrollAttached::revealNamed(const QString& objectName)
{
    QQuickItem* view = flickable();
    QQuickItem* content = contentOf(view);
    if (!content || objectName.isEmpty())
        return;
    if (QQuickItem* item = namedItem(content, objectName))
        reveal(view, rectIn(item, content));
}

void TavFocusScrollAttached::bringIntoView()
{
    // Walks outward from the parent and stops at the first enabled view whose content holds the
    // owner, so views further out do not move. An item inside a view but not in its content does
    // not scroll with it, and the walk goes on.
    for (QQuickItem* around = m_owner ? m_owner->parentItem() : nullptr; around; around = around->parentItem()) {
        TavFocusScrollAttached* attached = attachedTo(around);
        QQuickItem* view = attached && attached->m_enabled ? attached->flickable() : nullptr;
        QQuickItem* content = contentOf(view);
        if (content && content->isAncestorOf(m_owner)) {
            attached->reveal(view, rectIn(m_owner, content));
            return;
        }
    }
}

void TavFocusScrollAttached::focusNamed(const QString& objectName, const QString& focusName)
{
    QQuickItem* view = flickable();
    QQuickItem* content = contentOf(view);
    if (!content || objectName.isEmpty())
        return;
    QQuickItem* item = namedItem(content, objectName);
    // A hidden item can neither show nor take the focus, so the view is left where it is.
    if (!item || !item->isVisible())
        return;
    // The item first, so that the focused one (revealed after the next
    // frame) is only moved to if the item cannot show whole.
    reveal(view, rectIn(item, content));
    focusInside(item, focusName);
}

// No focus name at all leaves the focus alone, whereas an empty one asks for the item itself to be
// focused.
void TavFocusScrollAttached::revealNamedOnArrival(const QString& objectName) { arriveAt(objectName, std::nullopt); }

void TavFocusScrollAttached::focusNamedOnArrival(const QString& objectName, const QString& focusName)
{
    arriveAt(objectName, focusName);
}

void TavFocusScrollAttached::arriveAt(const QString& objectName, std::optional<QString> focusName)
{
    // A new arrival replaces the one under way, measurements included. With an empty name or no
    // view to scroll, the call therefore just cancels.
    endArrival();
    if (!flickable() || objectName.isEmpty())
        return;
    m_arrival = objectName;
    m_arrivalFocus = std::move(focusName);
    followArrivalFrames(); // or once the view is in a window
}

void TavFocusScrollAttached::followArrivalFrames()
{
    // Reached both from a new arrival and from a window change; dropping the old connection keeps
    // followArrival() to one call per frame.
    disconnect(m_arrivalFrames);
    if (m_arrival.isEmpty() || !m_window)
        return;
    // This signal can come from the render thread; the automatic connection then queues the call
    // to this object's own thread.
    m_arrivalFrames = connect(m_window, &QQuickWindow::frameSwapped, this, &TavFocusScrollAttached::followArrival);
    m_window->update();
}

void TavFocusScrollAttached::followArrival()
{
    QQuickItem* view = flickable();
    QQuickItem* content = contentOf(view);
    if (!content) {
        endArrival();
        return;
    }
    QQuickItem* item = namedItem(content, m_arrival);
    if (item && !item->isVisible())
        item = nullptr;
    const qreal top = item ? item->mapToItem(content, QPointF(0, 0)).y() : -1;
    const qreal height = real(view, "contentHeight");
    if (m_arrivalFrame) {
        // Compared with the position recorded after this object's own scrolling, so any difference
        // comes from elsewhere, such as the user, and the arrival gives way.
        const bool scrolledByOthers = !qFuzzyCompare(real(view, "contentY") + 1, m_arrivalFrame->contentY + 1);
        // The shift by 2 turns the -1 of a missing item into 1, clear of zero. An item at 600 in
        // content 1200 high in two frames running is settled; if the height grows to 1500, it is
        // revealed again. A name that is never found also settles once the height holds.
        const bool settled = qFuzzyCompare(top + 2, m_arrivalFrame->itemTop + 2)
                             && qFuzzyCompare(height + 1, m_arrivalFrame->contentHeight + 1);
        if (scrolledByOthers || settled) {
            endArrival();
            return;
        }
    }
    if (item)
        reveal(view, rectIn(item, content));
    if (item && m_arrivalFocus) {
        // Emptied before use, so the focus is given once and later frames only scroll.
        const QString focusName = *std::exchange(m_arrivalFocus, std::nullopt);
        focusInside(item, focusName);
    }
    // contentY is read again here, after the reveal and the focus change, since either may have
    // scrolled; an earlier reading would look like someone else's scroll in the next frame.
    m_arrivalFrame = ArrivalFrame{top, height, real(view, "contentY")};
}

void TavFocusScrollAttached::endArrival()
{
    disconnect(m_arrivalFrames);
    // The empty name is what keeps followArrivalFrames() from starting again on a later window
    // change.
    m_arrival.clear();
    m_arrivalFocus.reset();
    m_arrivalFrame.reset();
}

void TavFocusScrollAttached::reveal(QQuickItem* view, const QRectF& r)
{
    // A flick still in motion would carry the content away from the position set below.
    QMetaObject::invokeMethod(view, "cancelFlick");
    revealAlong(view, true, r.top(), r.bottom(), m_margin);
    revealAlong(view, false, r.left(), r.right(), m_margin);
}

} // namespace tav
