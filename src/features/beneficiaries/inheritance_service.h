#pragma once

#include "core/live_query.h"
#include "features/beneficiaries/delivery_settings.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <set>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tav {

class DeliverySettingsStore;

// One named inheritor of the owner.
struct Beneficiary {
    QString id;
    QString displayName;

    friend bool operator==(const Beneficiary&, const Beneficiary&) = default;
};

// A vault section that can be inherited. `sensitive` marks the one whose
// documents carry legal weight (the legal and financial documents).
struct InheritableSection {
    QString sectionId;
    bool sensitive = false;

    friend bool operator==(const InheritableSection&, const InheritableSection&) = default;
};

// What an assignment lets its beneficiary learn: that the section exists, or
// also its contents.
enum class AssignmentDisclosure { existence, contents };

// One beneficiary assigned to one section.
struct Assignment {
    QString beneficiaryId;
    std::set<AssignmentDisclosure> disclosures;
};

// The invitation state of a beneficiary (and of a recipient, shown the same
// way). QML reads it as BeneficiaryStatus.NotInvited and so on.
namespace BeneficiaryStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(BeneficiaryStatus)
enum class BeneficiaryStatus { NotInvited, Sent, Registered, Revoked, Expired };
Q_ENUM_NS(BeneficiaryStatus)
} // namespace BeneficiaryStatusNs
using BeneficiaryStatusNs::BeneficiaryStatus;

// The five sections that can be inherited, in the order they are offered.
const QList<InheritableSection>& inheritableSections();

// The owner's model of inheritance: beneficiaries, the inheritable sections
// and the delivery settings.
class InheritanceService {
public:
    virtual ~InheritanceService() = default;

    virtual QCoro::Task<QList<Beneficiary>> beneficiaries() = 0;
    virtual QCoro::Task<QList<InheritableSection>> sections() = 0;
    // The current settings.
    virtual QCoro::Task<DeliverySettings> deliverySettings() = 0;
    // Makes the settings the current ones at once, then stores them.
    virtual QCoro::Task<void> saveDeliverySettings(DeliverySettings settings) = 0;

    // Sent each time a save replaces the current settings.
    ChangeStream& settingsChanges() { return m_settingsChanges; }

protected:
    ChangeStream m_settingsChanges;
};

// The only service: beneficiaries and assignments in memory (always empty:
// nothing adds one), the constant sections, and the settings through a store.
// The settings are read from the store once, at the first deliverySettings();
// a save made while that read runs wins over what it reads. A failed save
// keeps the new settings in memory, writes one line naming the failure's type
// and fails.
//
// Always held by a std::shared_ptr: a running call keeps its service.
class MockInheritanceService : public InheritanceService, public std::enable_shared_from_this<MockInheritanceService> {
public:
    explicit MockInheritanceService(std::shared_ptr<DeliverySettingsStore> store);

    QCoro::Task<QList<Beneficiary>> beneficiaries() override;
    QCoro::Task<QList<InheritableSection>> sections() override;
    QCoro::Task<DeliverySettings> deliverySettings() override;
    QCoro::Task<void> saveDeliverySettings(DeliverySettings settings) override;

private:
    QList<Beneficiary> m_beneficiaries;
    std::shared_ptr<DeliverySettingsStore> m_store;
    QHash<QString, QList<Assignment>> m_assignments;
    DeliverySettings m_current = defaultDeliverySettings();
    bool m_loaded = false;
    unsigned m_saves = 0;
};

} // namespace tav
