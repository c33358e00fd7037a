/*
 * Drives a real QML window from test code. Loading creates the document in an engine already
 * attached to the scope and shows its window; afterwards lookups walk the visual item tree,
 * actions send synthetic mouse, key and input-method events, and the wait functions poll until a
 * condition holds. idle() is the common settling step between them: it runs queued events and
 * waits for a drawn frame, so that the next lookup sees the result.
 */
#include "support/quick_probe.h"
#include "support/wait_until.h"

#include "app/app_scope.h"
#include "app/startup.h"
#include "navigation/page_scopes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QPointer>

#include <algorithm>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace tav::test {

namespace {

// Depth first, a parent before its children and siblings in childItems() order. Visibility is left
// to match.
QQuickItem* findItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& match)
{
    if (!root)
        return nullptr;
    if (match(root))
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, match))
            return found;
    return nullptr;
}

} // namespace

QQuickItem* visibleByName(QQuickItem* root, const QString& objectName)
{
    // isVisible() is the effective state: an item inside a hidden parent reports false, so hidden
    // branches yield no match though the search walks them.
    return findItem(root, [&](QQuickItem* i) { return i->isVisible() && i->objectName() == objectName; });
}

QList<QQuickItem*> visibleAllByName(QQuickItem* root, const QString& objectName)
{
    QList<QQuickItem*> found;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == objectName)
            found.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    // Sorted by the scene position of each item's top left corner, because tree order need not
    // follow the layout. The sort is stable, so items at the same height keep their tree order.
    std::stable_sort(found.begin(), found.end(),
                     [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y(); });
    return found;
}

// The underscore in the prefix keeps longer names out: TavCheckBox matches
// "TavCheckBox_QMLTYPE_12" but not "TavCheckBoxRow_QMLTYPE_3". Walking up the superclasses finds
// derived types; a null object gives false.
bool madeFrom(const QObject* object, const char* qmlType)
{
    // A QML type's meta-object is named after it: "TavCheckBox_QMLTYPE_12".
    const QByteArray prefix = QByteArray(qmlType) + "_QML";
    for (const QMetaObject* m = object ? object->metaObject() : nullptr; m; m = m->superClass())
        if (QByteArray(m->className()).startsWith(prefix))
            return true;
    return false;
}

QList<QQuickItem*> visibleAllMadeFrom(QQuickItem* root, const char* qmlType)
{
    QList<QQuickItem*> found;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item || !item->isVisible())
            return;
        if (madeFrom(item, qmlType))
            found.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

QuickProbe::QuickProbe(AppScope& scope, QSize size) : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    scope.attachTo(*m_engine);
    load({}, size);
}

QuickProbe::QuickProbe(AppScope& scope, const QByteArray& qml, QSize size)
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    scope.attachTo(*m_engine);
    // A document that declares the scopes as its window's required property
    // gets them, as the router gives a page its scopes.
    if (qml.contains("required property PageScopes scopes")) {
        PageScopes& scopes = scope.registry().get<PageScopes>();
        // Without this the engine could take an unparented object passed to QML as its own and
        // delete it, while the registry still refers to it.
        QJSEngine::setObjectOwnership(&scopes, QJSEngine::CppOwnership);
        // Must come before loading: a required property without a value makes the creation of the
        // document fail.
        m_engine->setInitialProperties({{QStringLiteral("scopes"), QVariant::fromValue(&scopes)}});
    }
    load(qml, size);
}

QuickProbe::~QuickProbe() = default;

// An empty qml means the application's root view. The engine owns the root object, so m_window is
// a borrowed pointer; it stays null after either failure, and the lookups then find nothing.
void QuickProbe::load(const QByteArray& qml, QSize size)
{
    if (qml.isEmpty()) {
        loadRootView(*m_engine);
    } else {
        m_engine->addImportPath(qmlImportDir());
        m_engine->loadData(qml, QUrl(QStringLiteral("qrc:/testavia-probe.qml")));
    }
    if (m_engine->rootObjects().isEmpty()) {
        ADD_FAILURE() << "the QML document did not load";
        return;
    }
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window) {
        ADD_FAILURE() << "the QML root is not a window";
        return;
    }
    m_window->resize(size);
    m_window->show();
    EXPECT_TRUE(idle());
}

// Counts hidden items too, unlike shows(): when a hidden and a visible item share a name, the
// first in tree order is returned.
QQuickItem* QuickProbe::byName(const QString& objectName) const
{
    if (!m_window)
        return nullptr;
    return findItem(m_window->contentItem(), [&](QQuickItem* i) { return i->objectName() == objectName; });
}

bool QuickProbe::shows(const QString& objectName) const
{
    return m_window && visibleByName(m_window->contentItem(), objectName) != nullptr;
}

QQuickItem* QuickProbe::byText(const QString& text) const
{
    if (!m_window)
        return nullptr;
    return findItem(m_window->contentItem(), [&](QQuickItem* i) {
        return i->isVisible() && i->property("text").toString() == text;
    });
}

// The failure is non-fatal, so the test runs on and callers must handle nullptr; text() and
// property() then return empty values.
QQuickItem* QuickProbe::require(const QString& objectName) const
{
    QQuickItem* item = byName(objectName);
    EXPECT_NE(item, nullptr) << "no item named " << objectName.toStdString();
    return item;
}

QString QuickProbe::text(const QString& objectName) const
{
    QQuickItem* item = require(objectName);
    return item ? item->property("text").toString() : QString();
}

QVariant QuickProbe::property(const QString& objectName, const char* name) const
{
    QQuickItem* item = require(objectName);
    return item ? item->property(name) : QVariant();
}

void QuickProbe::reveal(QQuickItem* item)
{
    if (!item)
        return;
    EXPECT_TRUE(QQuickTest::qWaitForPolish(m_window)) << "the window kept a polish pending";
    // From the innermost flickable outward, because scrolling an inner one moves the item within
    // the outer ones.
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        const QRectF box = item->mapRectToItem(up, QRectF(0, 0, item->width(), item->height()));
        if (box.top() >= 0 && box.bottom() <= up->height())
            continue;
        auto* content = up->property("contentItem").value<QQuickItem*>();
        const qreal origin = up->property("originY").toReal();
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        // The furthest contentY allowed. With origin 0, contentHeight 1200 and height 600 it is
        // 600: an item at y 500 scrolls to 300, while one at 1000 asks for 800 and is held at 600.
        // The origin is added because a ListView's content need not start at 0.
        const qreal most = origin + std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
        up->setProperty("contentY", std::clamp<qreal>(y - up->height() / 3, origin, most));
        EXPECT_TRUE(idle());
    }
    EXPECT_TRUE(idle());
}

void QuickProbe::click(QQuickItem* item)
{
    if (!item)
        return;
    // Aim where the item will be drawn: an item just shown (a popup opened,
    // a page pushed) may still wait for its layouts and positioners, which
    // place it only in the window's next polish.
    EXPECT_TRUE(QQuickTest::qWaitForPolish(m_window)) << "the window kept a polish pending";
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    EXPECT_TRUE(QRectF(QPointF(0, 0), m_window->size()).contains(centre))
        << item->objectName().toStdString() << " lies outside the window; reveal it first";
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    EXPECT_TRUE(idle());
}

// Climbs the visual parents but asks for each one's QObject parent, as a popup is not an item
// itself and only owns the item that shows it. The nearest popup decides. Its opened property
// turns true only once the enter transition has ended.
bool QuickProbe::popupOpened(QQuickItem* item)
{
    for (QQuickItem* up = item; up; up = up->parentItem())
        if (QObject* popup = up->parent(); popup && popup->inherits("QQuickPopup"))
            return popup->property("opened").toBool();
    return false;
}

QQuickItem* QuickProbe::selectList(QQuickItem* select) const
{
    QObject* popup = select ? select->property("popup").value<QObject*>() : nullptr;
    if (!popup || !popup->property("opened").toBool())
        return nullptr;
    return popup->property("contentItem").value<QQuickItem*>();
}

void QuickProbe::choose(QQuickItem* select, int index, By by)
{
    ASSERT_TRUE(select);
    // A choice can lead to the select being destroyed; this pointer then turns null, where a raw
    // one would dangle.
    const QPointer<QQuickItem> kept = select;
    reveal(select);
    if (by == By::Mouse) {
        click(select);
        ASSERT_TRUE(waitFor([&] { return selectList(select) != nullptr; })) << "the list did not open";
        QQuickItem* list = selectList(select);
        // A list view creates entries only around its viewport, so the wanted one is scrolled in
        // and a frame awaited; otherwise itemAtIndex could return null.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 2 /* Contain */));
        EXPECT_TRUE(idle());
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        ASSERT_TRUE(entry) << "no entry " << index;
        click(entry);
    } else {
        // The pointer leaves the window first. Left where an earlier click put
        // it, it may rest where the list opens, and the window re-delivers
        // hover at each frame: the entry under it would take the highlight
        // from the keys whenever a frame came between them.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_window, &leave);
        select->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        ASSERT_TRUE(waitFor([&] { return selectList(select) != nullptr; })) << "the list did not open";
        // Steps from the current highlight: from 1 to 4 sends three Down, from 4 to 1 three Up,
        // and from -1 to 0 one Down. At most one of the two loops sends keys.
        int at = select->property("highlightedIndex").toInt();
        for (; at < index; ++at)
            QTest::keyClick(m_window, Qt::Key_Down);
        for (; at > index; --at)
            QTest::keyClick(m_window, Qt::Key_Up);
        QTest::keyClick(m_window, Qt::Key_Return);
    }
    ASSERT_TRUE(kept) << "the select was destroyed by its own choice";
    // A destroyed select also ends the wait, so that the assertion after it can report this at
    // once. The visible property is polled rather than opened, because opened is already false
    // while the exit transition still runs.
    ASSERT_TRUE(waitFor([&] {
        QObject* popup = kept ? kept->property("popup").value<QObject*>() : nullptr;
        return !kept || !popup || !popup->property("visible").toBool();
    })) << "the list did not close";
    ASSERT_TRUE(kept) << "the select was destroyed by its own choice";
    EXPECT_TRUE(idle());
}

void QuickProbe::typeIntoField(QQuickItem* field, const QString& text)
{
    QQuickItem* input = field ? visibleByName(field, QStringLiteral("onboardingFieldInput")) : nullptr;
    if (!input) {
        ADD_FAILURE() << "no visible field input in " << (field ? field->objectName().toStdString() : "nothing");
        return;
    }
    reveal(input);
    type(input, text);
}

QQuickItem* QuickProbe::tavInput(QQuickItem* field)
{
    if (!field)
        return nullptr;
    QQuickItem* line = visibleByName(field, QStringLiteral("tavInputLine"));
    return line ? line : visibleByName(field, QStringLiteral("tavInputArea"));
}

void QuickProbe::retype(QQuickItem* field, const QString& text)
{
    QQuickItem* input = tavInput(field);
    if (!input) {
        ADD_FAILURE() << "no visible input in " << (field ? field->objectName().toStdString() : "nothing");
        return;
    }
    input->forceActiveFocus(Qt::TabFocusReason);
    // Keys go to the window, which passes them to its focused item, so the input must have focus
    // before the selection and the erase.
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Backspace);
    if (!text.isEmpty())
        type(input, text);
}

void QuickProbe::type(QQuickItem* item, const QString& text)
{
    if (!item)
        return;
    item->forceActiveFocus();
    // Despite its name, true only for printable ASCII. One other character sends the whole text
    // the other way: "Zoë" arrives as a single commit, and so does a text with a newline.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x7f && c.isPrint(); });
    if (latin1) {
        for (const QChar ch : text)
            QTest::keyClick(m_window, ch.toLatin1());
    } else {
        // Other scripts arrive as input-method text, as from a real keyboard layout.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(item, &event);
    }
    EXPECT_TRUE(idle());
}

bool QuickProbe::waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    return waitUntil(pred, timeoutMs);
}

testing::AssertionResult QuickProbe::idle()
{
    QCoreApplication::sendPostedEvents();
    // Named by type, since the plain call can leave deferred deletions queued while a test runs
    // outside an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // A hidden window swaps no frames, so waiting for one would only time out.
    if (!m_window || !m_window->isVisible())
        return testing::AssertionSuccess();
    bool drawn = false;
    // The lambda holds a reference to the local drawn, so the connection must be cut before this
    // function returns, on a timeout too.
    const QMetaObject::Connection c = QObject::connect(m_window, &QQuickWindow::frameSwapped, [&] { drawn = true; });
    m_window->update();
    const bool ok = waitUntil([&] { return drawn; }, kPatience);
    QObject::disconnect(c);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!ok)
        return testing::AssertionFailure() << "the window drew no frame";
    return testing::AssertionSuccess();
}

QQuickItem* QuickProbe::waitItem(const QString& objectName, int timeoutMs)
{
    QQuickItem* found = nullptr;
    waitFor([&] {
        found = m_window ? visibleByName(m_window->contentItem(), objectName) : nullptr;
        return found != nullptr;
    }, timeoutMs);
    return found;
}

testing::AssertionResult QuickProbe::waitShown(const QString& objectName, int timeoutMs)
{
    if (waitItem(objectName, timeoutMs))
        return testing::AssertionSuccess();
    // byName() ignores visibility, which is how the message tells a hidden item from an absent
    // one.
    return testing::AssertionFailure() << objectName.toStdString() << (byName(objectName) ? " stays hidden" : " never came");
}

testing::AssertionResult QuickProbe::waitHidden(const QString& objectName, int timeoutMs)
{
    // An absent item and a missing window both count as hidden.
    if (waitFor([&] { return !shows(objectName); }, timeoutMs))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << objectName.toStdString() << " stays shown";
}

testing::AssertionResult QuickProbe::waitProperty(const QString& objectName, const char* name, const QVariant& value,
                                                  int timeoutMs)
{
    // Looked up anew at each poll, hidden items included, so an item replaced during the wait is
    // followed. An absent one gives an invalid QVariant, which equals no valid value.
    const auto now = [&] {
        QQuickItem* item = byName(objectName);
        return item ? item->property(name) : QVariant();
    };
    if (waitFor([&] { return now() == value; }, timeoutMs))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << objectName.toStdString() << "." << name << " is "
                                       << (byName(objectName) ? now().toString().toStdString() : "absent") << ", not "
                                       << value.toString().toStdString();
}

testing::AssertionResult QuickProbe::waitText(const QString& objectName, const QString& text, int timeoutMs)
{
    return waitProperty(objectName, "text", text, timeoutMs);
}

testing::AssertionResult QuickProbe::waitFocus(const QString& objectName, int timeoutMs)
{
    if (waitFor([&] {
            QQuickItem* item = byName(objectName);
            return item && item->hasActiveFocus();
        }, timeoutMs))
        return testing::AssertionSuccess();
    QQuickItem* focused = m_window ? m_window->activeFocusItem() : nullptr;
    return testing::AssertionFailure() << objectName.toStdString() << " has no focus; "
                                       << (focused ? focused->objectName().toStdString() : "nothing") << " has it";
}

QImage QuickProbe::grab()
{
    // Renders the scene as it stands, without waiting for queued changes; without a window the
    // image is null.
    return m_window ? m_window->grabWindow() : QImage();
}

} // namespace tav::test
