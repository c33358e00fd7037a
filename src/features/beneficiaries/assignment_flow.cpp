/*
 * Guides the owner through choosing sections, then disclosures, then a review that saves them for
 * one beneficiary. Saved choices flow in through takeSaved until the owner's first change; after
 * that the members here are the source, and refreshRows rebuilds both row models from them. Live
 * queries trigger the same two methods when assignments or section counts change. save hands a
 * copy of the choices to the inheritance service and reports back through the saving, saved and
 * failed flags.
 */
#include "features/beneficiaries/assignment_flow.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "vaultdata/vault_scope.h"


namespace tav {

QVariant ChoiceRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return row.key;
    case CountRole:
        return row.count;
    case SelectedRole:
        return row.selected;
    case ImpliedRole:
        return row.implied;
    case SensitiveRole:
        return row.sensitive;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChoiceRowsModel::roleNames() const
{
    return {{KeyRole, "key"}, {CountRole, "count"}, {SelectedRole, "ticked"}, {ImpliedRole, "implied"},
            {SensitiveRole, "sensitive"}};
}

// Keeps the view's delegates where it can. If the keys are the same in the same order, just the
// rows that differ are announced, so ticking one section updates one row; a changed, added or
// moved key resets the model.
void ChoiceRowsModel::setRows(QList<Row> rows)
{
    bool sameKeys = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = rows.at(i).key == m_rows.at(i).key;
    if (!sameKeys) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = rows.at(i);
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

AssignmentFlow::AssignmentFlow(QObject* parent) : QObject(parent)
{
    // Fills both models before a scope is attached, so the page has its rows from the start.
    refreshRows();
}

void AssignmentFlow::attach(BeneficiariesScope& beneficiaries, VaultScope* vault)
{
    m_scope = &beneficiaries;
    m_vault = vault;
    // The saved choices are taken before changed is emitted, so listeners read the new values.
    connect(&beneficiaries.assignments(), &LiveQueryBase::changed, this, [this] {
        takeSaved();
        Q_EMIT changed();
    });
    if (vault)
        connect(&vault->sectionCounts(), &LiveQueryBase::changed, this, &AssignmentFlow::refreshRows);
    // The queries may already hold values, and their signals tell only of later changes.
    takeSaved();
    refreshRows();
    Q_EMIT changed();
}

void AssignmentFlow::componentComplete()
{
    // Waits for the component to be complete because scopes is set by the page, after the
    // constructor has run.
    ScopeRegistry* registry = registryOf(m_scopes, "assignments");
    if (!registry)
        return;
    attach(registry->get<BeneficiariesScope>(), &registry->get<VaultScope>());
}

void AssignmentFlow::setBeneficiaryId(const QString& id)
{
    if (id == m_beneficiaryId)
        return;
    m_beneficiaryId = id;
    // The assignments may have arrived before the id did, so they are searched again for the new
    // one.
    takeSaved();
    Q_EMIT changed();
}

void AssignmentFlow::setBeneficiaryName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

bool AssignmentFlow::assignmentsUnreadable() const { return m_scope && m_scope->assignments().value().hasError(); }

// The beneficiary's saved choices, until the owner changes one.
void AssignmentFlow::takeSaved()
{
    // Once the owner has changed something, a late or repeated result of the query must not
    // overwrite it.
    if (m_touched || !m_scope)
        return;
    const AsyncValue<QList<BeneficiaryAssignment>>& value = m_scope->assignments().value();
    if (!value.hasValue() || value.hasError())
        return;
    // A beneficiary without a saved assignment leaves the members as they are. If several match,
    // the last one wins.
    for (const BeneficiaryAssignment& one : value.value()) {
        if (one.beneficiaryId != m_beneficiaryId)
            continue;
        m_selected = one.sectionIds;
        m_chosen = one.disclosures;
        m_notify = one.notifyOnRelease;
        m_others = one.mayKnowOthers;
    }
    refreshRows();
}

void AssignmentFlow::refreshRows()
{
    QHash<QString, int> counts;
    // Counts are used only from a result without an error; otherwise the table stays empty and the
    // defaults below apply.
    if (m_vault && m_vault->sectionCounts().value().hasValue() && !m_vault->sectionCounts().value().hasError())
        counts = m_vault->sectionCounts().value().value();
    QList<ChoiceRowsModel::Row> sections;
    // The rows follow the fixed list of sections, not the counts, so a section without entries is
    // still offered. Its count is 0 with a vault and -1 when no vault was attached.
    for (const InheritableSection& section : inheritableSections())
        sections.append({.key = section.sectionId,
                         .count = counts.value(section.sectionId, m_vault ? 0 : -1),
                         .selected = m_selected.contains(section.sectionId),
                         .sensitive = section.sensitive});
    m_sections.setRows(std::move(sections));

    // A throwaway assignment, made so that the rule for what one disclosure brings with it stays
    // in effectiveDisclosures.
    BeneficiaryAssignment shown;
    shown.disclosures = m_chosen;
    const std::set<AssignmentDisclosure> effective = shown.effectiveDisclosures();
    QList<ChoiceRowsModel::Row> disclosures;
    // A disclosure the owner ticked is not also marked implied, so a row carries at most one of
    // the two marks.
    for (AssignmentDisclosure d : {AssignmentDisclosure::titles, AssignmentDisclosure::contents,
                                   AssignmentDisclosure::attachments})
        disclosures.append({.key = disclosureWord(d),
                            .selected = m_chosen.contains(d),
                            .implied = !m_chosen.contains(d) && effective.contains(d)});
    m_disclosures.setRows(std::move(disclosures));
}

void AssignmentFlow::toggleSection(const QString& sectionId)
{
    // Stops takeSaved from replacing the choices from now on. The saved mark goes too, because
    // what is shown is no longer what was stored.
    m_touched = true;
    m_saved = false;
    if (m_selected.contains(sectionId))
        m_selected.removeAll(sectionId);
    else
        m_selected.append(sectionId);
    refreshRows();
    Q_EMIT changed();
}

void AssignmentFlow::toggleDisclosure(const QString& word)
{
    // An unknown word returns before anything is marked as touched.
    const std::optional<AssignmentDisclosure> disclosure = disclosureFromWord(word);
    if (!disclosure)
        return;
    m_touched = true;
    m_saved = false;
    // Looks at the owner's own choices, so toggling an implied disclosure adds it as a choice
    // instead of removing it.
    if (m_chosen.contains(*disclosure))
        m_chosen.erase(*disclosure);
    else
        m_chosen.insert(*disclosure);
    refreshRows();
    Q_EMIT changed();
}

void AssignmentFlow::setNotifyOnRelease(bool on) { setFlag(m_notify, on); }

void AssignmentFlow::setMayKnowOthers(bool on) { setFlag(m_others, on); }

void AssignmentFlow::setFlag(bool& flag, bool on)
{
    // Setting the value already held does not count as a change by the owner, so saved choices can
    // still come in. The rows need no refresh below, since they do not show these flags.
    if (on == flag)
        return;
    m_touched = true;
    m_saved = false;
    flag = on;
    Q_EMIT changed();
}

void AssignmentFlow::next()
{
    // Leaving the first step depends on canContinue. On the review step this does nothing; advance
    // saves there instead.
    if (m_step == Step::SelectSections && canContinue())
        m_step = Step::Disclosures;
    else if (m_step == Step::Disclosures)
        m_step = Step::Review;
    else
        return;
    Q_EMIT changed();
}

void AssignmentFlow::advance()
{
    if (m_step == Step::Review)
        save();
    else
        next();
}

bool AssignmentFlow::back()
{
    // False tells the caller that there is no earlier step here, so going back is left to it.
    if (m_step == Step::SelectSections)
        return false;
    m_step = m_step == Step::Review ? Step::Disclosures : Step::SelectSections;
    // A failure message belongs to the review step being left.
    m_saveFailed = false;
    Q_EMIT changed();
    return true;
}

BeneficiaryAssignment AssignmentFlow::assignment() const
{
    return BeneficiaryAssignment{.beneficiaryId = m_beneficiaryId,
                                 .name = m_name,
                                 .sectionIds = m_selected,
                                 .disclosures = m_chosen,
                                 .notifyOnRelease = m_notify,
                                 .mayKnowOthers = m_others};
}

void AssignmentFlow::save()
{
    // Refuses a second save while one runs, and a save from a step before the review.
    if (!m_scope || m_saving || m_step != Step::Review)
        return;
    m_saving = true;
    m_saveFailed = false;
    m_saved = false;
    Q_EMIT changed();
    // The lambda captures nothing because it is gone when save returns, while the coroutine runs
    // on. Its parameters live in the coroutine's own frame, and the shared pointer keeps the
    // service alive until the write ends.
    const auto run = [](QPointer<AssignmentFlow> self, std::shared_ptr<InheritanceService> service,
                        BeneficiaryAssignment assignment) -> QCoro::Task<void> {
        bool ok = true;
        try {
            co_await service->saveAssignment(std::move(assignment));
        } catch (const std::exception&) {
            // The service has said why in the log; the page keeps the choices.
            ok = false;
        }
        // The write is finished even if the page has gone; only the report back is dropped.
        if (!self)
            co_return;
        self->m_saving = false;
        self->m_saveFailed = !ok;
        self->m_saved = ok;
        Q_EMIT self->changed();
    };
    // The assignment is copied here, so toggles made during the write do not alter what is being
    // saved. No error handler is given, since the coroutine turns a failed write into m_saveFailed
    // itself.
    runInBackground(run(QPointer<AssignmentFlow>(this), m_scope->inheritanceService(), assignment()), this,
                    {QStringLiteral("assignments"), {}});
}

} // namespace tav
