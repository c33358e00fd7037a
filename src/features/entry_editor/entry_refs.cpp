/*
 * Works out what an entry-references field shows: the stored comma list becomes ids, the records
 * are narrowed to one section, and deriveEntryRefs splits the ids into linked and orphaned ones
 * and offers the candidates left over.
 */
#include "features/entry_editor/entry_refs.h"

#include "features/entry_editor/field_values.h"

namespace tav {

void EntryRecordList::setRecords(QList<EntryRefRecord> records)
{
    m_records = std::move(records);
    Q_EMIT recordsChanged();
}

QStringList readRefIds(const QString& stored) { return readCommaList(stored); }

QString toggleRefId(const QString& stored, const QString& id) { return toggleCommaList(stored, id); }

QString orphanRefLabel(const QString& id) { return id.left(8) + QStringLiteral("…"); }

QList<EntryRefRecord> refCandidates(const QList<EntryRefRecord>& records, const QString& sectionId)
{
    QList<EntryRefRecord> out;
    if (sectionId.isEmpty())
        return out;
    for (const EntryRefRecord& r : records)
        if (r.sectionId == sectionId)
            out.append(r);
    return out;
}

EntryRefsView deriveEntryRefs(const QStringList& ids, const QList<EntryRefRecord>& candidates)
{
    EntryRefsView view;
    for (const QString& id : ids) {
        bool found = false;
        // The search goes on after a match, so two candidates sharing an id are both linked, while
        // the id itself is added once to validIds.
        for (const EntryRefRecord& c : candidates) {
            if (c.id == id) {
                view.linked.append(c);
                found = true;
            }
        }
        (found ? view.validIds : view.orphans).append(id);
    }
    for (const EntryRefRecord& c : candidates)
        if (!ids.contains(c.id))
            view.available.append(c);
    return view;
}

} // namespace tav
