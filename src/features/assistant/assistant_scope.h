#pragma once

#include "features/assistant/document_scan.h"
#include "features/assistant/scribe_providers.h"

#include <QCoroTask>
#include <QString>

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

private:
    Clock& m_clock;
    ScribeProviders m_scribe;
};

} // namespace tav
