// The concierge store over a scope on the manual clock with a seeded id
// generator: the document it writes, the reading rules, the operations, the
// sealed storage, an unreadable document kept aside, failed writes, and the
// eligibility rule.
#include "features/concierge/concierge_scope.h"
#include "features/concierge/data/concierge_eligibility.h"
#include "features/concierge/data/concierge_surface_controller.h"
#include "pellory/later_sealer.h"
#include "platform/preference_store.h"
#include "support/logged_messages.h"
#include "support/read_only_folder.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

using namespace tav;
using tav::test::await;
using tav::test::LoggedMessages;
using tav::test::TestScope;

namespace {

// A scope whose preference file holds the given values, its generator seeded.
struct Store {
    // The values go into the scope before anything asks for the concierge feature, so the
    // controller meets them as what an earlier run left in the preferences. With no values the
    // store starts with no document at all.
    explicit Store(QHash<QString, PreferenceStore::Value> values = {}) : t(std::move(values))
    {
        // Seeded here, before a test can reach the controller, so the part of an application id
        // that comes from the generator repeats from run to run.
        t.scope->feature<SurfaceScope>().idSource().seed(42);
    }
    ConciergeSurfaceController& concierge() { return t.scope->feature<ConciergeScope>().surface(); }
    PreferenceStore& prefs() { return t.scope->preferences(); }
    // The document as stored, opened from its seal.
    QString opened(const QString& key = conciergeSurfaceKey)
    {
        // A missing key gives a marker text instead of an empty optional being read, so a
        // comparison with a document fails with a readable message.
        const std::optional<QString> stored = prefs().getString(key);
        if (!stored)
            return QStringLiteral("<none>");
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns one. It makes a value left in clear text fail the test, whatever
        // the opening below gives for it.
        EXPECT_TRUE(isSealedValue(*stored)) << key.toStdString();
        // The key goes into the opening together with the value, so a copy kept aside is opened
        // under its own key and not under that of the main document.
        return await(openSealedValue(t.sealer, key, *stored)).text;
    }
    QStringList asideKeys()
    {
        QStringList out;
        for (const QString& key : prefs().keys())
            if (key.startsWith(conciergeSurfaceKey + QStringLiteral(".unreadable.")))
                out.append(key);
        // Sorting makes first() and last() dependable: a key that ends in the bare time comes
        // before the same key with "-2" after it, whatever order the store lists them in.
        out.sort();
        return out;
    }
    // cancelBooking and approveApplicationDemo are called without awaiting anything, so a test
    // calls this before it looks at the preferences.
    void flush() { await(concierge().flush()); }

    // The references given out by concierge() and prefs() point into this scope and must not be
    // used after the Store is gone.
    TestScope t;
};

// The text goes in as given, with no sealing. The same helper therefore serves for clear
// documents, for broken text and for a value that already has the sealed form.
QHash<QString, PreferenceStore::Value> stored(const QString& text) { return {{conciergeSurfaceKey, text}}; }

// Status, notes and rating keep their defaults, which the golden document shows as "scheduled",
// null and null. The other values must stay equal to those in fullDocument, since both are
// compared field for field.
ConciergeBooking booking(const QString& id, const QString& name = QStringLiteral("Amira K."))
{
    ConciergeBooking b;
    b.id = id;
    b.conciergeSlug = QStringLiteral("amira-k");
    b.conciergeName = name;
    b.tierId = QStringLiteral("plus");
    b.scheduledAt = QStringLiteral("2026-04-01T09:00:00.000Z");
    b.durationMin = 120;
    b.format = QStringLiteral("phone");
    b.focusAreas = QStringLiteral("Estate inventory");
    b.specialRequests = QStringLiteral("Mornings only");
    b.language = QStringLiteral("fr");
    b.priceUsd = 349;
    b.createdAt = QStringLiteral("2026-03-01T08:00:00.000Z");
    return b;
}

// Must agree value for value with the application part of fullDocument. No field is left out on
// purpose: one left at its default could be lost by the writer or the reader without the
// comparison noticing.
ConciergeApplication fullApplication()
{
    ConciergeApplication a;
    a.id = QStringLiteral("app_1x_1700000000000");
    a.status = QStringLiteral("declined");
    a.submittedAt = QStringLiteral("2026-02-01T10:00:00.000Z");
    a.yearsExperience = 12;
    a.currentTitle = QStringLiteral("Notary");
    a.currentFirm = QStringLiteral("Etude Marceau");
    a.linkedinUrl = QStringLiteral("https://example.org/in/marceau");
    a.whyJoin = QStringLiteral("To help families prepare");
    a.specialties = {QStringLiteral("cross_border"), QStringLiteral("estate")};
    a.languages = {QStringLiteral("fr"), QStringLiteral("en")};
    a.certifications = {QStringLiteral("CEPP")};
    a.barAdmissions = QStringLiteral("Paris bar");
    a.notarialLicenses = QStringLiteral("Licence 75-001");
    a.willingToTravel = true;
    a.travelRegions = {QStringLiteral("europe")};
    a.hoursPerWeek = 10;
    a.timezone = QStringLiteral("Europe/Paris");
    a.tiers = {QStringLiteral("setup"), QStringLiteral("private")};
    a.comfortInPerson = true;
    a.references = {{QStringLiteral("Jeanne Roux"), QStringLiteral("Partner"), QStringLiteral("jeanne@example.org")},
                    {QStringLiteral("Paul Abel"), QStringLiteral("Client"), QStringLiteral("+33 1 23 45 67 89")}};
    a.agreeBackgroundCheck = true;
    a.agreeEthics = true;
    a.agreeRevenueShare = true;
    a.agreeMarketing = true;
    a.reviewerFeedback = QStringLiteral("More detail on references");
    a.canReapplyAt = QStringLiteral("2026-08-01T00:00:00.000Z");
    return a;
}

// None for the years stands for a form in which they were not filled in, which is a different
// thing from zero.
ConciergeSurfaceController::ApplicationDraft draftWithYears(std::optional<std::int64_t> years)
{
    ConciergeSurfaceController::ApplicationDraft d;
    d.currentTitle = QStringLiteral("Advisor");
    d.yearsExperience = years;
    // Taken from the blank application, so the saved references can be compared with the very same
    // two empty entries.
    d.references = blankConciergeApplication().references;
    return d;
}

// Compared character by character: no spaces, the state before the version, and an absent
// application written as null instead of being left out.
const char* const emptyDocument = R"({"state":{"bookings":[],"application":null},"version":1})";

// The adjacent pieces join into one line without breaks. Key order counts, and so do the nulls of
// the second booking, because the writer's output is compared with this as plain text.
const char* const fullDocument =
    R"({"state":{"bookings":[)"
    R"({"id":"b2","conciergeSlug":"amira-k","conciergeName":"Amira K.","tierId":"plus",)"
    R"("scheduledAt":"2026-04-01T09:00:00.000Z","durationMin":120,"format":"phone","focusAreas":"Estate inventory",)"
    R"("specialRequests":"Mornings only","language":"fr","priceUsd":349,"status":"scheduled","summaryNotes":"Went well",)"
    R"("customerRating":5,"createdAt":"2026-03-01T08:00:00.000Z"},)"
    R"({"id":"b1","conciergeSlug":"amira-k","conciergeName":"Amira K.","tierId":"plus",)"
    R"("scheduledAt":"2026-04-01T09:00:00.000Z","durationMin":120,"format":"phone","focusAreas":"Estate inventory",)"
    R"("specialRequests":"Mornings only","language":"fr","priceUsd":349,"status":"scheduled","summaryNotes":null,)"
    R"("customerRating":null,"createdAt":"2026-03-01T08:00:00.000Z"}],)"
    R"("application":{"id":"app_1x_1700000000000","status":"declined","submittedAt":"2026-02-01T10:00:00.000Z",)"
    R"("yearsExperience":12,"currentTitle":"Notary","currentFirm":"Etude Marceau",)"
    R"("linkedinUrl":"https://example.org/in/marceau","whyJoin":"To help families prepare",)"
    R"("specialties":["cross_border","estate"],"languages":["fr","en"],"certifications":["CEPP"],)"
    R"("barAdmissions":"Paris bar","notarialLicenses":"Licence 75-001","willingToTravel":true,)"
    R"("travelRegions":["europe"],"hoursPerWeek":10,"timezone":"Europe/Paris","tiers":["setup","private"],)"
    R"("comfortInPerson":true,"references":[{"name":"Jeanne Roux","relationship":"Partner",)"
    R"("contact":"jeanne@example.org"},{"name":"Paul Abel","relationship":"Client","contact":"+33 1 23 45 67 89"}],)"
    R"("agreeBackgroundCheck":true,"agreeEthics":true,"agreeRevenueShare":true,"agreeMarketing":true,)"
    R"("reviewerFeedback":"More detail on references","canReapplyAt":"2026-08-01T00:00:00.000Z"}},"version":1})";

// The order of the two bookings matters: b2 stands first here and in fullDocument, as the document
// keeps the order of the list.
ConciergeSurfaceState fullState()
{
    ConciergeBooking rated = booking(QStringLiteral("b2"));
    rated.summaryNotes = QStringLiteral("Went well");
    rated.customerRating = 5;
    return {{rated, booking(QStringLiteral("b1"))}, fullApplication()};
}

} // namespace

TEST(ConciergeDocument, GoldenDocuments)
{
    // The first change on an empty store writes the empty state.
    Store s;
    // Cancelling an id that no booking has leaves the state alone but still causes a write. The
    // tests below use it as the smallest change that makes the store save.
    s.concierge().cancelBooking(QStringLiteral("none"));
    s.flush();
    EXPECT_EQ(s.opened(), QString::fromLatin1(emptyDocument));

    // Every field set, two bookings, one with notes and a rating.
    EXPECT_EQ(conciergeDocument(fullState()), fullDocument);
    // Checked in the other direction too, as a field that is written correctly but skipped on
    // reading would pass the comparison above.
    EXPECT_EQ(readConciergeDocument(QString::fromUtf8(fullDocument)), fullState());

    // Stored sealed: the raw preference file holds none of the typed texts.
    Store full({{conciergeSurfaceKey, QString::fromUtf8(fullDocument)}});
    // An ASSERT, because the search for typed texts below would pass without proving anything if
    // the document had not been loaded.
    ASSERT_EQ(full.concierge().state(), fullState());
    // The change makes the store write the document again. It also leaves a trace, the "cancelled"
    // status, by which the new text can be told from the old one.
    full.concierge().cancelBooking(QStringLiteral("b1"));
    full.flush();
    QFile file(full.t.prefsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // The fragments come from names, free text and contact details in fullDocument. They are
    // looked for in the bytes of the file itself, not in what the preference store hands back.
    for (const char* typed : {"Amira", "Estate inventory", "Mornings only", "Went well", "Marceau", "families",
                              "Jeanne", "jeanne@example.org", "More detail", "Paris bar", "Licence 75"})
        EXPECT_FALSE(raw.contains(typed)) << typed;
    // Shows that the texts are missing from the file because they are sealed and not because they
    // were lost: the opened document still has b1, now cancelled.
    EXPECT_TRUE(full.opened().contains(QStringLiteral("\"id\":\"b1\",")));
    EXPECT_TRUE(full.opened().contains(QStringLiteral("\"status\":\"cancelled\"")));
}

TEST(ConciergeDocument, ClearDocumentOfAnEarlierBuildIsStoredSealed)
{
    Store s(stored(QString::fromUtf8(fullDocument)));
    EXPECT_EQ(s.concierge().state(), fullState());
    // No operation has been called. Starting on a clear document is enough to have it written
    // again, and the flush waits for that write.
    s.flush();
    // The text is unchanged by the rewrite, and opened() also fails if the stored value is still
    // clear.
    EXPECT_EQ(s.opened(), QString::fromUtf8(fullDocument));
    EXPECT_TRUE(s.asideKeys().isEmpty());
}

TEST(ConciergeDocument, ReadingTable)
{
    // Holds just an id, so the expected booking has the defaults in its other fields. A short
    // record is filled up and not refused.
    ConciergeBooking onlyId;
    onlyId.id = QStringLiteral("b");
    // 45.9 becomes 45 and -2.5 becomes -2. The negative value tells dropping the fraction from
    // rounding down, which would give -3.
    ConciergeBooking truncated;
    truncated.id = QStringLiteral("b");
    truncated.durationMin = 45;
    truncated.priceUsd = -2;
    // The application in this case has no id and is still read, unlike a booking, for which a text
    // id is required. The elements 7 and null turn into the texts "7" and "null".
    ConciergeApplication listed;
    listed.specialties = {QStringLiteral("cross_border"), QStringLiteral("7"), QStringLiteral("null")};
    const ConciergeSurfaceState empty;

    // An empty text means that the key is not stored at all. An empty read means that the
    // controller refuses the document and starts from the empty state.
    struct Case {
        const char* name;
        std::optional<QString> text;
        std::optional<ConciergeSurfaceState> read; // none: set aside
    };
    // Refusal takes in the whole document: one booking without a usable id also discards the
    // application beside it, and one flag of the wrong type is enough. Missing lists, a missing
    // version and a null state or application are accepted.
    const QList<Case> cases{
        {"nothing stored", std::nullopt, empty},
        {"not JSON", QStringLiteral("{\"state\":"), std::nullopt},
        {"an array", QStringLiteral("[1,2]"), std::nullopt},
        {"state is text", QStringLiteral(R"({"state":"x"})"), std::nullopt},
        {"state is null", QStringLiteral(R"({"state":null,"version":1})"), empty},
        {"application is null", QStringLiteral(R"({"state":{"bookings":[],"application":null}})"), empty},
        {"a booking without id",
         QStringLiteral(R"({"state":{"bookings":[{"conciergeName":"X"}],"application":{"id":"a"}}})"), std::nullopt},
        {"a booking with a number id", QStringLiteral(R"({"state":{"bookings":[{"id":7}]}})"), std::nullopt},
        {"a booking of only its id", QStringLiteral(R"({"state":{"bookings":[{"id":"b"}]}})"),
         ConciergeSurfaceState{{onlyId}, std::nullopt}},
        {"fractions drop toward zero",
         QStringLiteral(R"({"state":{"bookings":[{"id":"b","durationMin":45.9,"priceUsd":-2.5}]}})"),
         ConciergeSurfaceState{{truncated}, std::nullopt}},
        {"list elements take their text form",
         QStringLiteral(R"({"state":{"application":{"specialties":["cross_border",7,null]}}})"),
         ConciergeSurfaceState{{}, listed}},
        {"a flag that is text", QStringLiteral(R"({"state":{"application":{"willingToTravel":"yes"}}})"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a text the key stays absent, which is not the same start as a key that holds an
        // empty string.
        Store s(c.text ? stored(*c.text) : QHash<QString, PreferenceStore::Value>{});
        // A refused document shows as the empty state, so from the state alone it looks like a new
        // store. The reason checked next is what tells the two apart.
        EXPECT_EQ(s.concierge().state(), c.read.value_or(empty));
        EXPECT_EQ(s.concierge().unreadableReason().isEmpty(), c.read.has_value());
        if (c.read)
            continue;

        // Set aside: the first change copies the stored value aside, once,
        // with one line that quotes nothing of it.
        LoggedMessages log;
        // Messages are collected from just before this change, after the state has been read, so
        // the line counted below belongs to the change and its write.
        s.concierge().cancelBooking(QStringLiteral("x"));
        s.flush();
        const QStringList asides = s.asideKeys();
        ASSERT_EQ(asides.size(), 1);
        // The suffix is the manual clock's time in milliseconds, here its starting value because
        // the test has not moved it.
        EXPECT_EQ(asides.first(), conciergeSurfaceKey + QStringLiteral(".unreadable.1700000000000"));
        // The clear text is sealed under the key of the copy before it is kept. Reading c.text is
        // sound here, as the one case without a text has an expected state and has already left
        // the loop.
        EXPECT_EQ(s.opened(asides.first()), *c.text);
        // The main key now holds a normal empty document, so a later start would find something it
        // can read.
        EXPECT_EQ(s.opened(), QString::fromLatin1(emptyDocument));
        const QStringList lines = log.startingWith(QStringLiteral("[concierge]"));
        ASSERT_EQ(lines.size(), 1);
        // Fragments of the refused texts above. Each logged line is checked against the whole
        // list, although a fragment comes from just some of the cases.
        for (const char* content : {"yes", "conciergeName", "x\"", "[1,2]"})
            EXPECT_FALSE(lines.first().contains(QLatin1String(content))) << lines.first().toStdString();
    }
}

TEST(ConciergeDocument, SecondUnreadableStartKeepsTheFirstCopy)
{
    Store s(stored(QStringLiteral("not json")));
    s.concierge().cancelBooking(QStringLiteral("x"));
    s.flush();
    const QString firstKey = s.asideKeys().value(0);
    // The raw value is kept, not the opened text. Comparing it later also shows that the first
    // copy was not sealed again, which would give other characters for the same content.
    const QString firstCopy = *s.prefs().getString(firstKey);

    // The next start finds another unreadable document, in the same millisecond.
    await(s.prefs().setString(conciergeSurfaceKey, QStringLiteral("[\"still not\"]")));
    // A second controller over the same preferences, sealer, clock and generator plays the next
    // start. The clock has not moved, so the key for its copy would be the one already taken.
    ConciergeSurfaceController again(s.prefs(), s.t.sealer, *s.t.clock, s.t.scope->feature<SurfaceScope>().idSource());
    again.cancelBooking(QStringLiteral("x"));
    await(again.flush());
    const QStringList asides = s.asideKeys();
    ASSERT_EQ(asides.size(), 2);
    EXPECT_EQ(*s.prefs().getString(firstKey), firstCopy);
    // A taken key is not overwritten: the copy goes to the same name with "-2" added, here
    // ".unreadable.1700000000000-2".
    EXPECT_EQ(asides.last(), firstKey + QStringLiteral("-2"));
    EXPECT_EQ(s.opened(asides.last()), QStringLiteral("[\"still not\"]"));
}

TEST(ConciergeDocument, SealedValueThatDoesNotOpenIsKeptAsStored)
{
    // Has the outer form of a sealed value, but this scope's sealer does not open it.
    const QString foreign = QStringLiteral("sealed/1/device:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    Store s(stored(foreign));
    EXPECT_EQ(s.concierge().state(), ConciergeSurfaceState{});
    EXPECT_FALSE(s.concierge().unreadableReason().isEmpty());
    s.concierge().cancelBooking(QStringLiteral("x"));
    s.flush();
    ASSERT_EQ(s.asideKeys().size(), 1);
    // Copied exactly as it was stored, with no second seal around it. It is read straight from the
    // preferences because opened() would try to open it.
    EXPECT_EQ(*s.prefs().getString(s.asideKeys().first()), foreign);
}

TEST(ConciergeStore, OperationsTable)
{
    Store s;
    ConciergeSurfaceController& c = s.concierge();
    // Counts the notifications, so that an operation meant to do nothing can be shown to have
    // announced nothing either.
    QSignalSpy changed(&c, &ConciergeSurfaceController::changed);

    // The first save gives an id and a draft with two empty references.
    await(c.saveApplicationDraft(draftWithYears(12)));
    // Stops the test here if there is no application, since the lines below read through the
    // optional without checking it.
    ASSERT_TRUE(c.state().application);
    const QString id = c.state().application->id;
    // The id is "app_", a part from the seeded generator, and the clock's milliseconds. Just the
    // two ends are checked, so the test does not depend on the form of the middle.
    EXPECT_TRUE(id.startsWith(QStringLiteral("app_"))) << id.toStdString();
    EXPECT_TRUE(id.endsWith(QStringLiteral("_1700000000000"))) << id.toStdString();
    EXPECT_EQ(c.state().application->status, QStringLiteral("draft"));
    EXPECT_EQ(c.state().application->references, blankConciergeApplication().references);
    EXPECT_EQ(c.state().application->yearsExperience, 12);

    // A second save keeps the id; none for the years keeps 12.
    s.t.clock->advanceMs(1000);
    await(c.saveApplicationDraft(draftWithYears(std::nullopt)));
    // The clock has moved on by a second, so an id made anew would end in _1700000001000 and fail
    // here.
    EXPECT_EQ(c.state().application->id, id);
    EXPECT_EQ(c.state().application->yearsExperience, 12);

    // Submit: "submitted" at the clock's time; a save after keeps both; a
    // second submit moves the time.
    await(c.submitApplication());
    EXPECT_EQ(c.state().application->status, QStringLiteral("submitted"));
    // The clock started at 22:13:20 and has been moved by 1000 ms, which gives 22:13:21. The 60000
    // ms added further down give 22:14:21.
    EXPECT_EQ(c.state().application->submittedAt, QStringLiteral("2023-11-14T22:13:21.000Z"));
    await(c.saveApplicationDraft(draftWithYears(3)));
    EXPECT_EQ(c.state().application->status, QStringLiteral("submitted"));
    EXPECT_EQ(c.state().application->submittedAt, QStringLiteral("2023-11-14T22:13:21.000Z"));
    // A save after submitting is not refused: the new years are taken over while status and time
    // stay.
    EXPECT_EQ(c.state().application->yearsExperience, 3);
    s.t.clock->advanceMs(60'000);
    await(c.submitApplication());
    EXPECT_EQ(c.state().application->submittedAt, QStringLiteral("2023-11-14T22:14:21.000Z"));

    // The demonstration approval changes and writes nothing.
    s.flush();
    // Sealing the same text twice gives different values, so an unchanged raw value proves that
    // nothing was written, not even the same state again.
    const QString before = *s.prefs().getString(conciergeSurfaceKey);
    const qsizetype changes = changed.size();
    c.approveApplicationDemo();
    s.flush();
    EXPECT_EQ(changed.size(), changes);
    EXPECT_EQ(*s.prefs().getString(conciergeSurfaceKey), before);
    EXPECT_EQ(c.state().application->status, QStringLiteral("submitted"));

    // Bookings go in front; a cancel touches every booking of the id.
    await(c.addBooking(booking(QStringLiteral("b1"))));
    await(c.addBooking(booking(QStringLiteral("b2"))));
    await(c.addBooking(booking(QStringLiteral("b1"), QStringLiteral("Second"))));
    QStringList order;
    for (const ConciergeBooking& b : c.state().bookings)
        order.append(b.id);
    // Ids need not be unique: the second b1 is added in front and the first one stays at the end.
    EXPECT_EQ(order, (QStringList{QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b1")}));
    c.cancelBooking(QStringLiteral("b1"));
    QStringList statuses;
    for (const ConciergeBooking& b : c.state().bookings)
        statuses.append(b.status);
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("cancelled"), QStringLiteral("scheduled"),
                                     QStringLiteral("cancelled")}));

    // An unknown id changes nothing, and still writes.
    s.flush();
    const QString beforeUnknown = *s.prefs().getString(conciergeSurfaceKey);
    const ConciergeSurfaceState state = c.state();
    c.cancelBooking(QStringLiteral("nobody"));
    s.flush();
    EXPECT_EQ(c.state(), state);
    EXPECT_NE(*s.prefs().getString(conciergeSurfaceKey), beforeUnknown); // sealed anew
    // Though the stored characters differ, the opened document still reads as the same state.
    EXPECT_EQ(readConciergeDocument(s.opened()), state);

    // A new run reads what was written.
    TestScope again({{conciergeSurfaceKey, *s.t.reopen()->getString(conciergeSurfaceKey)}});
    // The sealed text, fetched through reopen() and not from the live preferences, opens in a
    // separate scope and gives the same state.
    EXPECT_EQ(again.scope->feature<ConciergeScope>().surface().state(), state);
}

TEST(ConciergeStore, ChangeWhileTheDocumentOpensIsRefused)
{
    // A sealer that answers a moment later, as the native core does.
    auto later = std::make_shared<test::LaterSealer>();
    // Sealed with the very sealer that the scope receives, and under the key it will be stored at,
    // so the document opens properly once the answer arrives.
    const QString sealed = await(sealValue(later, conciergeSurfaceKey, QString::fromUtf8(fullDocument)));
    TestScope t({{conciergeSurfaceKey, sealed}}, [&](AppScopeOptions& o) { o.deviceSealer = later; });
    ConciergeSurfaceController& c = t.scope->feature<ConciergeScope>().surface();
    // Guards the premise: if the document had already been opened, the change below would be
    // accepted and the test would show nothing.
    ASSERT_FALSE(c.isOpen());
    QSignalSpy failed(&c, &ConciergeSurfaceController::writeFailed);
    // The change is refused, not held back for later. Accepted now, it would build on the empty
    // state, and writing that would replace a document nobody has read yet.
    EXPECT_THROW(await(c.addBooking(booking(QStringLiteral("b9")))), PreferenceWriteException);
    EXPECT_EQ(failed.size(), 1);
    // With no write waiting, the flush still lasts until the stored document has been opened.
    await(c.flush());
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.state(), fullState());
    // A document that is already sealed is not written again on opening, unlike a clear one, and
    // the refused booking left no trace in it.
    EXPECT_EQ(t.scope->preferences().getString(conciergeSurfaceKey), sealed);
}

TEST(ConciergeStore, SubmitWithoutAnApplicationDoesNothing)
{
    Store s;
    QSignalSpy changed(&s.concierge(), &ConciergeSurfaceController::changed);
    await(s.concierge().submitApplication());
    s.flush();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(s.concierge().state().application);
    // No document is created, in contrast to cancelling an unknown id, which writes the empty
    // state.
    EXPECT_FALSE(s.prefs().contains(conciergeSurfaceKey));
}

TEST(ConciergeStore, FailedWriteKeepsTheStateAndSaysSoOnce)
{
    Store s;
    ConciergeSurfaceController& c = s.concierge();
    // Puts a written document in place while the folder still accepts it, and the spy is created
    // after it.
    c.cancelBooking(QStringLiteral("none"));
    s.flush();
    QSignalSpy failed(&c, &ConciergeSurfaceController::writeFailed);
    {
        // Lives in its own block, so that the folder is writable again when the block ends and the
        // last part of the test can write.
        test::ReadOnlyFolder guard(s.t.dir.path());
        // Some users, such as root, may write in spite of the folder's permissions. The failure
        // could not be brought about then, so the test is skipped instead of failing.
        if (!guard.readOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        LoggedMessages log;
        EXPECT_THROW(await(c.addBooking(booking(QStringLiteral("b1")))), PreferenceWriteException);
        // The booking stays in memory although it did not reach the disk: a failed write is
        // reported but does not undo the change.
        EXPECT_EQ(c.state().bookings.size(), 1);
        EXPECT_EQ(failed.size(), 1);
        EXPECT_EQ(log.startingWith(QStringLiteral("[concierge]")).size(), 1);
    }
    // Writable again: the next change writes the whole state.
    await(c.saveApplicationDraft(draftWithYears(5)));
    s.flush();
    EXPECT_EQ(failed.size(), 1);
    // Reads through reopen(), so the comparison does not rest on what the live objects remember.
    const ConciergeSurfaceState reread = readConciergeDocument(
        await(openSealedValue(s.t.sealer, conciergeSurfaceKey, *s.t.reopen()->getString(conciergeSurfaceKey))).text);
    EXPECT_EQ(reread, c.state());
    // The booking from the failed write was stored together with the later draft.
    EXPECT_EQ(reread.bookings.size(), 1);
}

TEST(ConciergeEligibility, Table)
{
    const std::int64_t now = 1'800'000'000'000;
    const std::int64_t day = 86'400'000;
    // demoIsoTime takes microseconds, hence the factor of 1000.
    auto iso = [](std::int64_t ms) { return demoIsoTime(ms * 1000); };
    struct Case {
        const char* name;
        int sections;
        std::optional<QString> earliest;
        // In order: the age is met, the completion is met, the percentage, eligible by both
        // together, and the age in whole days.
        ConciergeEligibility expected;
    };
    // A section counts 12.5 percent, with halves rounded up: three give 37.5 and so 38, nine give
    // 112.5 and so 113, with no cap at 100. Days count when they are complete, so 29 days 23 hours
    // is 29 and misses the limit of 30. A future or unreadable time gives 0 days.
    const QList<Case> cases{
        {"no records", 0, std::nullopt, {false, false, 0, false, 0}},
        {"four sections, exactly 30 days", 4, iso(now - 30 * day), {true, true, 50, true, 30}},
        {"29 days 23 hours", 4, iso(now - 30 * day + 3'600'000), {false, true, 50, false, 29}},
        {"three sections", 3, iso(now - 40 * day), {true, false, 38, false, 40}},
        {"nine sections", 9, iso(now - 40 * day), {true, true, 113, true, 40}},
        {"in the future", 4, iso(now + day), {false, true, 50, false, 0}},
        {"does not read", 4, QStringLiteral("soon"), {false, true, 50, false, 0}},
        {"one section rounds 12.5 up", 1, std::nullopt, {false, false, 13, false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evaluateConciergeEligibility(c.sections, c.earliest, now), c.expected);
    }
}

TEST(ConciergeEligibility, InputsFromVaultRecords)
{
    auto entry = [](const char* section, const char* created) {
        DemoVaultEntry e;
        e.sectionId = QString::fromLatin1(section);
        e.createdAt = QString::fromLatin1(created);
        return DemoRecord<DemoVaultEntry>(e);
    };
    // No records means no earliest time at all, which is kept apart from a record whose time is
    // empty.
    EXPECT_EQ(conciergeEligibilityInputs({}), (ConciergeEligibilityInputs{0, std::nullopt}));
    const DemoList<DemoVaultEntry> entries{entry("legal", "2026-02-01T00:00:00.000Z"),
                                           entry("legal", "2026-01-01T00:00:00.000Z"),
                                           entry("", "2026-03-01T00:00:00.000Z"),
                                           entry("health", "2025-12-31T00:00:00.000Z")};
    // Three different sections: the two legal records count once, and the empty section id counts
    // as a section of its own. The earliest time belongs to the last record, so position in the
    // list does not decide.
    EXPECT_EQ(conciergeEligibilityInputs(entries),
              (ConciergeEligibilityInputs{3, QStringLiteral("2025-12-31T00:00:00.000Z")}));
    DemoList<DemoVaultEntry> withEmpty = entries;
    withEmpty.append(entry("health", ""));
    // An empty creation time wins over every real date, as it does when times are compared as
    // text. The vault's age then comes out as 0 days.
    EXPECT_EQ(conciergeEligibilityInputs(withEmpty).earliestCreatedAt, QString());
}
