/*
 * Follows one professional through a live query and keeps the vault sections as rows with a chosen
 * flag. A new scope or a new id both end in follow(), which swaps the watched query and passes its
 * change signal on. The texts and the state are worked out from the query's value at each read, so
 * no copy of them can go stale. The choices live in the section rows alone.
 */
#include "features/professional/case_packet_model.h"

#include "core/scope_registry.h"
#include "features/professional/professional_labels.h"
#include "features/professional/professional_scope.h"
#include "l10n/app_localizations.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/section_labels.h"

namespace tav {

namespace {

const Professional* foundIn(const QPointer<LiveQueryBase>& watched)
{
    // The cast is unchecked; it holds because follow() stores nothing here but what the scope's
    // professional() returns.
    const auto* query = static_cast<const ProfessionalQuery*>(watched.data());
    if (!query)
        return nullptr;
    const auto& value = query->value();
    // An arrived value may still be an empty optional, hence the third test. The pointer leads
    // into the query's own value, so use it at once and don't keep it across a change.
    return value.hasValue() && !value.hasError() && value.value() ? &*value.value() : nullptr;
}

} // namespace

CasePacketModel::CasePacketModel(QObject* parent)
    : QObject(parent), m_sections(GadgetListModel::of<PacketSection>(this))
{
    // The sections don't depend on the scope, so they are listed before attach() is called.
    fillSections();
}

void CasePacketModel::attach(ProfessionalScope& scope)
{
    m_scope = &scope;
    follow();
}

void CasePacketModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "case-packet");
    if (!registry)
        return;
    attach(registry->get<ProfessionalScope>());
}

void CasePacketModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    fillSections();
    Q_EMIT changed();
}

void CasePacketModel::setProfessionalId(const QString& id)
{
    if (id == m_professionalId)
        return;
    m_professionalId = id;
    follow();
}

// Watches the professional of the current id; an empty id asks nothing.
void CasePacketModel::follow()
{
    // Without this, a change of the previously watched professional would still emit changed()
    // here.
    if (m_professional)
        disconnect(m_professional, nullptr, this, nullptr);
    m_professional = nullptr;
    if (m_scope && !m_professionalId.isEmpty()) {
        m_professional = &m_scope->professional(m_professionalId);
        connect(m_professional, &LiveQueryBase::changed, this, &CasePacketModel::changed);
    }
    Q_EMIT changed();
}

// The sections of the vault in their order, their titles in the page's
// language, the choices made so far kept.
void CasePacketModel::fillSections()
{
    const QList<PacketSection> before = m_sections->rows<PacketSection>();
    const AppLocalizations& m = professionalMessages(m_locale);
    QList<PacketSection> rows;
    for (const VaultSection& section : vaultSections()) {
        // Each row starts unchosen and takes its old choice by section id, since the title differs
        // between languages.
        PacketSection row{section.id, sectionFullLabel(m, section.id), false};
        for (const PacketSection& old : before)
            if (old.sectionId == section.id)
                row.chosen = old.chosen;
        rows.append(row);
    }
    m_sections->setRows(rows);
}

void CasePacketModel::chooseSection(int index, bool chosen)
{
    QList<PacketSection> rows = m_sections->rows<PacketSection>();
    // An index outside the rows is ignored; with 5 rows, 0 to 4 are accepted.
    if (index < 0 || index >= rows.size())
        return;
    rows[index].chosen = chosen;
    m_sections->setRows(rows);
}

QString CasePacketModel::state() const
{
    if (m_professionalId.isEmpty())
        return QStringLiteral("none");
    // An id set before the scope is attached has no query yet and counts as loading.
    if (!m_professional)
        return QStringLiteral("loading");
    const auto& value = static_cast<const ProfessionalQuery*>(m_professional.data())->value();
    if (value.isLoading())
        return QStringLiteral("loading");
    return foundIn(m_professional) ? QStringLiteral("form") : QStringLiteral("empty");
}

QString CasePacketModel::name() const
{
    const Professional* found = foundIn(m_professional);
    return found ? found->name : QString();
}

QString CasePacketModel::typeLabel() const
{
    const Professional* found = foundIn(m_professional);
    return found ? professionalTypeLabel(professionalMessages(m_locale), found->type) : QString();
}

QString CasePacketModel::firm() const
{
    const Professional* found = foundIn(m_professional);
    return found ? found->firm : QString();
}

} // namespace tav
