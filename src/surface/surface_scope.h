#pragma once

#include <memory>

namespace tav {

class DemoIdSource;
class DemoSurfaceController;
class ScopeRegistry;

// The customer-surface store, made on first use and kept for the life of the
// scope, with the source of its record ids.
class SurfaceScope {
public:
    explicit SurfaceScope(ScopeRegistry& scope);
    ~SurfaceScope();
    SurfaceScope(const SurfaceScope&) = delete;
    SurfaceScope& operator=(const SurfaceScope&) = delete;

    // The customer-surface store: reads the stored document when first asked.
    DemoSurfaceController& demoSurface();

    // The random part of the store's record ids; seed it before the store
    // makes its first id to get the same ids on every run.
    DemoIdSource& idSource() { return *m_ids; }

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<DemoIdSource> m_ids;
    std::unique_ptr<DemoSurfaceController> m_demoSurface;
};

} // namespace tav
