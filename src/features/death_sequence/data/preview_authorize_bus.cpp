/*
 * Gives QML the scope's one bus, and on each fire() raises its count, signalling the changed
 * property first and the rise second.
 */
#include "features/death_sequence/data/preview_authorize_bus.h"

#include "core/scope_registry.h"
#include "features/death_sequence/death_sequence_scope.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace tav {

PreviewAuthorizeBus* PreviewAuthorizeBus::create(QQmlEngine* engine, QJSEngine*)
{
    PreviewAuthorizeBus* bus = &ScopeRegistry::fromEngine(engine).get<DeathSequenceScope>().previewAuthorize();
    // The scope's unique_ptr owns the bus, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(bus, QJSEngine::CppOwnership);
    return bus;
}

int PreviewAuthorizeBus::fire()
{
    const int previous = m_count++;
    Q_EMIT countChanged();
    Q_EMIT rose(previous, m_count);
    return m_count;
}

} // namespace tav
