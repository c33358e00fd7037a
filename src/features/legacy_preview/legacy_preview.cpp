/*
 * Loads the personal vault as a beneficiary would receive it and turns it into rows for the
 * preview page. The loader drops entries marked to be destroyed, counting them, and its result
 * reaches the model through a live query. A second live query supplies the assignments, which
 * narrow the sections. A change in either one runs refresh(), which filters a copy, so the loaded
 * estate itself stays whole.
 */
#include "features/legacy_preview/legacy_preview.h"

#include "core/scope_registry.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "features/legacy_preview/legacy_preview_scope.h"

#include <QQmlEngine>

namespace tav {

// The shared pointer is taken by value so the repository stays alive across the awaits. A failed
// read leaves the coroutine by its exception, so no partial estate is returned.
QCoro::Task<LegacyPreviewEstate> loadLegacyPreviewEstate(std::shared_ptr<VaultRepository> repository)
{
    LegacyPreviewEstate estate;
    for (const VaultSection& section : vaultSections()) {
        const SectionListing listing = co_await repository->entriesForSection(section.id);
        QList<VaultEntry> deliverable;
        for (const VaultEntry& entry : listing.entries) {
            if (entry.destroyOnDeath)
                ++estate.destroyedCount;
            else
                deliverable.append(entry);
        }
        // A section with three entries, one of them to be destroyed, is kept with two; a section
        // with nothing but such entries vanishes, yet still adds to destroyedCount.
        if (!deliverable.isEmpty())
            estate.sections.append({section, std::move(deliverable)});
    }
    co_return estate;
}

QString legacyPreviewSubtitle(const VaultEntry& entry)
{
    for (const char* key : {"assetCategory", "documentType", "maritalStatus"})
        if (const std::optional<QString> value = entry.data.get(QLatin1String(key)))
            return *value;
    if (const EntrySchemaPtr schema = schemaBySlug(entry.schemaSlug))
        return schema->title;
    return entry.schemaSlug;
}

SectionEntries packageEntriesOf(const LegacyPreviewEstate& estate)
{
    SectionEntries entries;
    for (const LegacyPreviewSection& section : estate.sections)
        for (const VaultEntry& entry : section.entries)
            entries[section.section.id].append(PackageEntry{entry.title, int(entry.attachments.size())});
    return entries;
}

LegacyPreviewEstate assignedEstate(const LegacyPreviewEstate& estate, const QList<BeneficiaryAssignment>& assignments)
{
    const std::optional<QSet<QString>> delivered = deliveredSections(assignments);
    if (!delivered)
        return estate;
    // The count is carried over whole: it also covers sections that are filtered out here.
    LegacyPreviewEstate out{.sections = {}, .destroyedCount = estate.destroyedCount};
    for (const LegacyPreviewSection& section : estate.sections)
        if (delivered->contains(section.section.id))
            out.sections.append(section);
    return out;
}

LegacyPreviewModel::LegacyPreviewModel(QObject* parent)
    : QObject(parent), m_sections(GadgetListModel::of<LegacyPreviewSectionRow>(this))
{
}

void LegacyPreviewModel::attachAssignments(LiveQuery<QList<BeneficiaryAssignment>>& assignments)
{
    // Without this a replaced query would go on triggering refreshes.
    if (m_assignments)
        disconnect(m_assignments, nullptr, this, nullptr);
    m_assignments = &assignments;
    connect(&assignments, &LiveQueryBase::changed, this, &LegacyPreviewModel::refresh);
    refresh();
}

void LegacyPreviewModel::attach(LiveQuery<LegacyPreviewEstate>& estate)
{
    if (m_estate)
        disconnect(m_estate, nullptr, this, nullptr);
    m_estate = &estate;
    connect(&estate, &LiveQueryBase::changed, this, &LegacyPreviewModel::refresh);
    // A page opened after a failed load asks once more.
    if (estate.value().hasError())
        estate.requery();
    refresh();
}

void LegacyPreviewModel::componentComplete()
{
    // An estate attached by hand before completion wins over the scope's.
    if (m_estate)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "legacy-preview")) {
        try {
            // Assignments go first: the refresh they cause stops at the missing estate, and the
            // one from attach() can already use both.
            attachAssignments(registry->get<BeneficiariesScope>().assignments());
            attach(registry->get<LegacyPreviewScope>().estate());
        } catch (const UnimplementedError&) {
        }
    }
}

void LegacyPreviewModel::refresh()
{
    if (!m_estate)
        return;
    const AsyncValue<LegacyPreviewEstate>& value = m_estate->value();
    // While loading or failed, the rows, the count and the assigned flag keep their last ready
    // values; just the status moves.
    if (value.isLoading()) {
        m_status = Status::Loading;
    } else if (value.hasError()) {
        m_status = Status::Failed;
    } else {
        m_status = Status::Ready;
        QList<BeneficiaryAssignment> assignments;
        // Unread or failed assignments count as an empty list, so the page shows the whole estate
        // rather than waiting.
        if (m_assignments && m_assignments->value().hasValue() && !m_assignments->value().hasError())
            assignments = m_assignments->value().value();
        m_assigned = !assignments.isEmpty();
        const LegacyPreviewEstate estate = assignedEstate(value.value(), assignments);
        m_destroyed = estate.destroyedCount;
        QList<LegacyPreviewSectionRow> rows;
        for (const LegacyPreviewSection& section : estate.sections) {
            QList<LegacyPreviewEntryRow> entries;
            for (const VaultEntry& entry : section.entries) {
                // The icon follows the entry's own section id, with a fallback for an id that
                // finds no section.
                const VaultSection* own = sectionById(entry.sectionId);
                entries.append({.title = entry.title,
                                .subtitle = legacyPreviewSubtitle(entry),
                                .icon = own ? own->icon : QStringLiteral("description"),
                                .attachments = int(entry.attachments.size()),
                                .restricted = entry.restrictedPostDeath});
            }
            rows.append({.sectionId = section.section.id,
                         .title = section.section.title.toUpper(),
                         .icon = section.section.icon,
                         .count = int(section.entries.size()),
                         .entries = std::move(entries)});
        }
        m_sections->setRows(rows);
    }
    Q_EMIT changed();
}

} // namespace tav
