// The vault history without a window: the events an entry gives, the
// timeline's load (eight sequential section reads, one load per change, never
// two at once, nothing read while locked), the day groups and their labels in
// four languages under a fixed time zone, the chips and the filter, and the
// rows a write changes, over a vault in memory on the manual clock.
#include "core/live_query.h"
#include "features/history/activity_history_model.h"
#include "features/history/history_scope.h"
#include "l10n/app_localizations.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/fixed_time_zone.h"
#include "support/memory_vault_repository.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QDateTime>
#include <QSignalSpy>

using namespace tav;
using tav::test::await;
using tav::test::FixedTimeZone;
using tav::test::TestScope;

namespace {

LocalDateTime at(int y, int mo, int d, int h = 12, int mi = 0, int s = 0, int ms = 0, int us = 0)
{
    return LocalDateTime::of(y, mo, d, h, mi, s, ms, us);
}

// Without an update time the entry counts as never changed, because updatedAt then equals
// createdAt; without a title it takes its id, so rows can be told apart. Titles are read as UTF-8,
// ids and sections as Latin-1.
VaultEntry entry(const char* id, const char* section, LocalDateTime created, LocalDateTime updated = {},
                 const char* title = nullptr)
{
    VaultEntry e;
    e.id = QString::fromLatin1(id);
    e.sectionId = QString::fromLatin1(section);
    e.schemaSlug = QStringLiteral("edit-memory-entry");
    e.title = title ? QString::fromUtf8(title) : e.id;
    e.createdAt = created;
    e.updatedAt = updated.isValid() ? updated : created;
    return e;
}

// A vault in memory that counts its section reads, notes how many run at
// once, and holds each read until the gate opens while `holding` is set.
class CountingVault final : public VaultRepository {
public:
    // Writes go to the inner repository, and its change events are sent on through this object's
    // own stream, the one subscribers see. That stream is the connection's context, so the link
    // ends with it even if the inner repository lives longer.
    CountingVault(QList<VaultEntry> entries, std::shared_ptr<Clock> clock)
        : inner(std::make_shared<MemoryVaultRepository>(std::move(entries), std::move(clock)))
    {
        QObject::connect(&inner->changes(), &ChangeStream::event, &m_changes, [this] { m_changes.send(); });
    }

    // The id is taken by value, so the coroutine's frame owns it while the read is suspended. The
    // read is recorded before anything is awaited, which makes reads a list of reads begun, not
    // finished.
    QCoro::Task<SectionListing> entriesForSection(QString sectionId) override
    {
        reads.append(sectionId);
        ++running;
        mostAtOnce = std::max(mostAtOnce, running);
        // The flag is looked at once, on entry. Clearing it lets later reads through but does not
        // wake one that is already waiting; that takes an event on the gate.
        if (holding)
            co_await qCoro(&gate, &ChangeStream::event);
        QCoro::Task<SectionListing> read = inner->entriesForSection(sectionId);
        SectionListing listing = co_await std::move(read);
        --running;
        co_return listing;
    }
    // The other calls go straight through, neither counted nor held, so reads holds section
    // listings alone.
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override { return inner->entryById(id); }
    QCoro::Task<VaultEntry> create(NewVaultEntry made) override { return inner->create(std::move(made)); }
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> attachments, EntryData data, QString title) override
    {
        return inner->update(std::move(id), std::move(attachments), std::move(data), std::move(title));
    }
    QCoro::Task<void> remove(QString id) override { return inner->remove(std::move(id)); }
    QCoro::Task<QHash<QString, int>> sectionCounts() override { return inner->sectionCounts(); }
    QCoro::Task<QList<VaultEntry>> recentActivity() override { return inner->recentActivity(); }

    // A change event without a write.
    void sendChange() { m_changes.send(); }

    std::shared_ptr<MemoryVaultRepository> inner;
    QStringList reads;
    int running = 0;
    // The highest value running has reached; it does not fall back, so an overlap stays visible
    // after it is over.
    int mostAtOnce = 0;
    bool holding = false;
    ChangeStream gate;
};

// A scope whose unlocked sessions read a counting vault of the given entries.
struct HistoryWorld {
    // The vault is built on the scope's clock, so writes are stamped with the time the tests set.
    // Each unlock gets the same vault, so its counts run on across sessions. Both lambdas hold
    // this, so a world must not be moved or copied.
    explicit HistoryWorld(QList<VaultEntry> entries = {})
    {
        vault = std::make_shared<CountingVault>(std::move(entries), t.clock);
        seam.make = [this](const VaultSessionUnlocked&) { return vault; };
        t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return seam; });
    }
    void unlock()
    {
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                         std::make_shared<OwnerKeyMaterial>());
    }
    HistoryScope& history() { return t.scope->feature<HistoryScope>(); }
    // A page model over the scope, in a language, its times in 12 hours.
    std::unique_ptr<ActivityHistoryModel> page(const char* locale = "en")
    {
        auto model = std::make_unique<ActivityHistoryModel>();
        // Language and hour format are set before attach(), so the first rows are already built
        // with them. The model works from the scope's history and clock, so the tests declare it
        // after the world, which lets it be destroyed first.
        model->setUse24Hour(false);
        model->setLocale(QString::fromLatin1(locale));
        model->attach(history(), *t.clock);
        return model;
    }
    bool waitForBody(ActivityHistoryModel& model, const char* body)
    {
        return test::waitUntil([&] { return model.body() == QLatin1String(body); });
    }

    TestScope t;
    std::shared_ptr<CountingVault> vault;
    VaultRepositorySeam seam;
};

QStringList headings(const ActivityHistoryModel& model)
{
    QStringList out;
    for (int i = 0; i < model.days()->rowCount(); ++i)
        out.append(model.days()->label(i));
    return out;
}

// "title kind-label time" per row of every day, top to bottom.
QStringList rowsOf(const ActivityHistoryModel& model)
{
    QStringList out;
    for (int d = 0; d < model.days()->rowCount(); ++d)
        for (const ActivityRow& row : model.days()->rows(d)->rows())
            out.append(row.title + u' ' + row.kindLabel + u' ' + row.time);
    return out;
}

// Brackets mark the selected chip, which lets one string list check labels, order and selection
// together.
QStringList chipsOf(const ActivityHistoryModel& model)
{
    QStringList out;
    for (const ActivityChip& chip : model.chips()->rows<ActivityChip>())
        out.append(chip.selected ? u'[' + chip.label + u']' : chip.label);
    return out;
}

// Expected ids of one full load, in reading order; several loads in a row give the list repeated.
const QStringList kCatalogueOrder{
    QStringLiteral("personal-identification"),   QStringLiteral("family-beneficiaries"),
    QStringLiteral("assets-digital-access"),     QStringLiteral("home-possessions"),
    QStringLiteral("legal-financial-documents"), QStringLiteral("memories-personal-notes"),
    QStringLiteral("security-delivery"),         QStringLiteral("to-be-destroyed")};

} // namespace

TEST(ActivityEvents, AnEntryGivesItsCreatedEventAndAnUpdatedOneOnlyWhenChangedLater)
{
    // The 500 microseconds leave room for cases one microsecond to either side, which tell a
    // strict later-than from a comparison in milliseconds.
    const LocalDateTime made = at(2026, 3, 1, 9, 0, 0, 0, 500);
    struct Case {
        const char* what;
        LocalDateTime updated;
        QList<ActivityEventKind> kinds;
    } cases[] = {
        {"never changed", made, {ActivityEventKind::created}},
        {"changed once", at(2026, 3, 2), {ActivityEventKind::updated, ActivityEventKind::created}},
        {"changed three times: only the last time is left", at(2026, 3, 5, 8), {ActivityEventKind::updated, ActivityEventKind::created}},
        {"one microsecond later", at(2026, 3, 1, 9, 0, 0, 0, 501), {ActivityEventKind::updated, ActivityEventKind::created}},
        {"one microsecond earlier", at(2026, 3, 1, 9, 0, 0, 0, 499), {ActivityEventKind::created}},
    };
    for (const Case& c : cases) {
        const QList<ActivityEvent> events = deriveActivityEvents({entry("e1", "home-possessions", made, c.updated)});
        QList<ActivityEventKind> kinds;
        for (const ActivityEvent& e : events)
            kinds.append(e.kind);
        EXPECT_EQ(kinds, c.kinds) << c.what;
        for (const ActivityEvent& e : events) {
            EXPECT_EQ(e.time, e.kind == ActivityEventKind::created ? made : c.updated) << c.what;
            EXPECT_EQ(e.entry->id, QStringLiteral("e1"));
        }
        // Compares addresses, not contents: the two events of a changed entry have to point at one
        // object.
        if (events.size() == 2)
            EXPECT_EQ(events[0].entry.get(), events[1].entry.get()) << "both events share the entry";
    }
    EXPECT_EQ(activityEventKindText(ActivityEventKind::updated), QStringLiteral("ActivityEventKind.updated"));
}

TEST(ActivityEvents, EveryEventNewestFirstWithoutALimit)
{
    QList<VaultEntry> entries;
    // The remainders scatter the days, so the input is far from sorted. Creation days end on 7
    // April 2025, 96 days after 1 January, and changes start on 1 June, so each of the 300 entries
    // counts as changed and gives two events, 600 in all.
    for (int i = 0; i < 300; ++i)
        entries.append(entry(QByteArray::number(i).constData(), "home-possessions",
                             LocalDateTime(QDate(2025, 1, 1).addDays(i % 97), i),
                             LocalDateTime(QDate(2025, 6, 1).addDays(i % 13), i)));
    const QList<ActivityEvent> events = deriveActivityEvents(entries);
    ASSERT_EQ(events.size(), 600);
    for (qsizetype i = 1; i < events.size(); ++i)
        EXPECT_GE(events[i - 1].time, events[i].time) << i;
}

TEST(ActivityTimelineLoad, ReadsTheEightSectionsOneAfterAnotherAndEachChangeHeldDuringALoadLoadsOnceMore)
{
    HistoryWorld w({entry("a", "memories-personal-notes", at(2026, 3, 1))});
    w.unlock();
    // Set before the timeline is asked for, since asking starts the first load and its first read
    // has to stop at the gate.
    w.vault->holding = true;
    ActivityTimeline& timeline = w.history().timeline();
    ASSERT_TRUE(test::waitUntil([&] { return w.vault->reads.size() == 1; }));
    // Three changes while the first load waits on its first section.
    w.vault->sendChange();
    w.vault->sendChange();
    w.vault->sendChange();
    // The flag goes down before the gate opens, or the read for the second section could stop at
    // the gate again with nothing left to open it.
    w.vault->holding = false;
    w.vault->gate.send();
    // Four loads of eight sections make 32. Reads are counted as they begin, so running has to be
    // 0 as well before the last one is done.
    ASSERT_TRUE(test::waitUntil([&] { return w.vault->reads.size() == 32 && w.vault->running == 0; }));
    // Gives a superfluous fifth load the chance to start before the reads are counted again.
    test::drainEvents();
    EXPECT_EQ(w.vault->reads.size(), 32) << "the first load and three more, no more";
    EXPECT_EQ(w.vault->mostAtOnce, 1) << "never two reads at once";
    for (int load = 0; load < 4; ++load)
        EXPECT_EQ(w.vault->reads.mid(load * 8, 8), kCatalogueOrder) << load;
    ASSERT_TRUE(timeline.value().hasValue());
    EXPECT_EQ(timeline.value().value().size(), 1);
}

TEST(ActivityTimelineLoad, TheLockedVaultIsNeverReadAndTheSignInCardShows)
{
    HistoryWorld w({entry("a", "memories-personal-notes", at(2026, 3, 1))});
    auto page = w.page();
    EXPECT_EQ(page->body(), QStringLiteral("locked"));
    // Asks for the timeline directly, so it is sure to exist while the vault is locked and its
    // silence means something.
    w.history().timeline();
    test::drainEvents();
    EXPECT_TRUE(w.vault->reads.isEmpty());
    // Unlocking starts it over with the new repository; locking again reads nothing more.
    w.unlock();
    // The page made before the unlock is still in use: it has to follow the session without being
    // attached again.
    ASSERT_TRUE(w.waitForBody(*page, "timeline"));
    EXPECT_EQ(w.vault->reads.size(), 8);
    w.t.scope->feature<SessionScope>().session().lock();
    // Read without a wait: the page has to cover its rows as soon as the session locks.
    EXPECT_EQ(page->body(), QStringLiteral("locked"));
    test::drainEvents();
    EXPECT_EQ(w.vault->reads.size(), 8);
}

TEST(ActivityTimelineLoad, AFailedLoadRetriesOnTheClockThenShowsTheErrorAndTheNextChangeLoadsAgain)
{
    HistoryWorld w({entry("a", "memories-personal-notes", at(2026, 3, 1))});
    w.unlock();
    // This section is read first, so a failing load stops after one read and the number of reads
    // equals the number of loads.
    w.vault->inner->failListings({QStringLiteral("personal-identification")});
    auto page = w.page();
    ASSERT_TRUE(test::waitUntil([&] { return w.vault->reads.size() == 1; }));
    EXPECT_EQ(page->body(), QStringLiteral("loading"));
    for (int retry = 1; retry <= RetryRule::maxRetries; ++retry) {
        EXPECT_EQ(page->body(), QStringLiteral("loading")) << retry;
        // Moves the clock by exactly this retry's wait; the first retry, for example, brings the
        // count of reads to 2.
        w.t.clock->advanceMs(RetryRule::waitBefore(retry).count());
        ASSERT_TRUE(test::waitUntil([&] { return w.vault->reads.size() == 1 + retry; })) << retry;
    }
    ASSERT_TRUE(w.waitForBody(*page, "error"));
    w.t.clock->advanceMs(60'000);
    test::drainEvents();
    EXPECT_EQ(w.vault->reads.size(), 1 + RetryRule::maxRetries) << "no loop after the last retry";
    w.vault->inner->failListings({});
    w.vault->sendChange();
    ASSERT_TRUE(w.waitForBody(*page, "timeline"));
    EXPECT_EQ(rowsOf(*page).size(), 1);
}

TEST(ActivityTimelineLoad, APageOpenedAfterAFailureLoadsAgain)
{
    HistoryWorld w;
    w.unlock();
    // Fourth in the reading order, so a failing load makes four reads. The loop therefore counts
    // this section's reads alone, one per load.
    w.vault->inner->failListings({QStringLiteral("home-possessions")});
    auto first = w.page();
    for (int retry = 1; retry <= RetryRule::maxRetries; ++retry) {
        ASSERT_TRUE(test::waitUntil([&] { return w.vault->reads.count(QStringLiteral("home-possessions")) >= retry; })) << retry;
        w.t.clock->advanceMs(RetryRule::waitBefore(retry).count());
    }
    ASSERT_TRUE(w.waitForBody(*first, "error"));
    first.reset();
    w.vault->inner->failListings({});
    // No change is sent here: opening the page has to be enough to start a load. The vault is
    // empty, and that still counts as a timeline, not an error.
    auto again = w.page();
    EXPECT_TRUE(w.waitForBody(*again, "timeline"));
}

TEST(ActivityDays, CalendarDaysOfLocalTimesAndTheirLabelsInFourLanguages)
{
    // Declared first, so the zone is set before any local time is turned into an instant and stays
    // until the other objects here are gone.
    FixedTimeZone paris("Europe/Paris");
    // The night of the change to summer time: 30 March 2026, 00:30.
    const LocalDateTime now = at(2026, 3, 30, 0, 30);
    const QDate today = now.date();
    struct Case {
        const char* locale;
        QDate day;
        const char* label;
    } cases[] = {
        {"en", QDate(2026, 3, 30), "Today"},
        {"en", QDate(2026, 3, 29), "Yesterday"},
        {"en", QDate(2026, 3, 28), "Sat, Mar 28"},
        {"fr", QDate(2026, 3, 30), "Aujourd'hui"},
        {"fr", QDate(2026, 3, 29), "Hier"},
        {"fr", QDate(2026, 3, 28), "sam. 28 mars"},
        {"es", QDate(2026, 3, 29), "Ayer"},
        {"es", QDate(2026, 3, 28), "sáb, 28 mar"},
        {"ar", QDate(2026, 3, 29), "أمس"},
        {"ar", QDate(2026, 3, 28), "السبت، ٢٨ مارس"},
    };
    for (const Case& c : cases) {
        const QString locale = QString::fromLatin1(c.locale);
        EXPECT_EQ(activityDayLabel(lookupAppLocalizations(locale), locale, c.day, today), QString::fromUtf8(c.label))
            << c.locale << " " << c.day.toString(Qt::ISODate).toStdString();
    }

    // On the page, with "now" on the scope's clock: the entry of 00:10 on the
    // day of the change is yesterday's, 23:59 and 00:01 are two days.
    HistoryWorld w({entry("late", "home-possessions", at(2026, 3, 28, 23, 59), {}, "Late"),
                    entry("early", "home-possessions", at(2026, 3, 29, 0, 1), {}, "Early"),
                    entry("night", "memories-personal-notes", at(2026, 3, 29, 0, 10), {}, "Night"),
                    entry("now", "memories-personal-notes", at(2026, 3, 30, 0, 20), {}, "Now")});
    // On 29 March the clocks skip an hour, so days counted by elapsed time would go wrong: 23:59
    // on the 28th is only 23 hours 31 minutes before now, yet two calendar days back. The clock is
    // set before the page is built, as the headings depend on it.
    w.t.clock->setMs(QDateTime(QDate(2026, 3, 30), QTime(0, 30)).toMSecsSinceEpoch());
    w.unlock();
    auto page = w.page();
    ASSERT_TRUE(w.waitForBody(*page, "timeline"));
    EXPECT_EQ(headings(*page), (QStringList{QStringLiteral("TODAY"), QStringLiteral("YESTERDAY"), QStringLiteral("SAT, MAR 28")}));
    EXPECT_EQ(rowsOf(*page), (QStringList{QStringLiteral("Now Created 12:20 AM"), QStringLiteral("Night Created 12:10 AM"),
                                          QStringLiteral("Early Created 12:01 AM"), QStringLiteral("Late Created 11:59 PM")}));
    page->setLocale(QStringLiteral("fr"));
    EXPECT_EQ(headings(*page), (QStringList{QStringLiteral("AUJOURD'HUI"), QStringLiteral("HIER"), QStringLiteral("SAM. 28 MARS")}));
    // The 24-hour switch is still off: French writes its times in 24 hours by itself, so 12:20 AM
    // becomes 00:20.
    EXPECT_EQ(rowsOf(*page).first(), QStringLiteral("Now Créée 00:20"));
    page->setLocale(QStringLiteral("en"));
    page->setUse24Hour(true);
    EXPECT_EQ(rowsOf(*page).last(), QStringLiteral("Late Created 23:59"));
}

TEST(ActivityRowsOnPage, ARowReadsItsKindAndSectionAndAWriteChangesOnlyItsRows)
{
    FixedTimeZone paris("Europe/Paris");
    HistoryWorld w({entry("m", "memories-personal-notes", at(2026, 3, 30, 9, 5), {}, "Letter <b>to</b> Sam")});
    w.t.clock->setMs(QDateTime(QDate(2026, 3, 30), QTime(21, 5)).toMSecsSinceEpoch());
    w.unlock();
    auto page = w.page();
    ASSERT_TRUE(w.waitForBody(*page, "timeline"));
    ASSERT_EQ(page->days()->rowCount(), 1);
    ActivityRows* today = page->days()->rows(0);
    ASSERT_EQ(today->rowCount(), 1);
    const ActivityRow row = today->rows().first();
    EXPECT_EQ(row.title, QStringLiteral("Letter <b>to</b> Sam"));
    EXPECT_EQ(row.detail, QStringLiteral("Created · in Memories and Personal Notes"));
    EXPECT_EQ(row.icon, sectionById(QStringLiteral("memories-personal-notes"))->icon);
    EXPECT_EQ(row.time, QStringLiteral("9:05 AM"));

    // An edit adds one row to today's rows and leaves the other alone.
    QSignalSpy resets(today, &QAbstractItemModel::modelReset);
    // Attached before the write, so the spies catch each signal it causes. A reset would make a
    // view rebuild the rows that did not change.
    QSignalSpy inserted(today, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(today, &QAbstractItemModel::dataChanged);
    // The clock stands at 21:05 and the entry was made at 9:05, so the update is later even though
    // the title is the same, and a second event appears above the first.
    await(w.vault->update(QStringLiteral("m"), {}, {}, QStringLiteral("Letter <b>to</b> Sam")));
    ASSERT_TRUE(test::waitUntil([&] { return today->rowCount() == 2; }));
    EXPECT_EQ(page->days()->rows(0), today) << "the day keeps its rows";
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(rowsOf(*page), (QStringList{QStringLiteral("Letter <b>to</b> Sam Updated 9:05 PM"),
                                          QStringLiteral("Letter <b>to</b> Sam Created 9:05 AM")}));

    // A deletion takes both of the entry's events.
    await(w.vault->remove(QStringLiteral("m")));
    // The day goes with its last row, so today is not used from here on.
    ASSERT_TRUE(test::waitUntil([&] { return page->days()->rowCount() == 0; }));
    EXPECT_TRUE(page->empty());
    EXPECT_FALSE(page->hasEvents());
}

TEST(ActivityChips, OnlySectionsWithEventsInCatalogueOrderAndAFilterWhoseSectionEmptiesShowsTheEmptyCard)
{
    HistoryWorld w({entry("n", "memories-personal-notes", at(2026, 3, 1), {}, "Note")});
    w.unlock();
    auto page = w.page();
    ASSERT_TRUE(w.waitForBody(*page, "timeline"));
    EXPECT_EQ(chipsOf(*page), (QStringList{QStringLiteral("[All sections]"), QStringLiteral("Memories and Personal Notes")}));

    await(w.vault->create(NewVaultEntry{QStringLiteral("edit-home-item"), QStringLiteral("home-possessions"),
                                        QStringLiteral("Piano"), {}, {}}));
    ASSERT_TRUE(test::waitUntil([&] { return page->chips()->rowCount() == 3; }));
    // Home and Possessions comes first although its entry was added later: the catalogue decides,
    // not time.
    EXPECT_EQ(chipsOf(*page), (QStringList{QStringLiteral("[All sections]"), QStringLiteral("Home and Possessions"),
                                           QStringLiteral("Memories and Personal Notes")}));

    page->chooseSection(QStringLiteral("memories-personal-notes"));
    EXPECT_EQ(chipsOf(*page), (QStringList{QStringLiteral("All sections"), QStringLiteral("Home and Possessions"),
                                           QStringLiteral("[Memories and Personal Notes]")}));
    EXPECT_EQ(rowsOf(*page).size(), 1);
    // Choosing the selected chip again changes nothing.
    QSignalSpy changes(page.get(), &ActivityHistoryModel::changed);
    page->chooseSection(QStringLiteral("memories-personal-notes"));
    EXPECT_EQ(changes.size(), 0);

    await(w.vault->remove(QStringLiteral("n")));
    ASSERT_TRUE(test::waitUntil([&] { return page->chips()->rowCount() == 2; }));
    EXPECT_EQ(chipsOf(*page), (QStringList{QStringLiteral("All sections"), QStringLiteral("Home and Possessions")}))
        << "the section's chip goes and none is selected";
    // The choice outlives its section: the filter is not dropped, so the page is empty although
    // the Piano's event still exists outside it.
    EXPECT_TRUE(page->empty());
    EXPECT_TRUE(page->hasEvents());
    // An empty section id stands for All sections and brings the Piano's row back.
    page->chooseSection(QString());
    EXPECT_FALSE(page->empty());
    EXPECT_EQ(rowsOf(*page).size(), 1);
}
