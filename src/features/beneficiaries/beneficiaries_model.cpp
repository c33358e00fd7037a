#include "features/beneficiaries/beneficiaries_model.h"

#include "core/scope_registry.h"
#include "features/beneficiaries/beneficiaries_scope.h"

#include <QDebug>
#include <QQmlEngine>

namespace tav {

namespace {

std::optional<Beneficiary> findBeneficiary(const QList<Beneficiary>& list, const QString& id)
{
    for (const Beneficiary& one : list)
        if (one.id == id)
            return one;
    return std::nullopt;
}

} // namespace

BeneficiariesModel::BeneficiariesModel(QObject* parent) : QObject(parent) {}

void BeneficiariesModel::attach(BeneficiariesScope& scope)
{
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = &scope;
    connect(&scope.beneficiaries(), &LiveQueryBase::changed, this, &BeneficiariesModel::changed);
    connect(&scope.sections(), &LiveQueryBase::changed, this, &BeneficiariesModel::changed);
    Q_EMIT changed();
}

void BeneficiariesModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "beneficiaries");
    if (!registry)
        return;
    attach(registry->get<BeneficiariesScope>());
}

void BeneficiariesModel::setBeneficiaryId(const QString& id)
{
    if (id == m_beneficiaryId)
        return;
    m_beneficiaryId = id;
    Q_EMIT changed();
}

QString BeneficiariesModel::listState() const
{
    if (!m_scope)
        return QStringLiteral("loading");
    const AsyncValue<QList<Beneficiary>>& list = m_scope->beneficiaries().value();
    if (list.hasError())
        return QStringLiteral("error");
    if (list.isLoading())
        return QStringLiteral("loading");
    return list.value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantList BeneficiariesModel::beneficiaries() const
{
    QVariantList rows;
    if (!m_scope || !m_scope->beneficiaries().value().hasValue())
        return rows;
    for (const Beneficiary& one : m_scope->beneficiaries().value().value())
        rows.append(QVariantMap{{QStringLiteral("id"), one.id}, {QStringLiteral("name"), one.displayName}});
    return rows;
}

QString BeneficiariesModel::assignState() const
{
    const QString list = listState();
    if (list == QLatin1String("loading") || list == QLatin1String("error"))
        return list;
    if (!findBeneficiary(m_scope->beneficiaries().value().value(), m_beneficiaryId))
        return QStringLiteral("notFound");
    const AsyncValue<QList<InheritableSection>>& sections = m_scope->sections().value();
    if (sections.hasError())
        return QStringLiteral("error");
    if (sections.isLoading())
        return QStringLiteral("loading");
    return QStringLiteral("found");
}

QString BeneficiariesModel::beneficiaryName() const
{
    if (!m_scope || !m_scope->beneficiaries().value().hasValue())
        return {};
    const std::optional<Beneficiary> found = findBeneficiary(m_scope->beneficiaries().value().value(), m_beneficiaryId);
    return found ? found->displayName : QString();
}

QStringList BeneficiariesModel::sectionIds() const
{
    QStringList ids;
    if (!m_scope || !m_scope->sections().value().hasValue())
        return ids;
    for (const InheritableSection& section : m_scope->sections().value().value())
        ids.append(section.sectionId);
    return ids;
}

} // namespace tav
