#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace tav {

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

private:
    ScopeRegistry& m_scope;
    QHash<QString, std::shared_ptr<BusinessWizardController>> m_wizards;
};

} // namespace tav
