/*
 * Routes a back request to one of the registered guards. An item registers with its engine's scope
 * once its QML component is complete, and leaves on destruction; offer() goes from the newest to
 * the oldest and signals the first that answers.
 */
#include "design/back_guard.h"

#include "core/scope_registry.h"

#include <QQmlEngine>

namespace tav {

void BackGuards::add(TavBackGuard* guard)
{
    if (!m_guards.contains(guard))
        m_guards.append(guard);
}

void BackGuards::remove(TavBackGuard* guard)
{
    // Entries whose guard is already gone are swept out as well.
    m_guards.removeIf([guard](const QPointer<TavBackGuard>& g) { return !g || g == guard; });
}

bool BackGuards::offer()
{
    for (auto it = m_guards.crbegin(); it != m_guards.crend(); ++it) {
        TavBackGuard* guard = *it;
        if (guard && guard->answers()) {
            // Returning straight after the signal leaves the iterator unused, so a handler may add
            // or remove guards.
            Q_EMIT guard->requested();
            return true;
        }
    }
    return false;
}

TavBackGuard::TavBackGuard(QQuickItem* parent) : QQuickItem(parent) {}

TavBackGuard::~TavBackGuard()
{
    if (m_guards)
        m_guards->remove(this);
}

void TavBackGuard::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    Q_EMIT activeChanged();
}

void TavBackGuard::componentComplete()
{
    QQuickItem::componentComplete();
    if (QQmlEngine* engine = qmlEngine(this)) {
        m_guards = &ScopeRegistry::fromEngine(engine).get<BackGuards>();
        m_guards->add(this);
    }
}

} // namespace tav
