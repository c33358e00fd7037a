#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <deque>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tav {

class Clock;
class ClockTimer;
class ScopeRegistry;

// One short notice: a title over an optional body, both plain text.
struct SnackNotice {
    QString title;
    QString body;
};

// The application's one queue of short notices at the foot of the window.
// Notices show one at a time in the order they were asked for, each for
// kSnackShowFor on the scope's clock, then the next one comes. The root view
// draws the current notice; anything, in C++ or QML, may add one.
class SnackMessenger : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSnackShowFor{4000};

    explicit SnackMessenger(ScopeRegistry& scope);
    explicit SnackMessenger(Clock& clock, QObject* parent = nullptr);
    ~SnackMessenger() override;

    // Queues a notice; an empty title with an empty body is ignored.
    void show(const QString& title, const QString& body = {});
    // Ends the notice on screen now; the next one, if any, follows.
    void dismiss();

    bool showing() const { return m_showing; }
    const SnackNotice& current() const { return m_current; }
    int waiting() const { return static_cast<int>(m_queue.size()); }

Q_SIGNALS:
    // The notice on screen changed (another one, or none).
    void changed();

private:
    void next();

    Clock& m_clock;
    std::deque<SnackNotice> m_queue;
    SnackNotice m_current;
    bool m_showing = false;
    std::shared_ptr<ClockTimer> m_timer;
};

// QML's view of the messenger: TavSnacks.show(title, body) from anywhere;
// the root view's TavSnackHost draws title and body while showing.
class TavSnacksQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TavSnacks)
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // Counts the notices shown, so a view can start its entrance again when
    // one notice follows another.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit TavSnacksQml(SnackMessenger& messenger, QObject* parent = nullptr);
    static TavSnacksQml* create(QQmlEngine* engine, QJSEngine*);

    bool showing() const { return m_messenger.showing(); }
    QString title() const { return m_messenger.current().title; }
    QString body() const { return m_messenger.current().body; }
    int serial() const { return m_serial; }

    Q_INVOKABLE void show(const QString& title, const QString& body = {}) { m_messenger.show(title, body); }
    Q_INVOKABLE void dismiss() { m_messenger.dismiss(); }

Q_SIGNALS:
    void changed();

private:
    SnackMessenger& m_messenger;
    int m_serial = 0;
};

} // namespace tav
