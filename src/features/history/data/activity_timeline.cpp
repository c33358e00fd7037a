/*
 * Turns vault entries into a timeline of events and cuts it up for display. The loader gathers the
 * entries section by section and passes them on to be derived into sorted events; the other
 * functions take such a list. Filtering by section keeps the order, so a filtered list can still
 * be grouped by day.
 */
#include "features/history/data/activity_timeline.h"

#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_repository.h"

#include <algorithm>

namespace tav {

QString activityEventKindText(ActivityEventKind kind)
{
    return kind == ActivityEventKind::created ? QStringLiteral("ActivityEventKind.created")
                                              : QStringLiteral("ActivityEventKind.updated");
}

QList<ActivityEvent> deriveActivityEvents(const QList<VaultEntry>& entries)
{
    QList<ActivityEvent> events;
    events.reserve(entries.size() * 2);
    for (const VaultEntry& entry : entries) {
        // One copy per entry, owned by its events, so the timeline outlives the list passed in.
        auto shared = std::make_shared<const VaultEntry>(entry);
        events.append({shared, ActivityEventKind::created, entry.createdAt});
        if (entry.updatedAt > entry.createdAt)
            events.append({shared, ActivityEventKind::updated, entry.updatedAt});
    }
    // The comparison must stay strict: with >= two equal times would each come before the other,
    // which the sort does not allow.
    std::stable_sort(events.begin(), events.end(),
                     [](const ActivityEvent& a, const ActivityEvent& b) { return a.time > b.time; });
    return events;
}

// Taken by value: the coroutine keeps its own reference to the repository while it is suspended
// between reads.
QCoro::Task<QList<ActivityEvent>> loadActivityTimeline(std::shared_ptr<VaultRepository> repository)
{
    QList<VaultEntry> entries;
    for (const VaultSection& section : vaultSections()) {
        // Named before it is awaited (gcc 12 loses a temporary awaited in place).
        QCoro::Task<SectionListing> read = repository->entriesForSection(section.id);
        SectionListing listing = co_await std::move(read);
        entries.append(listing.entries);
    }
    co_return deriveActivityEvents(entries);
}

QList<ActivityDay> groupActivityByDay(const QList<ActivityEvent>& events)
{
    QList<ActivityDay> days;
    for (const ActivityEvent& event : events) {
        const QDate day = event.time.date();
        // Only the last group is compared, so the input must be sorted: dates 5, 4, 5 would give
        // three groups, with the 5th twice.
        if (days.isEmpty() || days.last().day != day)
            days.append({day, {}});
        days.last().events.append(event);
    }
    return days;
}

QStringList activitySections(const QList<ActivityEvent>& events)
{
    QSet<QString> present;
    for (const ActivityEvent& event : events)
        present.insert(event.entry->sectionId);
    QStringList sections;
    // Walks the catalogue because a QSet has no order of its own.
    for (const VaultSection& section : vaultSections())
        if (present.contains(section.id))
            sections.append(section.id);
    return sections;
}

QList<ActivityEvent> activityInSection(const QList<ActivityEvent>& events, const QString& sectionId)
{
    if (sectionId.isEmpty())
        return events;
    QList<ActivityEvent> kept;
    for (const ActivityEvent& event : events)
        if (event.entry->sectionId == sectionId)
            kept.append(event);
    return kept;
}

} // namespace tav
