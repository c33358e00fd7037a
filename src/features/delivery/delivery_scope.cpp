/*
 * Builds the vote service first, then the watcher that keeps a reference to it.
 */
#include "features/delivery/delivery_scope.h"

namespace tav {

DeliveryScope::DeliveryScope(ScopeRegistry&)
    : m_service(std::make_unique<WitnessVoteService>()), m_pending(std::make_unique<PendingWitnessRequests>(*m_service))
{
}

DeliveryScope::~DeliveryScope() = default;

} // namespace tav
