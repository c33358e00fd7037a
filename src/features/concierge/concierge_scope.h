#pragma once

#include "features/concierge/data/concierge_directory.h"

#include <memory>
#include <optional>

namespace tav {

class ConciergeSurfaceController;
class ScopeRegistry;

// Fills the live directory in place of the empty one. Tools and tests provide
// it in the registry before the concierge scope is first asked for the
// directory (demonstration profiles, say); the application never does.
struct ConciergeDirectorySeam {
    QList<ConciergeProfileData> profiles;
};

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

    // The live directory: empty, unless the registry holds a
    // ConciergeDirectorySeam, whose profiles it then holds. Made once.
    const ConciergeDirectory& directory();

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<ConciergeSurfaceController> m_surface;
    std::optional<ConciergeDirectory> m_directory;
};

} // namespace tav
