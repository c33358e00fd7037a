/*
 * Hands out the assistant's objects, taking shared ones from the registry and owning the
 * dismissals controller itself.
 */
#include "features/assistant/assistant_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "platform/preference_store.h"
#include "prefs/sealed_value.h"

namespace tav {

AssistantScope::AssistantScope(ScopeRegistry& scope) : m_clock(scope.get<Clock>()), m_registry(scope), m_scribe(scope) {}

QCoro::Task<DocumentScan> AssistantScope::scanDocument(QString text) const
{
    // The year is read at the call, not when the scan ends.
    return scanDocumentInBackground(std::move(text), localYear(m_clock));
}

AssistantProviders& AssistantScope::providers() { return m_registry.get<AssistantProviders>(); }

AssistantDismissalsController& AssistantScope::dismissals()
{
    // Built on first use, since its constructor starts reading the store.
    if (!m_dismissals)
        m_dismissals = std::make_unique<AssistantDismissalsController>(m_registry.get<PreferenceStore>(),
                                                                       m_registry.get<DeviceSealer>().sealer);
    return *m_dismissals;
}

} // namespace tav
