#include "features/assistant/assistant_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"

namespace tav {

AssistantScope::AssistantScope(ScopeRegistry& scope) : m_clock(scope.get<Clock>()), m_scribe(scope) {}

QCoro::Task<DocumentScan> AssistantScope::scanDocument(QString text) const
{
    return scanDocumentInBackground(std::move(text), localYear(m_clock));
}

} // namespace tav
