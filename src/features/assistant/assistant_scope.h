#pragma once

#include "features/assistant/assistant_providers.h"
#include "features/assistant/document_scan.h"
#include "features/assistant/scribe_providers.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tav {

class Clock;
class ScopeRegistry;

// The document assistant's objects.
class AssistantScope {
public:
    explicit AssistantScope(ScopeRegistry& scope);
    AssistantScope(const AssistantScope&) = delete;
    AssistantScope& operator=(const AssistantScope&) = delete;

    // Reads a pasted document off the UI thread (the recognisers and the
    // classifier), its passport dates against the scope clock's year.
    QCoro::Task<DocumentScan> scanDocument(QString text) const;

    // The scribe: its refiner, the service that reads a pasted document into
    // proposals, and the committer of the confirmed values.
    ScribeProviders& scribe() { return m_scribe; }
    // What the page shows of the vault (built on first use, after the
    // vault's scopes it follows) and the contradictions dismissed (sealed
    // with the device's key).
    AssistantProviders& providers();
    AssistantDismissalsController& dismissals();

private:
    Clock& m_clock;
    ScopeRegistry& m_registry;
    ScribeProviders m_scribe;
    std::unique_ptr<AssistantDismissalsController> m_dismissals;
};

} // namespace tav
