#pragma once

#include "core/live_query.h"
#include "features/beneficiaries/assignments.h"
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

// A vault section that can be inherited. `sensitive` marks the one whose
// documents carry legal weight (the legal and financial documents).
struct InheritableSection {
    QString sectionId;
    bool sensitive = false;

    friend bool operator==(const InheritableSection&, const InheritableSection&) = default;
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

// One named inheritor of the owner: one of the owner's recipients, found by
// its designation id. `displayName` is empty when the recipient's details did
// not open.
struct Beneficiary {
    QString id;
    QString displayName;
    QString relationship;
    BeneficiaryStatus status = BeneficiaryStatus::NotInvited;

    friend bool operator==(const Beneficiary&, const Beneficiary&) = default;
};

// Where the beneficiaries come from: the owner's live recipients (those not
// revoked). The composition root gives the registry the one that reads them,
// so that this feature does not use the one that keeps them. `changes` sends
// when the recipients may have changed.
class BeneficiarySource {
public:
    virtual ~BeneficiarySource() = default;
    // Those of the unlocked session in the order kept; fails when they cannot
    // be listed (VaultLockedException while locked).
    virtual QCoro::Task<QList<Beneficiary>> liveBeneficiaries() = 0;
    virtual ChangeStream& beneficiaryChanges() = 0;
};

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
    // The owner's assignments, one per beneficiary, kept beyond the recipient
    // they name. Throws AssignmentsUnreadableException when the stored ones
    // cannot be read.
    virtual QCoro::Task<QList<BeneficiaryAssignment>> assignments() = 0;
    // Stores the beneficiary's assignment in place of the one they had (none
    // with no section: the assignment is removed). A section id that cannot
    // be inherited is refused (UnknownSectionException) before anything
    // changes; a failed write changes nothing and throws. Saves run one after
    // the other, so two made together both land.
    virtual QCoro::Task<void> saveAssignment(BeneficiaryAssignment assignment) = 0;

    // Sent each time a save replaces the current settings.
    ChangeStream& settingsChanges() { return m_settingsChanges; }
    // Sent each time the assignments change.
    ChangeStream& assignmentChanges() { return m_assignmentChanges; }

protected:
    ChangeStream m_settingsChanges;
    ChangeStream m_assignmentChanges;
};

// The only service: the beneficiaries from a source (none without one), the
// constant sections, the settings through a store and the assignments through
// another (read once, at the first assignments(); without a store they are
// kept in memory only).
// The settings are read from the store once, at the first deliverySettings();
// a save made while that read runs wins over what it reads. A failed save
// keeps the new settings in memory, writes one line naming the failure's type
// and fails.
//
// Always held by a std::shared_ptr: a running call keeps its service.
class MockInheritanceService : public InheritanceService, public std::enable_shared_from_this<MockInheritanceService> {
public:
    explicit MockInheritanceService(std::shared_ptr<DeliverySettingsStore> store,
                                    std::shared_ptr<AssignmentsStore> assignments = nullptr,
                                    std::shared_ptr<BeneficiarySource> source = nullptr);

    QCoro::Task<QList<Beneficiary>> beneficiaries() override;
    QCoro::Task<QList<InheritableSection>> sections() override;
    QCoro::Task<DeliverySettings> deliverySettings() override;
    QCoro::Task<void> saveDeliverySettings(DeliverySettings settings) override;
    QCoro::Task<QList<BeneficiaryAssignment>> assignments() override;
    QCoro::Task<void> saveAssignment(BeneficiaryAssignment assignment) override;

private:
    std::shared_ptr<BeneficiarySource> m_source;
    std::shared_ptr<DeliverySettingsStore> m_store;
    std::shared_ptr<AssignmentsStore> m_assignmentsStore;
    std::optional<QList<BeneficiaryAssignment>> m_assignments; // once read
    std::shared_ptr<ChangeStream> m_assignmentSave;           // ends when the running save does
    DeliverySettings m_current = defaultDeliverySettings();
    bool m_loaded = false;
    unsigned m_saves = 0;
};

} // namespace tav
