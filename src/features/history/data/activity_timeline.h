#pragma once

#include "core/live_query.h"
#include "vaultdata/models.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tav {

class VaultRepository;

// What happened to an entry: it was made, or changed after it was made.
enum class ActivityEventKind { created, updated };

// "ActivityEventKind.created" or "ActivityEventKind.updated"; never stored or sent.
QString activityEventKindText(ActivityEventKind kind);

// One moment of the vault's history. Both events of an entry share one copy
// of the entry, which nothing changes.
struct ActivityEvent {
    std::shared_ptr<const VaultEntry> entry;
    ActivityEventKind kind = ActivityEventKind::created;
    // The entry's createdAt for a created event, its updatedAt for an updated one.
    LocalDateTime time;
};

// The events of the entries, newest first: a created event for each entry,
// and an updated event when its updatedAt is strictly later than its
// createdAt, to the microsecond. Events at the same time keep no fixed order.
QList<ActivityEvent> deriveActivityEvents(const QList<VaultEntry>& entries);

// The eight catalogue sections' entries, read one section after the other in
// catalogue order (never two at once), as events. A failed read fails the load.
QCoro::Task<QList<ActivityEvent>> loadActivityTimeline(std::shared_ptr<VaultRepository> repository);

// The timeline, followed over the repository's changes.
using ActivityTimeline = LiveQuery<QList<ActivityEvent>>;

// One calendar day of events, in the order they came.
struct ActivityDay {
    QDate day;
    QList<ActivityEvent> events;
};

// Sorted events by the calendar date of their local times as they stand: one
// group per run of events on the same date.
QList<ActivityDay> groupActivityByDay(const QList<ActivityEvent>& events);

// The sections that have at least one event, in catalogue order.
QStringList activitySections(const QList<ActivityEvent>& events);

// The events of one section; all of them for an empty id.
QList<ActivityEvent> activityInSection(const QList<ActivityEvent>& events, const QString& sectionId);

} // namespace tav
