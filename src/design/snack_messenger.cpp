/*
 * Runs a queue of notices in which either a timer or dismiss() moves on to the next one. Both go
 * through next(), which alone changes the notice on show and emits changed(); the QML wrapper
 * forwards that signal and counts the notices.
 */
#include "design/snack_messenger.h"

#include "core/clock.h"
#include "core/scope_registry.h"

#include <QQmlEngine>

namespace tav {

SnackMessenger::SnackMessenger(ScopeRegistry& scope) : SnackMessenger(scope.get<Clock>()) {}

SnackMessenger::SnackMessenger(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

SnackMessenger::~SnackMessenger()
{
    // The timer's callback captures this, so it must not outlive the messenger.
    if (m_timer)
        m_timer->cancel();
}

void SnackMessenger::show(const QString& title, const QString& body)
{
    if (title.isEmpty() && body.isEmpty())
        return;
    m_queue.push_back({title, body});
    if (!m_showing)
        next();
}

void SnackMessenger::dismiss()
{
    if (!m_showing)
        return;
    // Left running, the old timer would cut the following notice short.
    if (m_timer)
        m_timer->cancel();
    m_timer.reset();
    next();
}

void SnackMessenger::next()
{
    if (m_queue.empty()) {
        m_showing = false;
        m_current = {};
        Q_EMIT changed();
        return;
    }
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    m_showing = true;
    m_timer = m_clock.startSingleShot(kSnackShowFor, [this] {
        m_timer.reset();
        next();
    }, this);
    Q_EMIT changed();
}

TavSnacksQml::TavSnacksQml(SnackMessenger& messenger, QObject* parent) : QObject(parent), m_messenger(messenger)
{
    connect(&m_messenger, &SnackMessenger::changed, this, [this] {
        // Counted before changed() goes out, so bindings read the new serial; going back to no
        // notice leaves it as it was.
        if (m_messenger.showing())
            ++m_serial;
        Q_EMIT changed();
    });
}

TavSnacksQml* TavSnacksQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new TavSnacksQml(ScopeRegistry::fromEngine(engine).get<SnackMessenger>());
}

} // namespace tav
