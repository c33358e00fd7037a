#pragma once

#include <memory>

namespace tav {

class DemoIdSource;
class DemoSurfaceController;
class InboxProviders;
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
    // The customer-surface store: reads the stored document when first asked.
    DemoSurfaceController& demoSurface();
    // The viewer, owner cards and delivered entries of the beneficiary inbox.
    InboxProviders& inboxProviders();
    // The random part of the store's record ids; seed it before the store
    // makes its first id to get the same ids on every run.
    DemoIdSource& idSource() { return *m_ids; }

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<DemoIdSource> m_ids;
    std::unique_ptr<SessionSideController> m_sessionSide;
    std::unique_ptr<DemoSurfaceController> m_demoSurface;
    std::unique_ptr<InboxProviders> m_inboxProviders;
};

} // namespace tav
