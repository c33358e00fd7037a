/*
 * Owns one vote service and the watcher bound to it, and lends both out by reference.
 */
#pragma once

#include "features/delivery/witness_votes.h"

#include <memory>

namespace tav {

class ScopeRegistry;

// The inheritance-delivery subsystem's objects that this application holds.
class DeliveryScope {
public:
    explicit DeliveryScope(ScopeRegistry& scope);
    ~DeliveryScope();
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

    WitnessVoteService& witnessVotes() { return *m_service; }
    PendingWitnessRequests& pendingWitnessRequests() { return *m_pending; }

private:
    // Must stay declared before m_pending: members are destroyed in reverse order, so the watcher
    // goes before its service.
    std::unique_ptr<WitnessVoteService> m_service;
    std::unique_ptr<PendingWitnessRequests> m_pending;
};

} // namespace tav
