#pragma once

#include <memory>

namespace tav {

class ProofRegistry;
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

    // What builds each chapter's live proof: the course's table, unless
    // setProofs gave another.
    ProofRegistry& proofs();
    // Puts another registry in place of the course's (a test's, answering
    // with proofs it controls); pages built from then on ask it.
    void setProofs(std::unique_ptr<ProofRegistry> proofs);

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<SecurityProgress> m_progress;
    std::unique_ptr<ProofRegistry> m_proofs;
};

} // namespace tav
