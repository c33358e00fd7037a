#include "features/lifecycle/delivery_simulation.h"

#include "core/scope_registry.h"
#include "features/recipients/recipients_list.h"
#include "features/recipients/recipients_scope.h"

#include <QQmlEngine>

namespace tav {

DeliverySimulationModel::DeliverySimulationModel(QObject* parent) : QObject(parent) {}

void DeliverySimulationModel::attach(RecipientsList& list)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = &list;
    connect(&list, &RecipientsList::changed, this, &DeliverySimulationModel::refresh);
    list.read();
    refresh();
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
    if (QQmlEngine* engine = qmlEngine(this)) {
        try {
            attach(ScopeRegistry::fromEngine(engine).get<RecipientsScope>().recipientsList());
        } catch (const UnimplementedError&) {
        }
    }
}

void DeliverySimulationModel::refresh()
{
    if (!m_list)
        return;
    const AsyncValue<QList<Recipient>>& value = m_list->value();
    m_packages.clear();
    // A list loading again keeps showing the last one.
    if (value.hasError()) {
        m_status = Status::Failed;
    } else if (!value.hasValue()) {
        m_status = Status::Loading;
    } else {
        m_status = Status::Ready;
        for (const ReleasePackage& p : releasePackagesFor(value.value(), m_encryptedName)) {
            m_packages.append(QVariantMap{
                {QStringLiteral("recipientName"), p.recipientName},
                {QStringLiteral("relationship"), p.relationship},
                {QStringLiteral("initials"), releaseInitials(p.recipientName)},
                {QStringLiteral("registered"), p.status == ReleaseRecipientStatus::registered},
                {QStringLiteral("itemCount"), p.itemCount},
            });
        }
    }
    Q_EMIT changed();
}

} // namespace tav
