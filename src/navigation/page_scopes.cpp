/*
 * Turns the scopes a page gave a model into the registry behind them, so that a model can test for
 * null instead of crashing.
 */
#include "navigation/page_scopes.h"

#include "core/scope_registry.h"

#include <QDebug>

namespace tav {

PageScopes::PageScopes(ScopeRegistry& registry, QObject* parent) : QObject(parent), m_registry(registry) {}

ScopeRegistry* registryOf(const PageScopes* scopes, const char* model)
{
    if (!scopes) {
        qWarning().noquote() << QStringLiteral("[%1] given no scopes by its page").arg(QLatin1String(model));
        return nullptr;
    }
    // Never null here, since the scopes hold the registry by reference.
    return &scopes->registry();
}

} // namespace tav
