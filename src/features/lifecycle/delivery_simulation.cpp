/*
 * Builds the delivery preview from three sources that load independently: the recipients list, the
 * beneficiary assignments and the estate. Only the recipients list decides the status; the other
 * two just fill the packages. A change in any of them, or in the name used for unopened
 * recipients, runs refresh(), which rebuilds all rows from the current values and does nothing
 * until a list is attached.
 */
#include "features/lifecycle/delivery_simulation.h"

#include "core/scope_registry.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "features/legacy_preview/legacy_preview_scope.h"
#include "features/recipients/recipients_list.h"
#include "features/recipients/recipients_scope.h"

namespace tav {

DeliverySimulationModel::DeliverySimulationModel(QObject* parent)
    : QObject(parent), m_packages(GadgetListModel::of<DeliveryPackageRow>(this))
{
}

void DeliverySimulationModel::attach(RecipientsList& list)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = &list;
    connect(&list, &RecipientsList::changed, this, &DeliverySimulationModel::refresh);
    // The connection already stands, so a change told during the read is not missed; the refresh()
    // after it shows the present state even if the read tells nothing at once.
    list.read();
    refresh();
}

void DeliverySimulationModel::attachContents(LiveQuery<QList<BeneficiaryAssignment>>& assignments,
                                             LiveQuery<LegacyPreviewEstate>& estate)
{
    // Both former sources are released before the pointers move on. A pointer is null when nothing
    // was attached or the query has since been destroyed.
    for (QObject* old : {static_cast<QObject*>(m_assignments.data()), static_cast<QObject*>(m_estate.data())})
        if (old)
            disconnect(old, nullptr, this, nullptr);
    m_assignments = &assignments;
    m_estate = &estate;
    connect(&assignments, &LiveQueryBase::changed, this, &DeliverySimulationModel::refresh);
    connect(&estate, &LiveQueryBase::changed, this, &DeliverySimulationModel::refresh);
    refresh();
}

bool DeliverySimulationModel::assignmentsUnreadable() const
{
    return m_assignments && m_assignments->value().hasError();
}

void DeliverySimulationModel::setEncryptedName(const QString& name)
{
    if (name == m_encryptedName)
        return;
    m_encryptedName = name;
    refresh();
}

void DeliverySimulationModel::componentComplete()
{
    if (m_list)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "delivery-preview")) {
        try {
            // The contents go first: with no list yet, their refresh() returns early, and attach()
            // then builds the packages with all three sources in place. If a scope lookup throws
            // UnimplementedError, no list is attached and the status stays Loading.
            attachContents(registry->get<BeneficiariesScope>().assignments(),
                           registry->get<LegacyPreviewScope>().estate());
            attach(registry->get<RecipientsScope>().recipientsList());
        } catch (const UnimplementedError&) {
        }
    }
}

void DeliverySimulationModel::refresh()
{
    if (!m_list)
        return;
    const AsyncValue<QList<Recipient>>& value = m_list->value();
    // Stays empty unless the list is ready, so a failure or a first load clears the rows shown
    // before.
    QList<DeliveryPackageRow> packages;
    // A list loading again keeps showing the last one.
    if (value.hasError()) {
        m_status = Status::Failed;
    } else if (!value.hasValue()) {
        m_status = Status::Loading;
    } else {
        m_status = Status::Ready;
        QList<BeneficiaryAssignment> assignments;
        // An error outweighs any value still held. The recipients are then listed with no
        // assignments, and the status remains Ready.
        if (m_assignments && m_assignments->value().hasValue() && !m_assignments->value().hasError())
            assignments = m_assignments->value().value();
        SectionEntries entries;
        if (m_estate && m_estate->value().hasValue() && !m_estate->value().hasError())
            entries = packageEntriesOf(m_estate->value().value());
        for (const ReleasePackage& p : releasePackagesFor(value.value(), m_encryptedName, assignments, entries)) {
            packages.append({.recipientName = p.recipientName,
                             .relationship = p.relationship,
                             .initials = releaseInitials(p.recipientName),
                             .registered = p.status == ReleaseRecipientStatus::registered,
                             .itemCount = p.itemCount,
                             .items = p.items,
                             .sectionCount = p.sectionCount});
        }
    }
    m_packages->setRows(packages);
    Q_EMIT changed();
}

} // namespace tav
