// The walkthrough's store on the manual clock over a temporary preference
// file: operation sequences and what they publish and store, stored texts and
// what they load as, a failed write, a document of a later form, the golden
// documents, the authorisation bus, and both reached from QML.
#include "app/startup.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/data/preview_authorize_bus.h"
#include "features/death_sequence/death_sequence_scope.h"
#include "platform/preference_store.h"
#include "support/golden_file.h"
#include "support/logged_messages.h"
#include "support/read_only_folder.h"
#include "support/stored_preference.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "surface/demo_surface_controller.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>

#include <functional>
#include <memory>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

// Milliseconds on the manual clock. Every expected time is a sum from this base, such as start +
// 5000 after a five second advance, so no test depends on the real time.
constexpr std::int64_t start = 1'767'225'600'000;

// A scope on the manual clock at `start`, its walkthrough seeded, recording
// every record published and every write started.
struct Walkthrough {
    // The initial preferences go into the scope before anything reads them, and the clock and the
    // seed are set before this constructor first asks for the controller. The listeners are
    // connected last, so whatever loading does before that is not recorded. Both lambdas capture
    // this, so a Walkthrough must stay where it was built.
    explicit Walkthrough(QHash<QString, PreferenceStore::Value> initial = {}) : t(std::move(initial))
    {
        t.clock->setMs(start);
        // A fixed seed makes the generated parts of ids and hashes repeat from run to run, which
        // the byte for byte golden comparison depends on.
        scope().idSource().seed(7);
        QObject::connect(&controller(), &DemoDeathController::published,
                         [this](const DemoDeathState& state) { seen.append(state); });
        // Writes are counted through the store's change signal, filtered by key, so changes to
        // other preferences leave the count alone. A count says that a write was started, not that
        // it reached the file.
        QObject::connect(&prefs(), &PreferenceStore::changed, [this](const QString& key) {
            if (key == demoDeathStateKey)
                ++writes;
        });
    }
    DeathSequenceScope& scope() { return t.scope->feature<DeathSequenceScope>(); }
    DemoDeathController& controller() { return scope().demoDeath(); }
    PreferenceStore& prefs() { return t.scope->preferences(); }
    // Reads the store's current value, which can be ahead of the file. It is nullopt while the key
    // has no text.
    std::optional<QString> stored() { return prefs().getString(demoDeathStateKey); }
    // The text the file holds once the writes queued so far have landed.
    QString storedInFile()
    {
        // The flush has to finish before the file is read, otherwise the text could still be that
        // of an earlier write. Some callers use this method only for the wait.
        await(prefs().flush());
        return test::storedPreferenceText(t.prefsPath(), demoDeathStateKey);
    }
    // Drops only what was recorded. The controller's record, the clock and the stored text stay,
    // so a row can prepare a state and then count from zero.
    void forget()
    {
        seen.clear();
        writes = 0;
    }

    TestScope t;
    // Holds a full copy of each published record, so an earlier entry still shows the state
    // between two steps of one operation after the controller has moved on.
    QList<DemoDeathState> seen;
    int writes = 0;
};

// Turns the serialised form into a QString so that it can be compared directly with the stored
// text.
QString document(const DemoDeathState& state) { return QString::fromStdString(demoDeathDocument(state)); }

// Keeps the order of the log, so comparing the result with a list checks sequence and repeats as
// well as presence.
QStringList keysOf(const QList<DemoAuditEvent>& log)
{
    QStringList keys;
    for (const DemoAuditEvent& event : log)
        keys.append(event.eventKey);
    return keys;
}

// Every other field keeps its default, so comparing a whole record with this one also proves that
// nothing but the stage changed.
DemoDeathState withStage(int stage)
{
    DemoDeathState state;
    state.stage = stage;
    return state;
}

// The pattern is anchored at both ends: the prefix, one ellipsis character, then exactly eight
// lowercase hex digits, as in 0xC0FF…0a1b2c3d. Uppercase digits or a shorter number fail.
const QRegularExpression certificateHash(QStringLiteral("^0xC0FF\u2026[0-9a-f]{8}$"));
const QRegularExpression destroyedHash(QStringLiteral("^0xDEAD\u2026[0-9a-f]{8}$"));

// One case of the operation table. An empty before is skipped, while run and expect are called
// unconditionally. The shared checks after expect require run to publish at least once.
struct SequenceRow {
    const char* name;
    std::function<void(Walkthrough&)> before; // not recorded
    std::function<void(Walkthrough&)> run;
    std::function<void(Walkthrough&)> expect; // over w.seen and the record
};

// Makes the order of clock readings visible in the results. The first record of authorize is
// stamped start, its publication moves the clock to start + 1, the first log event takes that
// time, and so on. Without the ticks all events would carry the same time and a single shared
// reading could not be told from separate ones.
void authorizeAdvancingTheClock(Walkthrough& w)
{
    // Each record a listener sees moves the clock on, so every reading of the
    // clock after it is a later one.
    const QMetaObject::Connection tick = QObject::connect(&w.controller(), &DemoDeathController::published,
                                                         [&w](const DemoDeathState&) { w.t.clock->advanceMs(1); });
    w.controller().authorize();
    // Disconnected so that later publishes in the same row leave the clock where it is.
    QObject::disconnect(tick);
}

} // namespace

TEST(WalkthroughStore, EachOperationPublishesAndStoresTheWholeRecord)
{
    // The table pins how many records an operation publishes as well as its final state, because
    // each publish also starts a write. An operation that adds to the audit log first publishes
    // its change and then publishes once more for each event.
    const std::vector<SequenceRow> rows = {
        {"nextStage at 11", [](Walkthrough& w) { w.controller().setStage(11); },
         [](Walkthrough& w) { w.controller().nextStage(); },
         [](Walkthrough& w) {
             // Stepping past the last stage is clamped, 11 + 1 back to 11, yet it still publishes
             // a record equal to the one before.
             ASSERT_EQ(w.seen.size(), 1);
             EXPECT_EQ(w.seen[0], withStage(11));
         }},
        {"prevStage at 1", {}, [](Walkthrough& w) { w.controller().prevStage(); },
         [](Walkthrough& w) {
             ASSERT_EQ(w.seen.size(), 1);
             EXPECT_EQ(w.seen[0], withStage(1));
         }},
        {"stages and indices clamped", {},
         [](Walkthrough& w) {
             w.controller().setStage(0);
             w.controller().setStage(12);
             w.controller().setActiveParticipant(3);
             w.controller().setActiveBeneficiary(-1);
         },
         [](Walkthrough& w) {
             // One record for each call: stage 0 becomes 1, stage 12 becomes 11, participant 3
             // becomes 2 and beneficiary -1 becomes 0. The first call publishes although stage 1
             // is already the default.
             ASSERT_EQ(w.seen.size(), 4);
             EXPECT_EQ(w.seen[0].stage, 1);
             EXPECT_EQ(w.seen[1].stage, 11);
             EXPECT_EQ(w.seen[2].activeParticipantIdx, 2);
             EXPECT_EQ(w.seen[3].activeBeneficiaryIdx, 0);
         }},
        {"a speed of no kind", {}, [](Walkthrough& w) { w.controller().setSpeed(QStringLiteral("fast")); },
         [](Walkthrough& w) {
             // Speed is kept as given, with no check against known values, and reaches the stored
             // text unchanged.
             EXPECT_EQ(w.controller().state().speed, QStringLiteral("fast"));
             EXPECT_TRUE(w.stored()->contains(QStringLiteral("\"speed\":\"fast\"")));
         }},
        {"a confirming vote", {},
         [](Walkthrough& w) { w.controller().vote(QStringLiteral("vikram"), QStringLiteral("confirmed")); },
         [](Walkthrough& w) {
             // A vote publishes twice. The first record has the new vote and a still empty log,
             // the second adds the event, so a listener can see a vote whose event is not there
             // yet.
             ASSERT_EQ(w.seen.size(), 2);
             EXPECT_EQ(w.seen[0].voteOf(QStringLiteral("vikram")), QStringLiteral("confirmed"));
             EXPECT_TRUE(w.seen[0].auditLog.isEmpty());
             const DemoAuditEvent& event = w.seen[1].auditLog.at(0);
             EXPECT_EQ(event.eventKey, QStringLiteral("vote.confirmed"));
             EXPECT_EQ(event.meta, QStringLiteral("Vikram Desai"));
             EXPECT_EQ(event.hash, std::nullopt);
             EXPECT_EQ(confirmedCount(w.seen[1].votes), 1);
         }},
        {"a vote for an id that is no participant",
         [](Walkthrough& w) { w.controller().vote(QStringLiteral("ngozi"), QStringLiteral("confirmed")); },
         [](Walkthrough& w) { w.controller().vote(QStringLiteral("zed"), QStringLiteral("confirmed")); },
         [](Walkthrough& w) {
             const DemoDeathState& state = w.controller().state();
             // An unknown id is appended after the three default entries instead of being
             // rejected. It counts towards the confirmed total, here ngozi and zed for 2, and its
             // event carries the bare id where a participant's carries the name.
             ASSERT_EQ(state.votes.size(), 4);
             EXPECT_EQ(state.votes.last(), std::pair(QStringLiteral("zed"), QStringLiteral("confirmed")));
             EXPECT_EQ(state.auditLog.last().meta, QStringLiteral("zed"));
             EXPECT_EQ(confirmedCount(state.votes), 2);
             EXPECT_TRUE(w.stored()->contains(
                 QStringLiteral(R"("votes":{"devika":"pending","vikram":"pending","ngozi":"confirmed","zed":"confirmed"})")));
         }},
        {"a second vote and a second report",
         [](Walkthrough& w) {
             w.controller().vote(QStringLiteral("vikram"), QStringLiteral("confirmed"));
             w.controller().submitReport();
             // Moves the clock so that the second report has a time of its own and the check can
             // tell that it replaced the first.
             w.t.clock->advanceMs(5000);
         },
         [](Walkthrough& w) {
             w.controller().vote(QStringLiteral("vikram"), QStringLiteral("disputed"));
             w.controller().submitReport();
         },
         [](Walkthrough& w) {
             const DemoDeathState& state = w.controller().state();
             EXPECT_EQ(state.voteOf(QStringLiteral("vikram")), QStringLiteral("disputed"));
             // The second vote replaces the first in place, so there are still three entries,
             // while the log keeps both votes and both reports. The two operations in run publish
             // two records each, which gives the four seen.
             EXPECT_EQ(state.votes.size(), 3);
             EXPECT_EQ(state.reportSubmittedAt, start + 5000);
             EXPECT_EQ(keysOf(state.auditLog), (QStringList{"vote.confirmed", "reportSubmitted", "vote.disputed",
                                                            "reportSubmitted"}));
             EXPECT_EQ(state.auditLog.last().ts, start + 5000);
             EXPECT_EQ(w.seen.size(), 4);
         }},
        {"holderCancel at stage 7",
         [](Walkthrough& w) {
             w.controller().setStage(7);
             w.controller().vote(QStringLiteral("devika"), QStringLiteral("confirmed"));
             w.controller().submitReport();
             w.controller().authorize();
         },
         [](Walkthrough& w) { w.controller().holderCancel(); },
         [](Walkthrough& w) {
             ASSERT_EQ(w.seen.size(), 2);
             EXPECT_EQ(w.seen[0].stage, 1);
             EXPECT_TRUE(w.seen[0].holderCancelled);
             // The eight events are one vote, one report and the six of authorize. The stage and
             // the flag change in this first record, and the cancel event arrives as the ninth in
             // the next one.
             EXPECT_EQ(w.seen[0].auditLog.size(), 8);
             const DemoDeathState& state = w.controller().state();
             // Cancelling resets the stage but keeps the votes, the report time and the
             // authorisation with its certificate hash.
             EXPECT_EQ(state.voteOf(QStringLiteral("devika")), QStringLiteral("confirmed"));
             EXPECT_EQ(state.reportSubmittedAt, start);
             EXPECT_EQ(state.lawyerAuthorizedAt, start);
             EXPECT_TRUE(state.authorizationCertHash.has_value());
             EXPECT_EQ(keysOf(state.auditLog).last(), QStringLiteral("holderCancelled"));
             EXPECT_EQ(state.auditLog.size(), 9);
         }},
        {"authorize", [](Walkthrough& w) { w.controller().submitReport(); }, authorizeAdvancingTheClock,
         [](Walkthrough& w) {
             // One record for the authorisation itself and one for each of the six events.
             ASSERT_EQ(w.seen.size(), 7);
             const DemoDeathState& first = w.seen[0];
             EXPECT_EQ(first.lawyerAuthorizedAt, start);
             ASSERT_TRUE(first.authorizationCertHash);
             const QString h = *first.authorizationCertHash;
             EXPECT_TRUE(certificateHash.match(h).hasMatch()) << h.toStdString();
             EXPECT_EQ(keysOf(first.auditLog), QStringList{"reportSubmitted"});
             // Each record must extend the log of the one before by exactly one event. At i = 1
             // the log has two entries, the earlier report and the first new event, and its first
             // entry equals the whole previous log.
             for (qsizetype i = 1; i < w.seen.size(); ++i) {
                 EXPECT_EQ(w.seen[i].auditLog.size(), 1 + i);
                 EXPECT_EQ(w.seen[i].auditLog.mid(0, i), w.seen[i - 1].auditLog);
             }
             const QList<DemoAuditEvent> events = w.controller().state().auditLog.mid(1);
             EXPECT_EQ(keysOf(events), (QStringList{"lawyerAuthorized", "quorumVerified", "legalAuthorityConfirmed",
                                                    "packagesUnlocked", "secretGardenDestroyed",
                                                    "certificateGenerated"}));
             for (qsizetype i = 0; i < events.size(); ++i) {
                 const DemoAuditEvent& event = events[i];
                 // One reading of the clock each, taken after the record before it.
                 EXPECT_EQ(event.ts, start + 1 + i);
                 // An id is built from the event's own time, a dash and one to seven lowercase
                 // letters or digits, so the time inside it must agree with ts.
                 EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1-[0-9a-z]{1,7}$").arg(event.ts))
                                 .match(event.id)
                                 .hasMatch())
                     << event.id.toStdString();
                 EXPECT_EQ(event.meta, std::nullopt);
             }
             // The first and last events repeat the certificate hash held in the record. The
             // destruction event has a hash of its own with the other prefix.
             EXPECT_EQ(events[0].hash, h);
             EXPECT_EQ(events[1].hash, std::nullopt);
             EXPECT_EQ(events[3].hash, std::nullopt);
             ASSERT_TRUE(events[4].hash);
             EXPECT_TRUE(destroyedHash.match(*events[4].hash).hasMatch()) << events[4].hash->toStdString();
             EXPECT_EQ(events[5].hash, h);
         }},
        {"two authorisations", {},
         [](Walkthrough& w) {
             w.controller().authorize();
             w.controller().authorize();
         },
         [](Walkthrough& w) {
             // Two runs of seven records each. The second authorisation is not refused: it
             // replaces the certificate hash and adds six more events.
             ASSERT_EQ(w.seen.size(), 14);
             const DemoDeathState& state = w.controller().state();
             EXPECT_EQ(state.auditLog.size(), 12);
             EXPECT_NE(w.seen[0].authorizationCertHash, state.authorizationCertHash);
             EXPECT_EQ(state.auditLog.last().hash, state.authorizationCertHash);
             // Index 5 is the certificate event of the first run, which keeps the old hash
             // although the record now holds the new one.
             EXPECT_EQ(state.auditLog.at(5).hash, w.seen[0].authorizationCertHash);
         }},
        {"reset after all of it",
         [](Walkthrough& w) {
             w.controller().setStage(9);
             w.controller().setRoleNamed(QStringLiteral("lawyer"));
             w.controller().setSpeed(QStringLiteral("realtime"));
             w.controller().vote(QStringLiteral("zed"), QStringLiteral("confirmed"));
             w.controller().submitReport();
             w.controller().authorize();
             w.controller().holderCancel();
         },
         [](Walkthrough& w) { w.controller().reset(); },
         [](Walkthrough& w) {
             // Reset publishes a single record and adds no event, so the log ends up empty and the
             // extra vote for zed is gone.
             ASSERT_EQ(w.seen.size(), 1);
             EXPECT_EQ(w.controller().state(), defaultDemoDeathState());
             EXPECT_EQ(w.storedInFile(), document(defaultDemoDeathState()));
         }},
    };
    for (const SequenceRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new scope for each row, so no votes, log entries or clock advances carry over from the
        // row before.
        Walkthrough w;
        if (row.before)
            row.before(w);
        // Copied before forget clears the list, so that the records of the preparation go through
        // the load check below as well.
        const QList<DemoDeathState> before = w.seen;
        w.forget();
        row.run(w);
        row.expect(w);
        // One write started per publish, the last one holding everything.
        EXPECT_EQ(w.writes, w.seen.size());
        // Must hold before last() is called, since a QList has no last element when it is empty.
        ASSERT_FALSE(w.seen.isEmpty());
        EXPECT_EQ(w.seen.last(), w.controller().state());
        EXPECT_EQ(w.stored(), document(w.controller().state()));
        EXPECT_EQ(w.storedInFile(), document(w.controller().state()));
        // Every document written loads back as the record that wrote it.
        for (const DemoDeathState& state : before + w.seen) {
            // A full round trip through text: a field that is lost, reordered or clamped on the
            // way makes the records differ.
            const DemoDeathLoad load = readDemoDeathDocument(document(state));
            EXPECT_EQ(load.state, state) << demoDeathDocument(state);
            EXPECT_FALSE(load.newer);
        }
    }
}

TEST(WalkthroughStore, StoredTextsLoadClampedOrAsTheDefaultAndStayAsTheyAre)
{
    // Used for rows where one field falls back but the rest of the document survives, which stage
    // 3 makes visible.
    const auto stage3 = [](DemoDeathState state = {}) {
        state.stage = 3;
        return state;
    };
    DemoDeathState oddVotes;
    // Votes that are not text load as their JSON text, so the number 1 becomes "1" and the object
    // becomes {"a":1}. They are neither dropped nor turned into pending.
    oddVotes.votes = {{"devika", "1"}, {"vikram", "true"}, {"ngozi", "null"}, {"zed", R"({"a":1})"}};
    DemoDeathState reordered;
    // The three default ids come first in their usual order whatever the order in the text.
    // devika, absent from the text, is filled in as pending, and the unknown zed follows with its
    // value kept.
    reordered.votes = {{"devika", "pending"}, {"vikram", "confirmed"}, {"ngozi", "pending"}, {"zed", "x"}};
    DemoDeathState withoutTime;
    // A missing time loads as 0, and a missing meta or hash as no value.
    withoutTime.auditLog = {DemoAuditEvent{QStringLiteral("a"), 0, QStringLiteral("k"), std::nullopt, std::nullopt}};
    const DemoDeathState base;
    // The rows separate two outcomes. A number out of range is clamped and an unknown or null role
    // falls back alone, so stage 3 is kept. A value of the wrong kind, such as a role of 3 or a
    // version in quotes, gives the whole default record and stage 3 is lost with it.
    const struct {
        const char* name;
        std::optional<QString> text;
        DemoDeathState expected;
    } rows[] = {
        {"none", std::nullopt, base},
        {"an empty object", QStringLiteral("{}"), base},
        {"a null state", QStringLiteral(R"({"state":null})"), base},
        {"a stage in text", QStringLiteral(R"({"state":{"stage":"4"}})"), base},
        {"a fractional stage", QStringLiteral(R"({"state":{"stage":4.9}})"), withStage(4)},
        {"a stage beyond 64 bits", QStringLiteral(R"({"state":{"stage":1e300}})"), withStage(11)},
        {"a stage below 64 bits", QStringLiteral(R"({"state":{"stage":-1e300}})"), withStage(1)},
        {"a role that is none", QStringLiteral(R"({"state":{"stage":3,"activeRole":"nobody"}})"), stage3()},
        {"a role as a number", QStringLiteral(R"({"state":{"stage":3,"activeRole":3}})"), base},
        {"a null role", QStringLiteral(R"({"state":{"stage":3,"activeRole":null}})"), stage3()},
        {"votes that are not text", QStringLiteral(R"({"state":{"votes":{"devika":1,"vikram":true,"ngozi":null,"zed":{"a":1}}}})"),
         oddVotes},
        {"votes in another order", QStringLiteral(R"({"state":{"votes":{"zed":"x","vikram":"confirmed"}}})"), reordered},
        {"a log element that is no object", QStringLiteral(R"({"state":{"stage":3,"auditLog":[5]}})"), base},
        {"a log event without a time", QStringLiteral(R"({"state":{"auditLog":[{"id":"a","eventKey":"k"}]}})"),
         withoutTime},
        {"a version that is no number", QStringLiteral(R"({"state":{"stage":3},"version":"1"})"), base},
        {"text that is not JSON", QStringLiteral("stage: 4"), base},
        {"a top level that is no object", QStringLiteral("[1]"), base},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QHash<QString, PreferenceStore::Value> initial;
        // Without a text the key stays absent, which is a different case from an empty document.
        if (row.text)
            initial.insert(demoDeathStateKey, *row.text);
        Walkthrough w(initial);
        EXPECT_EQ(w.controller().state(), row.expected);
        // Unreadable text does not turn writing off. Only a document of a later form does, as the
        // next test shows.
        EXPECT_TRUE(w.controller().writes());
        // Loading writes nothing, and neither does loading again.
        w.controller().reload();
        EXPECT_EQ(w.stored(), row.text);
        EXPECT_EQ(w.writes, 0);
    }
}

TEST(WalkthroughStore, ADocumentOfALaterFormIsLeftAsItIs)
{
    const QString later = QStringLiteral(R"({"state":{"stage":5,"confetti":true},"version":2})");
    // Created before the walkthrough so that it also catches what is logged while the controller
    // loads.
    test::LoggedMessages logged;
    Walkthrough w({{demoDeathStateKey, later}});
    EXPECT_EQ(w.controller().state(), defaultDemoDeathState());
    EXPECT_FALSE(w.controller().writes());
    EXPECT_EQ(logged.startingWith(QStringLiteral("[walkthrough]")).size(), 1);
    // The walkthrough still runs, in memory.
    w.controller().setStage(6);
    w.controller().vote(QStringLiteral("devika"), QStringLiteral("confirmed"));
    EXPECT_EQ(w.controller().state().stage, 6);
    // One record for the stage and two for the vote: publishing goes on as usual while writing is
    // off.
    EXPECT_EQ(w.seen.size(), 3);
    EXPECT_EQ(w.stored(), later);
    EXPECT_EQ(w.writes, 0);
}

TEST(WalkthroughStore, AFailedWriteKeepsTheRecordAndTheNextOneWritesItWhole)
{
    Walkthrough w;
    w.controller().vote(QStringLiteral("vikram"), QStringLiteral("confirmed"));
    // Called for its wait alone. The vote has to be in the file before the folder becomes
    // read-only, so that the stage change is the one write that fails.
    w.storedInFile();
    test::LoggedMessages logged;
    {
        test::ReadOnlyFolder guard(w.t.dir.path());
        // Some users and file systems ignore the restriction. The write would then succeed and the
        // wait below would run out, so the test is skipped.
        if (!guard.readOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        w.controller().setStage(5);
        // The failure is reported some time after setStage returns, so the message is waited for
        // while the folder is still read-only.
        ASSERT_TRUE(test::waitUntil([&] { return !logged.startingWith(QStringLiteral("[walkthrough]")).isEmpty(); }));
        EXPECT_EQ(logged.startingWith(QStringLiteral("[walkthrough]")).size(), 1);
        EXPECT_EQ(w.controller().state().stage, 5);
    }
    // Read straight from the file, without flushing first, to show that stage 5 never arrived
    // there.
    EXPECT_NE(test::storedPreferenceText(w.t.prefsPath(), demoDeathStateKey),
              document(w.controller().state()));
    w.controller().submitReport();
    const DemoDeathState& state = w.controller().state();
    EXPECT_EQ(state.stage, 5);
    EXPECT_EQ(state.voteOf(QStringLiteral("vikram")), QStringLiteral("confirmed"));
    // Each write carries the whole record, so the report's write also brings in stage 5, which the
    // failed one left out. Nothing has to be retried separately.
    EXPECT_EQ(w.storedInFile(), document(state));
    EXPECT_EQ(readDemoDeathDocument(w.storedInFile()).state, state);
    // Still the single message from before, so the later writes did not fail.
    EXPECT_EQ(logged.startingWith(QStringLiteral("[walkthrough]")).size(), 1);
}

TEST(WalkthroughStore, TheDocumentsAreWrittenByteForByte)
{
    Walkthrough w;
    // Loading writes nothing, so a reset is what gets the default document into the file.
    w.controller().reset();
    EXPECT_EQ(w.storedInFile().toUtf8(),
              test::goldenFile(QStringLiteral(TAV_GOLDEN_DIR), QStringLiteral("default.json"),
                               w.storedInFile().toUtf8()));
    w.controller().submitReport();
    // The advances give the three steps different times: the report at start, the votes at start +
    // 60000 and the authorisation at start + 120000. A time stored in the wrong field would
    // therefore show in the golden text.
    w.t.clock->advanceMs(60'000);
    w.controller().vote(QStringLiteral("devika"), QStringLiteral("confirmed"));
    w.controller().vote(QStringLiteral("vikram"), QStringLiteral("confirmed"));
    w.controller().vote(QStringLiteral("zed"), QStringLiteral("disputed"));
    w.t.clock->advanceMs(60'000);
    w.controller().authorize();
    EXPECT_EQ(w.storedInFile().toUtf8(),
              test::goldenFile(QStringLiteral(TAV_GOLDEN_DIR), QStringLiteral("authorized.json"),
                               w.storedInFile().toUtf8()));
}

TEST(WalkthroughStore, TheHashesAreEightHexDigitsAfterThePrefix)
{
    Walkthrough w;
    // Many draws, because a number with a leading zero must still come out as eight digits.
    // Missing padding would show only in some of the values.
    for (int i = 0; i < 200; ++i) {
        const QString hash = w.controller().genHash(QStringLiteral("0xC0FF"));
        ASSERT_TRUE(certificateHash.match(hash).hasMatch()) << hash.toStdString();
    }
}

TEST(PreviewAuthorizeBus, ListenersHearTheRisesThatComeWhileTheyListenInTheirOrder)
{
    TestScope t;
    PreviewAuthorizeBus& bus = t.scope->feature<DeathSequenceScope>().previewAuthorize();
    EXPECT_EQ(bus.count(), 0);
    // Firing needs no listener. The count rises anyway and the new value is returned.
    EXPECT_EQ(bus.fire(), 1);
    EXPECT_EQ(bus.fire(), 2);

    // Listeners that come after two rises hear nothing of them.
    QStringList heard;
    const QMetaObject::Connection first = QObject::connect(&bus, &PreviewAuthorizeBus::rose, [&](int from, int to) {
        heard.append(QStringLiteral("first %1→%2").arg(from).arg(to));
    });
    // The second connection is tied to this object's lifetime, so it can be ended by destroying
    // the object instead of disconnecting.
    auto context = std::make_unique<QObject>();
    QObject::connect(&bus, &PreviewAuthorizeBus::rose, context.get(),
                     [&](int from, int to) { heard.append(QStringLiteral("second %1→%2").arg(from).arg(to)); });
    // Lets queued deliveries run first, so an empty list means that nothing was sent and not
    // merely that it had not arrived yet.
    test::drainEvents();
    EXPECT_TRUE(heard.isEmpty());

    EXPECT_EQ(bus.fire(), 3);
    // Checked straight after fire with no event processing between, so delivery is direct and
    // follows the order of connection.
    EXPECT_EQ(heard, (QStringList{"first 2→3", "second 2→3"}));
    QObject::disconnect(first);
    EXPECT_EQ(bus.fire(), 4);
    context.reset();
    EXPECT_EQ(bus.fire(), 5);
    // Each listener stops on its own. The rise to 4 reaches only the second, the rise to 5 reaches
    // nobody, and the count goes up both times.
    EXPECT_EQ(heard, (QStringList{"first 2→3", "second 2→3", "second 3→4"}));
    // The same bus for the life of the scope.
    EXPECT_EQ(&t.scope->feature<DeathSequenceScope>().previewAuthorize(), &bus);
    EXPECT_EQ(t.scope->feature<DeathSequenceScope>().previewAuthorize().count(), 5);
}

TEST(WalkthroughStore, QmlReachesTheScopesControllerAndBus)
{
    Walkthrough w;
    QQmlEngine engine;
    engine.addImportPath(qmlImportDir());
    // Attached before the component is created, so that the names in the QML resolve to this
    // scope's controller and bus.
    w.t.scope->attachTo(engine);
    QQmlComponent component(&engine);
    // The two properties are bindings that follow the controller's change signals. The two
    // functions go the other way, from QML into C++.
    component.setData(R"(
import QtQml
import Testavia.Features.DeathSequence
QtObject {
    property int stage: DemoDeathController.stage
    property int confirmed: DemoDeathController.confirmedCount
    function fire() { return PreviewAuthorizeBus.fire() }
    function next() { DemoDeathController.nextStage() }
}
)",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    // A failed import or a type error gives a null object. The component's error text is then the
    // only clue, so it is printed.
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    w.controller().setStage(4);
    // The value was set from C++ after the object was created, so it arrives only if the binding
    // is notified.
    EXPECT_EQ(object->property("stage").toInt(), 4);
    QMetaObject::invokeMethod(object.get(), "next");
    EXPECT_EQ(w.controller().state().stage, 5);
    w.controller().vote(QStringLiteral("ngozi"), QStringLiteral("confirmed"));
    EXPECT_EQ(object->property("confirmed").toInt(), 1);
    // A QML function without a declared return type hands its result back as a QVariant, so the
    // return argument must have that type for the call to match.
    QVariant count;
    QMetaObject::invokeMethod(object.get(), "fire", Q_RETURN_ARG(QVariant, count));
    EXPECT_EQ(count.toInt(), 1);
    // The count read from C++ agrees with the value QML returned, so both sides use the same bus.
    EXPECT_EQ(w.scope().previewAuthorize().count(), 1);
}
