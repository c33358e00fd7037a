#pragma once

#include <memory>

namespace tav {

class ScopeRegistry;
class SecurityProgress;

// The security course's objects, each made on first use and kept for the life
// of the scope, whether or not anything listens.
class SecurityEducationScope {
public:
    explicit SecurityEducationScope(ScopeRegistry& scope);
    ~SecurityEducationScope();
    SecurityEducationScope(const SecurityEducationScope&) = delete;
    SecurityEducationScope& operator=(const SecurityEducationScope&) = delete;

    // The completed chapters: reads the stored list when first asked.
    SecurityProgress& progress();

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<SecurityProgress> m_progress;
};

} // namespace tav
