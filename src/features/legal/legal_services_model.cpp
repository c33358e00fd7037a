/*
 * Prepares the readiness for the legal services page: a score with its tone, one status with its
 * count, and a flat list of rows ordered by category. refresh() copies the state whenever the
 * readiness reports a change, and score, status and rows all come from that copy. The readiness is
 * given through attach(), or found by componentComplete() in the page's scopes.
 */
#include "features/legal/legal_services_model.h"

#include "core/scope_registry.h"
#include "features/legal/legal_scope.h"

namespace tav {

namespace {

// rowsOf() builds the heading's message key from this name, such as legalCategory_healthcare, so
// changing a name also changes the text that is looked up.
QString categoryName(ReadinessCategory category)
{
    switch (category) {
    case ReadinessCategory::testamentary:
        return QStringLiteral("testamentary");
    case ReadinessCategory::legalAuthority:
        return QStringLiteral("legalAuthority");
    case ReadinessCategory::healthcare:
        return QStringLiteral("healthcare");
    case ReadinessCategory::financial:
        return QStringLiteral("financial");
    case ReadinessCategory::digital:
        return QStringLiteral("digital");
    case ReadinessCategory::business:
        return QStringLiteral("business");
    }
    return {};
}

QString importanceName(ReadinessImportance importance)
{
    switch (importance) {
    case ReadinessImportance::critical:
        return QStringLiteral("critical");
    case ReadinessImportance::important:
        return QStringLiteral("important");
    case ReadinessImportance::recommended:
        return QStringLiteral("recommended");
    }
    return {};
}

} // namespace

LegalServicesModel::LegalServicesModel(QObject* parent)
    : QObject(parent), m_rows(GadgetListModel::of<LegalReadinessRow>(this))
{
}

LegalServicesModel::ScoreTone LegalServicesModel::toneOf(int score)
{
    // With eight items, four done score 50, the lowest Fair here; six score 75, still Fair; seven
    // score 88 and are Good.
    if (score >= 80)
        return ScoreTone::Good;
    return score >= 50 ? ScoreTone::Fair : ScoreTone::Poor;
}

LegalServicesModel::Status LegalServicesModel::statusOf(const LegalReadinessState& state)
{
    // Critical items come first and hide the rest: with the will and the trust missing, the status
    // is KeyItemsMissing and statusCount() gives 1, not 2.
    if (state.criticalMissing() > 0)
        return Status::KeyItemsMissing;
    return state.missing().isEmpty() ? Status::AllInPlace : Status::ItemsToReview;
}

int LegalServicesModel::statusCount() const
{
    switch (status()) {
    case Status::KeyItemsMissing:
        return m_state.criticalMissing();
    case Status::ItemsToReview:
        return int(m_state.missing().size());
    case Status::AllInPlace:
        break;
    }
    return 0;
}

QList<LegalReadinessRow> LegalServicesModel::rowsOf(const LegalReadinessState& state)
{
    QList<LegalReadinessRow> rows;
    for (const auto& [category, items] : state.grouped()) {
        for (const ReadinessItem& item : items) {
            LegalReadinessRow row;
            row.itemId = item.id;
            row.category = categoryName(category);
            row.headingKey = QStringLiteral("legalCategory_") + row.category;
            // Compares addresses, not contents. This works because the loop variable refers into
            // the same list; a copied item would never match.
            row.startsGroup = &item == &items.first();
            row.importance = importanceName(item.importance);
            row.documented = state.documented().contains(item.id);
            row.route = item.route();
            row.questionKey = QStringLiteral("legalQuestion_") + item.id;
            row.descriptionKey = QStringLiteral("legalDescription_") + item.id;
            row.importanceKey = QStringLiteral("legalImportance_") + row.importance;
            rows.append(row);
        }
    }
    return rows;
}

void LegalServicesModel::attach(LegalReadiness& readiness)
{
    // Without this the former readiness would go on triggering refresh(), and attaching the same
    // one twice would connect it twice.
    if (m_readiness)
        disconnect(m_readiness, nullptr, this, nullptr);
    m_readiness = &readiness;
    connect(&readiness, &LegalReadiness::changed, this, &LegalServicesModel::refresh);
    refresh();
}

void LegalServicesModel::componentComplete()
{
    if (m_readiness)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "LegalServicesModel"))
        attach(registry->get<LegalScope>().readiness());
}

void LegalServicesModel::refresh()
{
    m_state = m_readiness ? m_readiness->state() : LegalReadinessState();
    // The rows are replaced before changed() goes out, so a listener finds rows and figures of the
    // same state.
    m_rows->setRows(rowsOf(m_state));
    Q_EMIT changed();
}

} // namespace tav
