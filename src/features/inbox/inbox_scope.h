#pragma once

#include <memory>

namespace tav {

class ScopeRegistry;
class SessionSideController;

// The customer-surface and beneficiary-inbox subsystem's objects, each made on
// first use and kept for the life of the scope.
class InboxScope {
public:
    explicit InboxScope(ScopeRegistry& scope);
    ~InboxScope();
    InboxScope(const InboxScope&) = delete;
    InboxScope& operator=(const InboxScope&) = delete;

    // Whether this run is the owner's or a beneficiary's.
    SessionSideController& sessionSide();

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<SessionSideController> m_sessionSide;
};

} // namespace tav
