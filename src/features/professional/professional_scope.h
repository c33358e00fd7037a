#pragma once

#include "core/live_query.h"
#include "features/professional/data/professional_service.h"

#include <functional>
#include <map>
#include <memory>

namespace tav {

class Clock;
class ScopeRegistry;

// Fills the professional service in place of its empty start. Tools and
// tests provide it in the registry before the professional scope is built
// (`tav_shot --professionals`, say); the application never does.
struct ProfessionalServiceSeam {
    ProfessionalSeed seed;
    // When set, makes the service in place of the in-memory one (which the
    // seed then does not fill): a test's service that fails or holds an
    // answer back.
    std::function<std::unique_ptr<ProfessionalService>(Clock&)> makeService;
};

using ProfessionalDirectory = LiveQuery<FrozenList<Professional>>;
using ProfessionalConnections = LiveQuery<FrozenList<Connection>>;
using ReviewQueue = LiveQuery<FrozenList<DeathReportReview>>;
using KycStatusQuery = LiveQuery<KycStatus>;
using ProfessionalQuery = LiveQuery<std::optional<Professional>>;
using ReviewQuery = LiveQuery<std::optional<DeathReportReview>>;

// The professional subsystem's objects: the one service of the run and the
// values the pages read from it, each made on first use and kept for the life
// of the scope (one per id for a professional and a review). A withdrawal
// loads the connections again; a decision loads that review and the queue
// again.
class ProfessionalScope {
public:
    explicit ProfessionalScope(ScopeRegistry& scope);
    ~ProfessionalScope();
    ProfessionalScope(const ProfessionalScope&) = delete;
    ProfessionalScope& operator=(const ProfessionalScope&) = delete;

    ProfessionalService& service() { return *m_service; }
    ProfessionalDirectory& directory();
    ProfessionalConnections& connections();
    ReviewQueue& reviewQueue();
    KycStatusQuery& kycStatus();
    ProfessionalQuery& professional(const QString& professionalId);
    ReviewQuery& review(const QString& reviewId);

private:
    std::unique_ptr<ProfessionalService> m_service;
    std::unique_ptr<ProfessionalDirectory> m_directory;
    std::unique_ptr<ProfessionalConnections> m_connections;
    std::unique_ptr<ReviewQueue> m_reviewQueue;
    std::unique_ptr<KycStatusQuery> m_kycStatus;
    std::map<QString, std::unique_ptr<ProfessionalQuery>> m_professionals;
    std::map<QString, std::unique_ptr<ReviewQuery>> m_reviews;
};

} // namespace tav
