#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace tav {

class BusinessVaultStore;
class BusinessWizardController;
class ScopeRegistry;

// The business vault's objects, each made on first use and kept for the life
// of the scope.
class PelloryScope {
public:
    explicit PelloryScope(ScopeRegistry& scope);
    ~PelloryScope();
    PelloryScope(const PelloryScope&) = delete;
    PelloryScope& operator=(const PelloryScope&) = delete;

    // The controller of one business wizard, made when its slug is first asked
    // for and kept from then on.
    BusinessWizardController& businessWizardController(const QString& wizardSlug);
    // Where completed wizard steps are saved: in memory, for the life of the
    // scope.
    BusinessVaultStore& businessVaultStore();

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<BusinessVaultStore> m_store;
    QHash<QString, std::shared_ptr<BusinessWizardController>> m_wizards;
};

} // namespace tav
