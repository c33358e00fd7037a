/*
 * Joins the live beneficiaries with the saved assignments into list rows, and derives the pages'
 * states from the scope's three live values. attach() funnels the change signals of those values
 * into the model's one `changed` signal, which refreshes the rows and has the bound properties
 * read again. Only the rows are kept; states, names and section ids are computed from the scope at
 * each call. Until a scope is attached both states read "loading" and the lists are empty.
 */
#include "features/beneficiaries/beneficiaries_model.h"

#include "core/background.h"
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

// With A and B live and assignments for B and C, the rows are A without sections, B with its
// sections, then C marked removed.
QList<BeneficiaryRow> beneficiaryRows(const QList<Beneficiary>& live, const QList<BeneficiaryAssignment>& assignments)
{
    QList<BeneficiaryRow> rows;
    QSet<QString> liveIds;
    for (const Beneficiary& one : live) {
        liveIds.insert(one.id);
        BeneficiaryRow row{.beneficiary = one};
        // The search does not stop at a match, so of two assignments with the same id the later
        // one gives a live row its sections.
        for (const BeneficiaryAssignment& assignment : assignments)
            if (assignment.beneficiaryId == one.id)
                row.sectionIds = assignment.sectionIds;
        rows.append(std::move(row));
    }
    for (const BeneficiaryAssignment& assignment : assignments) {
        if (liveIds.contains(assignment.beneficiaryId))
            continue;
        // An assignment stores no status or relationship, so Revoked is filled in here and the
        // relationship stays at its default. `removed` is what tells this row from a live
        // beneficiary whose own status is Revoked.
        rows.append(BeneficiaryRow{.beneficiary = {.id = assignment.beneficiaryId,
                                                   .displayName = assignment.name,
                                                   .status = BeneficiaryStatus::Revoked},
                                   .sectionIds = assignment.sectionIds,
                                   .removed = true});
    }
    return rows;
}

QVariant BeneficiaryRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const BeneficiaryRow& row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.beneficiary.id;
    case NameRole:
        return row.beneficiary.displayName;
    case RelationshipRole:
        return row.beneficiary.relationship;
    case StatusRole:
        return int(row.beneficiary.status);
    case RemovedRole:
        return row.removed;
    case SectionIdsRole:
        return row.sectionIds;
    default:
        return {};
    }
}

QHash<int, QByteArray> BeneficiaryRowsModel::roleNames() const
{
    return {{IdRole, "beneficiaryId"}, {NameRole, "name"},       {RelationshipRole, "relationship"},
            {StatusRole, "status"},    {RemovedRole, "removed"}, {SectionIdsRole, "sectionIds"}};
}

// Equal rows emit nothing. With the same number of rows the values are replaced by position and
// the delegates stay, even when a row now stands for someone else. A different number resets the
// model, which makes views rebuild their delegates.
void BeneficiaryRowsModel::setRows(QList<BeneficiaryRow> rows)
{
    if (rows == m_rows)
        return;
    // Taken before the move below, which leaves `rows` unusable for the comparison.
    const bool sameCount = rows.size() == m_rows.size();
    if (sameCount) {
        m_rows = std::move(rows);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    Q_EMIT countChanged();
}

BeneficiariesModel::BeneficiariesModel(QObject* parent) : QObject(parent)
{
    // Connected first, and slots run in connection order, so the rows are already current when
    // later receivers of `changed` read them.
    connect(this, &BeneficiariesModel::changed, this, &BeneficiariesModel::refreshRows);
}

QList<BeneficiaryRow> BeneficiariesModel::currentRows() const
{
    // A value that comes with an error counts as none. For the beneficiaries that leaves no rows
    // at all; for the assignments, below, it only leaves the live rows without sections.
    if (!m_scope || !m_scope->beneficiaries().value().hasValue() || m_scope->beneficiaries().value().hasError())
        return {};
    QList<BeneficiaryAssignment> assignments;
    const AsyncValue<QList<BeneficiaryAssignment>>& kept = m_scope->assignments().value();
    if (kept.hasValue() && !kept.hasError())
        assignments = kept.value();
    return beneficiaryRows(m_scope->beneficiaries().value().value(), assignments);
}

// Runs on each `changed`, also when only the beneficiary id was set. That is cheap for the views,
// because setRows stays silent for equal rows.
void BeneficiariesModel::refreshRows() { m_rows.setRows(currentRows()); }

bool BeneficiariesModel::assignmentsUnreadable() const
{
    return m_scope && m_scope->assignments().value().hasError();
}

void BeneficiariesModel::removeAssignment(const QString& beneficiaryId)
{
    if (!m_scope)
        return;
    // The drop is sent as a save of an assignment with nothing but its id: no sections, no
    // disclosures, both flags false. The rows are not touched here; they follow when the scope's
    // assignments change.
    runInBackground(m_scope->inheritanceService()->saveAssignment(BeneficiaryAssignment{.beneficiaryId = beneficiaryId}),
                    this, {QStringLiteral("assignments"), {}});
}

void BeneficiariesModel::attach(BeneficiariesScope& scope)
{
    // Without this a second attach would leave the earlier scope's signals connected, or double
    // them for the same scope.
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = &scope;
    connect(&scope.beneficiaries(), &LiveQueryBase::changed, this, &BeneficiariesModel::changed);
    connect(&scope.sections(), &LiveQueryBase::changed, this, &BeneficiariesModel::changed);
    connect(&scope.assignments(), &LiveQueryBase::changed, this, &BeneficiariesModel::changed);
    // The scope may already hold values that will not signal again, so the rows and properties are
    // brought up to date at once.
    Q_EMIT changed();
}

void BeneficiariesModel::componentComplete()
{
    // QML has set the required `scopes` by now, which it has not yet done in classBegin. Without a
    // registry the model stays unattached.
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
    // Tested before loading, so a value that is both failed and loading reads "error".
    if (list.hasError())
        return QStringLiteral("error");
    if (list.isLoading())
        return QStringLiteral("loading");
    // Judged by the joined rows, not the live list alone: with no live beneficiary but one
    // assignment kept for a removed one, the state is "list".
    return currentRows().isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QString BeneficiariesModel::assignState() const
{
    const QString list = listState();
    if (list == QLatin1String("loading") || list == QLatin1String("error"))
        return list;
    // Past the check above the scope exists and its list can be read. The id is sought among the
    // live beneficiaries only, so a removed row's id gives "notFound", and that answer does not
    // wait for the sections.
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
    // Asks only for a value, not for the absence of an error, so a name still held beside an error
    // keeps showing. An unknown id gives an empty name.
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
