/*
 * Turns the vault's activity timeline into a list of days, each with its own list of rows, plus a
 * row of section chips for filtering. attach connects the model to a scope and a clock,
 * followScope listens to the timeline while the vault is unlocked, and each change of data, lock,
 * locale, clock style or filter ends in refresh. refresh rebuilds all rows from the events, and
 * the two list models then match them by key against what they already hold.
 */
#include "features/history/activity_history_model.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/gadget_list_model.h"
#include "features/history/history_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/long_date.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/section_labels.h"

#include <QLocale>
#include <QSet>

namespace tav {

QString activityDayLabel(const AppLocalizations& messages, const QString& locale, QDate day, QDate today)
{
    if (day == today)
        return messages.text(QStringLiteral("historyToday"));
    // Counted on the calendar, so on 1 March 2024 yesterday is 29 February.
    if (day == today.addDays(-1))
        return messages.text(QStringLiteral("historyYesterday"));
    return mediumMonthDay(day, locale);
}

// ---- ActivityRows

QVariant ActivityRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ActivityRow& row = m_rows.at(index.row());
    switch (role) {
    case EntryIdRole: return row.entryId;
    case SectionIdRole: return row.sectionId;
    case SchemaSlugRole: return row.schemaSlug;
    case TitleRole: return row.title;
    case IconRole: return row.icon;
    case KindLabelRole: return row.kindLabel;
    case DetailRole: return row.detail;
    case TimeRole: return row.time;
    default: return {};
    }
}

QHash<int, QByteArray> ActivityRows::roleNames() const
{
    // These names are what the view's delegates bind to; the icon's is "sectionIcon", unlike its
    // role and its field.
    return {{EntryIdRole, "entryId"}, {SectionIdRole, "sectionId"}, {SchemaSlugRole, "schemaSlug"},
            {TitleRole, "title"},     {IconRole, "sectionIcon"},           {KindLabelRole, "kindLabel"},
            {DetailRole, "detail"},   {TimeRole, "time"}};
}

void ActivityRows::setRows(const QList<ActivityRow>& rows)
{
    // Rows are matched by their key, so it must be unique within a day. The second function
    // overwrites a row only when some field differs and answers whether it did.
    syncRows(m_rows, rows, [](const ActivityRow& row) { return row.key; },
             [](ActivityRow& current, const ActivityRow& wanted) {
                 if (current == wanted)
                     return false;
                 current = wanted;
                 return true;
             });
}

// ---- ActivityDays

QVariant ActivityDays::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_days.size())
        return {};
    const Held& day = m_days.at(index.row());
    switch (role) {
    case DayKeyRole: return day.key;
    case LabelRole: return day.label;
    case RowsRole: return QVariant::fromValue<QObject*>(day.rows);
    default: return {};
    }
}

QHash<int, QByteArray> ActivityDays::roleNames() const
{
    return {{DayKeyRole, "dayKey"}, {LabelRole, "label"}, {RowsRole, "rows"}};
}

void ActivityDays::setDays(const QList<Day>& days)
{
    // The loop below takes out the model of each day that stays, so what remains here at the end
    // belongs to days that are gone.
    QHash<QString, ActivityRows*> kept;
    for (const Held& held : std::as_const(m_days))
        kept.insert(held.key, held.rows);
    QList<Held> wanted;
    wanted.reserve(days.size());
    for (const Day& day : days) {
        // A day that stays keeps its rows model; a new one gets its own,
        // filled before the view sees the day.
        ActivityRows* rows = kept.take(day.key);
        if (!rows)
            rows = new ActivityRows(this);
        rows->setRows(day.rows);
        wanted.append({day.key, day.label, rows});
    }
    // Only the label is compared, because a kept day holds the same rows model as before and that
    // model was already updated in the loop above.
    syncRows(m_days, wanted, [](const Held& day) { return day.key; },
             [](Held& current, const Held& want) {
                 if (current.label == want.label)
                     return false;
                 current.label = want.label;
                 return true;
             });
    // The rows of the days that went, once their views are gone.
    for (ActivityRows* rows : std::as_const(kept))
        rows->deleteLater();
}

// ---- ActivityHistoryModel

ActivityHistoryModel::ActivityHistoryModel(QObject* parent)
    : QObject(parent), m_use24Hour(systemUses24HourClock()), m_chips(GadgetListModel::of<ActivityChip>(this)),
      m_days(new ActivityDays(this))
{
}

// Waits until QML has set the properties, since the registry is looked up through one of them.
// Without a registry nothing is attached.
void ActivityHistoryModel::componentComplete()
{
    if (ScopeRegistry* registry = registryOf(m_scopes, "activity history"))
        attach(registry->get<HistoryScope>(), registry->get<Clock>());
}

void ActivityHistoryModel::attach(HistoryScope& scope, Clock& clock)
{
    // Without this, a scope attached earlier would go on triggering followScope.
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = &scope;
    m_clock = &clock;
    connect(m_scope, &HistoryScope::lockedChanged, this, &ActivityHistoryModel::followScope);
    followScope();
    // Opening the page after a load that failed loads again.
    m_scope->reloadIfFailed();
}

void ActivityHistoryModel::followScope()
{
    // The timeline is not read while the vault is locked.
    if (m_scope && !m_scope->locked()) {
        ActivityTimeline& timeline = m_scope->timeline();
        // This method runs again at each lock change, so the old connection goes first; otherwise
        // one change of the timeline would refresh several times.
        disconnect(&timeline, nullptr, this, nullptr);
        connect(&timeline, &LiveQueryBase::changed, this, &ActivityHistoryModel::refresh);
    }
    // Needed when locked too: refresh then finds no events and clears the chips and days that were
    // on show.
    refresh();
}

void ActivityHistoryModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    refresh();
}

void ActivityHistoryModel::setUse24Hour(bool on)
{
    if (on == m_use24Hour)
        return;
    m_use24Hour = on;
    // The times are stored in the rows as finished text, so they have to be formatted again.
    refresh();
}

// The order of the tests matters. The lock is asked before the timeline, which must not be read
// while locked, and a retry is asked before the error, so that a load running again shows as
// loading. An error wins over a value that is also there.
QString ActivityHistoryModel::body() const
{
    if (!m_scope)
        return QStringLiteral("loading");
    if (m_scope->locked())
        return QStringLiteral("locked");
    const ActivityTimeline& timeline = m_scope->timeline();
    if (timeline.retrying())
        return QStringLiteral("loading");
    const AsyncValue<QList<ActivityEvent>>& value = timeline.value();
    if (value.hasError())
        return QStringLiteral("error");
    return value.hasValue() ? QStringLiteral("timeline") : QStringLiteral("loading");
}

void ActivityHistoryModel::chooseSection(const QString& sectionId)
{
    if (sectionId == m_filter)
        return;
    // An empty id stands for all sections, as on the first chip.
    m_filter = sectionId;
    refresh();
}

void ActivityHistoryModel::refresh()
{
    QList<ActivityEvent> events;
    // Only this state guarantees a scope, an open vault and a loaded value; in any other the list
    // stays empty and everything below clears.
    if (body() == u"timeline")
        events = m_scope->timeline().value().value();
    const AppLocalizations& messages = lookupAppLocalizations(m_locale);

    m_hasEvents = !events.isEmpty();
    QList<ActivityChip> chips;
    if (m_hasEvents) {
        chips.append({QString(), messages.text(QStringLiteral("historyAllSections")), m_filter.isEmpty()});
        // The chips come from all events, not the filtered ones, so the other sections can still
        // be chosen while a filter is on.
        for (const QString& sectionId : activitySections(events))
            chips.append({sectionId, sectionFullLabel(messages, sectionId), sectionId == m_filter});
    }
    m_chips->setRows(chips);

    const QList<ActivityEvent> filtered = activityInSection(events, m_filter);
    // Differs from m_hasEvents when the chosen section has no events but others do: then
    // m_hasEvents and m_empty are both true.
    m_empty = filtered.isEmpty();
    const QDate today = m_clock ? LocalDateTime::fromEpochMicros(m_clock->nowMicros()).date() : QDate();
    const QLocale textLocale(m_locale);
    const QString created = messages.text(QStringLiteral("historyCreated"));
    const QString updated = messages.text(QStringLiteral("historyUpdated"));
    // Saves formatting the same section's text again for each of its events.
    QHash<QString, QString> inSection; // by section id
    QList<ActivityDays::Day> days;
    for (const ActivityDay& group : groupActivityByDay(filtered)) {
        // The key is the ISO date, which does not depend on the language, so a change of locale
        // relabels a day and keeps its rows model.
        ActivityDays::Day day{group.day.toString(Qt::ISODate),
                              textLocale.toUpper(activityDayLabel(messages, m_locale, group.day, today)),
                              {}};
        // Starts anew for each day, as keys need to be unique only within one day's rows model.
        QSet<QString> keys;
        for (const ActivityEvent& event : group.events) {
            // Each event must carry an entry; the pointer is not tested.
            const VaultEntry& entry = *event.entry;
            const bool made = event.kind == ActivityEventKind::created;
            ActivityRow row;
            // The ending keeps apart the two rows of an entry both created and updated on one day,
            // such as "s/e/created" and "s/e/updated".
            row.key = entry.sectionId + u'/' + entry.id + (made ? QStringLiteral("/created") : QStringLiteral("/updated"));
            if (keys.contains(row.key))
                continue; // the same entry twice in the vault: one row
            keys.insert(row.key);
            row.entryId = entry.id;
            row.sectionId = entry.sectionId;
            row.schemaSlug = entry.schemaSlug;
            row.title = entry.title;
            // Null for a section id that is not known; the row then gets a general icon.
            const VaultSection* section = sectionById(entry.sectionId);
            row.icon = section ? section->icon : QStringLiteral("description");
            row.kindLabel = made ? created : updated;
            auto label = inSection.find(entry.sectionId);
            if (label == inSection.end())
                label = inSection.insert(entry.sectionId,
                                         messages.format(QStringLiteral("historyInSection"),
                                                         {{QStringLiteral("section"), sectionFullLabel(messages, entry.sectionId)}}));
            row.detail = row.kindLabel + QStringLiteral(" · ") + *label;
            // 13:05 is 47,100,000,000 microseconds into the day, too many for a 32-bit int, so the
            // division to 47,100,000 milliseconds comes before the cast.
            row.time = timeOfDay(QTime::fromMSecsSinceStartOfDay(int(event.time.microsOfDay() / 1000)), m_locale,
                                 m_use24Hour);
            day.rows.append(std::move(row));
        }
        days.append(std::move(day));
    }
    // The days are set before the signal, so a handler of changed finds chips, flags and rows that
    // belong together.
    m_days->setDays(days);
    Q_EMIT changed();
}

} // namespace tav
