#pragma once

#include <memory>

namespace tav {

class DemoDeathController;
class DemoIdSource;
class PreviewAuthorizeBus;
class ScopeRegistry;

// The walkthrough's objects, each made on first use and kept for the life of
// the scope, whether or not anything listens.
class DeathSequenceScope {
public:
    explicit DeathSequenceScope(ScopeRegistry& scope);
    ~DeathSequenceScope();
    DeathSequenceScope(const DeathSequenceScope&) = delete;
    DeathSequenceScope& operator=(const DeathSequenceScope&) = delete;

    // The simulated record: reads the stored one when first asked.
    DemoDeathController& demoDeath();
    // The signal to the lawyer's portal.
    PreviewAuthorizeBus& previewAuthorize();
    // The walkthrough's own random source (event ids and hashes); seed it
    // before the first draw to get the same values on every run.
    DemoIdSource& idSource() { return *m_ids; }

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<DemoIdSource> m_ids;
    std::unique_ptr<DemoDeathController> m_demoDeath;
    std::unique_ptr<PreviewAuthorizeBus> m_bus;
};

} // namespace tav
