/*
 * Makes each query on its first request and hands back the same one afterwards, all of them asking
 * the single service the constructor picks. Changes travel the other way: the service's two
 * signals make the queries that already exist ask again, and the pages hear of it through the
 * query they watch. The service must therefore outlive the queries, whose callbacks reach it
 * through the scope.
 */
#include "features/professional/professional_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"

namespace tav {

namespace {

template <typename Query, typename Ask>
Query& made(std::unique_ptr<Query>& slot, Ask ask)
{
    if (!slot) {
        slot = std::make_unique<Query>();
        slot->follow(std::move(ask), nullptr, Query::OnFailure::KeepFollowing);
    }
    return *slot;
}

std::unique_ptr<ProfessionalService> serviceOf(ScopeRegistry& scope)
{
    Clock& clock = scope.get<Clock>();
    if (!scope.has<ProfessionalServiceSeam>())
        return std::make_unique<MockProfessionalService>(clock);
    const ProfessionalServiceSeam& seam = scope.get<ProfessionalServiceSeam>();
    if (seam.makeService)
        return seam.makeService(clock);
    auto service = std::make_unique<MockProfessionalService>(clock);
    service->seed(seam.seed);
    return service;
}

} // namespace

ProfessionalScope::ProfessionalScope(ScopeRegistry& scope) : m_service(serviceOf(scope))
{
    // The service is the context object, so these callbacks, which capture the scope, end with the
    // service it owns. A query not made yet needs no requery: its first request asks afresh.
    QObject::connect(m_service.get(), &ProfessionalService::connectionsChanged, m_service.get(), [this] {
        if (m_connections)
            m_connections->requery();
    });
    QObject::connect(m_service.get(), &ProfessionalService::reviewChanged, m_service.get(),
                     [this](const QString& reviewId) {
                         if (auto found = m_reviews.find(reviewId); found != m_reviews.end())
                             found->second->requery();
                         if (m_reviewQueue)
                             m_reviewQueue->requery();
                     });
}

// The watchers go before the service they ask.
ProfessionalScope::~ProfessionalScope()
{
    m_reviews.clear();
    m_professionals.clear();
    m_kycStatus.reset();
    m_reviewQueue.reset();
    m_connections.reset();
    m_directory.reset();
}

ProfessionalDirectory& ProfessionalScope::directory()
{
    return made(m_directory, [this] { return m_service->directory(); });
}

ProfessionalConnections& ProfessionalScope::connections()
{
    return made(m_connections, [this] { return m_service->connections(); });
}

ReviewQueue& ProfessionalScope::reviewQueue()
{
    return made(m_reviewQueue, [this] { return m_service->reviewQueue(); });
}

KycStatusQuery& ProfessionalScope::kycStatus()
{
    return made(m_kycStatus, [this] { return m_service->kycStatus(); });
}

ProfessionalQuery& ProfessionalScope::professional(const QString& professionalId)
{
    // operator[] adds an empty slot for a new id, which made() then fills. The query sits behind a
    // unique_ptr, so the returned reference stays good as other ids are added. The callback copies
    // the id because it outlives this call.
    return made(m_professionals[professionalId],
                [this, professionalId] { return m_service->professional(professionalId); });
}

ReviewQuery& ProfessionalScope::review(const QString& reviewId)
{
    return made(m_reviews[reviewId], [this, reviewId] { return m_service->review(reviewId); });
}

} // namespace tav
