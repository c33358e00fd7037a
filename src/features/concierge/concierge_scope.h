#pragma once

#include <memory>

namespace tav {

class ConciergeSurfaceController;
class ScopeRegistry;

// The concierge's objects, each made on first use and kept for the life of
// the scope.
class ConciergeScope {
public:
    explicit ConciergeScope(ScopeRegistry& scope);
    ~ConciergeScope();
    ConciergeScope(const ConciergeScope&) = delete;
    ConciergeScope& operator=(const ConciergeScope&) = delete;

    // The concierge store: reads the stored document when first asked. Its
    // ids come from the customer-surface store's generator, the one the run
    // has for record ids.
    ConciergeSurfaceController& surface();

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<ConciergeSurfaceController> m_surface;
};

} // namespace tav
