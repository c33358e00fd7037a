#pragma once

#include "bindings/core_vault.h"
#include "core/live_query.h"
#include "features/beneficiaries/delivery_settings.h"
#include "features/beneficiaries/inheritance_service.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tav {

class Clock;
class DeliverySettingsStore;
class PreferenceStore;
class ScopeRegistry;
class VaultSessionController;

// Makes the inheritance service over a session's store in place of the
// application's. Tests provide it in the registry before the scope is built
// (a service with beneficiaries, say); the application never does.
struct InheritanceServiceSeam {
    std::function<std::shared_ptr<InheritanceService>(std::shared_ptr<DeliverySettingsStore>)> make;
};

// The inheritance objects: the service of the current vault session, made
// again (with new settings and assignments stores holding that session's
// keys, and the registry's BeneficiarySource when it has one) on every
// change of the session, and the live values the pages read from it. Each
// live value is first asked when first used and again for each new service;
// the delivery settings also follow every save.
class BeneficiariesScope : public QObject {
    Q_OBJECT
public:
    explicit BeneficiariesScope(ScopeRegistry& scope);
    ~BeneficiariesScope() override;

    std::shared_ptr<InheritanceService> inheritanceService() const { return m_service; }
    std::shared_ptr<DeliverySettingsStore> deliverySettingsStore() const { return m_store; }

    LiveQuery<QList<Beneficiary>>& beneficiaries();
    LiveQuery<QList<InheritableSection>>& sections();
    LiveQuery<DeliverySettings>& deliverySettings();
    // Follows the service's saves; a failed read (an unreadable document)
    // stays shown until the next change.
    LiveQuery<QList<BeneficiaryAssignment>>& assignments();

Q_SIGNALS:
    // A new service (a change of the session).
    void serviceChanged();

private:
    void rebuild();
    void follow();
    ChangeStream* beneficiaryChanges() const;

    VaultSessionController& m_session;
    PreferenceStore& m_prefs;
    Clock& m_clock;
    bindings::vault::SealItemFn m_sealItem;
    bindings::vault::OpenItemFn m_openItem;
    std::function<std::shared_ptr<InheritanceService>(std::shared_ptr<DeliverySettingsStore>)> m_make;
    std::shared_ptr<DeliverySettingsStore> m_store;
    std::shared_ptr<InheritanceService> m_service;
    std::shared_ptr<BeneficiarySource> m_source;
    LiveQuery<QList<Beneficiary>>* m_beneficiaries = nullptr;
    LiveQuery<QList<InheritableSection>>* m_sections = nullptr;
    LiveQuery<DeliverySettings>* m_settings = nullptr;
    LiveQuery<QList<BeneficiaryAssignment>>* m_assignments = nullptr;
};

} // namespace tav
