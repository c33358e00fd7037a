#pragma once

#include "features/assistant/scribe_committer.h"
#include "features/assistant/scribe_service.h"

#include <QObject>

#include <memory>

namespace tav {

class ScopeRegistry;

// The scribe's objects, each made on first read: the refiner (the
// NoopRefiner), the service over it, and the committer over the vault's
// current repository, made again whenever the vault scope changes its
// repository (the session locks or unlocks).
class ScribeProviders : public QObject {
    Q_OBJECT
public:
    explicit ScribeProviders(ScopeRegistry& scope);

    std::shared_ptr<const ScribeProposalRefiner> refiner();
    const ScribeService& service();
    // A running commit keeps the committer it started with.
    std::shared_ptr<const ScribeCommitter> committer();

private:
    ScopeRegistry& m_scope;
    std::shared_ptr<const ScribeProposalRefiner> m_refiner;
    std::unique_ptr<ScribeService> m_service;
    std::shared_ptr<const ScribeCommitter> m_committer;
};

} // namespace tav
