#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

namespace tav {
class AppScope;
}

namespace tav::test {

// The first visible item named objectName in the tree under root (root
// included), looking inside visible items only.
QQuickItem* visibleByName(QQuickItem* root, const QString& objectName);
// Every visible item of that name under root, top to bottom.
QList<QQuickItem*> visibleAllByName(QQuickItem* root, const QString& objectName);
// Whether the object is made from the QML type of that name (TavCheckBox) or
// from a type derived from it, an inline component's among them.
bool madeFrom(const QObject* object, const char* qmlType);
// Every visible item under root made from that QML type, in tree order.
QList<QQuickItem*> visibleAllMadeFrom(QQuickItem* root, const char* qmlType);

// Drives a QML window from a test: find items by object name or by the text
// they show, click them, type into them and read their properties.
class QuickProbe {
public:
    // Loads the application's root view into a fresh engine bound to scope.
    explicit QuickProbe(AppScope& scope, QSize size = {1280, 900});
    // Loads an inline QML document that imports the application module.
    QuickProbe(AppScope& scope, const QByteArray& qml, QSize size = {1280, 900});
    ~QuickProbe();

    QQuickWindow* window() const { return m_window; }
    QQmlApplicationEngine& engine() { return *m_engine; }

    QQuickItem* byName(const QString& objectName) const;   // nullptr when absent
    QQuickItem* byText(const QString& text) const;         // the first visible item whose text is exactly text
    QQuickItem* require(const QString& objectName) const;  // fails the test when absent
    bool shows(const QString& objectName) const;           // an item of that name is visible

    QString text(const QString& objectName) const;
    QVariant property(const QString& objectName, const char* name) const;

    // Scrolls every flickable around the item that does not show it whole, so
    // that the item stands a third of the way down it.
    void reveal(QQuickItem* item);
    void click(QQuickItem* item);
    void click(const QString& objectName) { click(require(objectName)); }
    void type(QQuickItem* item, const QString& text);
    void type(const QString& objectName, const QString& text) { type(require(objectName), text); }
    // Types into the input of an onboarding field (labelled, word or
    // passphrase), scrolled into view first; fails the test without one.
    void typeIntoField(QQuickItem* field, const QString& text);
    // The text input of a design-system field: its line, or else its area;
    // nullptr without one.
    static QQuickItem* tavInput(QQuickItem* field);
    // Replaces what a design-system field holds as a person would: the input
    // focused from the keyboard, all of it selected and erased, then text
    // typed (nothing for an empty text). Fails the test without an input.
    void retype(QQuickItem* field, const QString& text);

    // Chooses entry `index` of a select (a ComboBox), brought into view
    // first: by mouse, a click on the select and one on the entry of its open
    // list; by keyboard, the select focused from the keyboard, Space to open
    // the list, the arrow keys to the entry and Return. Fails the test when
    // the list does not open or close.
    enum class By { Mouse, Keyboard };
    void choose(QQuickItem* select, int index, By by);
    // Whether the popup that holds item has finished opening.
    static bool popupOpened(QQuickItem* item);
    // The open list of a select; nullptr while closed.
    QQuickItem* selectList(QQuickItem* select) const;

    // Spins the event loop until pred holds or the timeout passes.
    bool waitFor(const std::function<bool()>& pred, int timeoutMs = kPatience);
    // Waits until the window has caught up with what is already queued:
    // posted events and deferred deletions run, then one frame is drawn after
    // them, so pending bindings, polishes and layouts have run. It waits for
    // nothing that is still to come (a reply, a timer): wait for that itself.
    testing::AssertionResult idle();
    // Wait until an item of that name exists and is visible (shown), is
    // absent or hidden (hidden), shows text, has the property value, or has
    // the active focus; each says what it saw when it gives up.
    QQuickItem* waitItem(const QString& objectName, int timeoutMs = kPatience);
    testing::AssertionResult waitShown(const QString& objectName, int timeoutMs = kPatience);
    testing::AssertionResult waitHidden(const QString& objectName, int timeoutMs = kPatience);
    testing::AssertionResult waitText(const QString& objectName, const QString& text, int timeoutMs = kPatience);
    testing::AssertionResult waitProperty(const QString& objectName, const char* name, const QVariant& value,
                                          int timeoutMs = kPatience);
    testing::AssertionResult waitFocus(const QString& objectName, int timeoutMs = kPatience);
    // The window drawn after idle().
    QImage grab();

    static constexpr int kPatience = 5000;

private:
    void load(const QByteArray& qml, QSize size);

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
};

} // namespace tav::test
