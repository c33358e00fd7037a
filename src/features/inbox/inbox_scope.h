#pragma once

#include <memory>

namespace tav {

class InboxProviders;
class ScopeRegistry;

// The beneficiary-inbox subsystem's objects, each made on first use and kept
// for the life of the scope. The customer-surface store it reads is the
// surface scope's.
class InboxScope {
public:
    explicit InboxScope(ScopeRegistry& scope);
    ~InboxScope();
    InboxScope(const InboxScope&) = delete;
    InboxScope& operator=(const InboxScope&) = delete;

    // The viewer, owner cards and delivered entries of the beneficiary inbox.
    InboxProviders& inboxProviders();

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<InboxProviders> m_inboxProviders;
};

} // namespace tav
