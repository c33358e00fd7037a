/*
 * Checks the customer-surface store from the stored text up to the pages that use it: how a
 * document is read, sealed, kept aside or refused, and what each operation does to the state. A
 * test builds a Surface with a starting document, works through store(), and compares state() in
 * memory with stored(), which waits for the writes and opens the value from the file. The starting
 * values do not create the preference file, so a missing file proves that nothing was written.
 * Time comes from the manual clock and ids from a seeded generator, which makes whole documents
 * comparable with golden texts.
 */
#include "design/snack_messenger.h"
#include "session/session_scope.h"
#include "session/session_side.h"
#include "support/logged_messages.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace tav;
using tav::test::await;
using tav::test::LoggedMessages;
using tav::test::TestScope;

namespace {

// This is 2023-11-14T22:13:20Z, the time the manual clock shows until a test moves it.
constexpr std::int64_t startMs = 1'700'000'000'000;
// An unreadable document is kept under its old key with the clock's milliseconds added. With the
// clock standing still, the tests know that key beforehand.
const QString asideKey = customerSurfaceKey + QStringLiteral(".unreadable.") + QString::number(startMs);

// The text is compared whole, so a line break at the end of the file would already count as a
// difference. If the file can't be opened, the failure is recorded and the text is empty, so the
// comparison after it fails too.
QString golden(const char* name)
{
    QFile file(QStringLiteral(TAV_GOLDEN_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// How a document is stored: sealed as this version stores it, or in the clear
// as an earlier build did.
enum class Stored { sealed, clear };

// A new MemorySealer does, because it has the same key as the scope's own. The preference key goes
// into the seal as well: a text sealed for one key does not open under another.
QString sealedText(const QString& key, const QString& text)
{
    return await(sealValue(std::make_shared<MemorySealer>(), key, text));
}

// Without a document the map stays empty, which is a first start. An empty text under the key
// would be a stored value.
QHash<QString, PreferenceStore::Value> withDocument(const std::optional<QString>& document, Stored form)
{
    QHash<QString, PreferenceStore::Value> values;
    if (document)
        values.insert(customerSurfaceKey, form == Stored::clear ? *document : sealedText(customerSurfaceKey, *document));
    return values;
}

// A scope over a preference file that holds the given document (none when
// absent), on the manual clock at startMs, with ids from a seeded generator.
// TestScope's sealer is a MemorySealer with the same key.
struct Surface {
    // Takes the stored values exactly as given. Tests use it for seals that must not be sealed a
    // second time and for keys beside the main one.
    explicit Surface(QHash<QString, PreferenceStore::Value> values) : t(std::move(values))
    {
        t.scope->feature<SurfaceScope>().idSource().seed(7);
    }
    // Wraps one document in the chosen form. As in the other constructor, the ids are seeded
    // before a test can call store().
    explicit Surface(const std::optional<QString>& document = std::nullopt, Stored form = Stored::sealed)
        : t(withDocument(document, form))
    {
        t.scope->feature<SurfaceScope>().idSource().seed(7);
    }
    DemoSurfaceController& store() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    const DemoSurfaceState& state() { return store().state(); }
    // What the file holds under a key once every write started so far landed,
    // as stored (sealed).
    std::optional<QString> raw(const QString& key = customerSurfaceKey)
    {
        // flush() comes first, then the event loop, then the file through a new PreferenceStore.
        // Reading earlier could find the file as it was before the last change.
        await(store().flush());
        QCoreApplication::processEvents();
        return t.reopen()->getString(key);
    }
    // The same, a customer-surface key's value opened from its seal.
    std::optional<QString> stored(const QString& key = customerSurfaceKey)
    {
        const std::optional<QString> sealed = raw(key);
        // Keys outside the customer surface, such as the session side, are stored without a seal
        // and come back as they are. The prefix also covers the copies kept aside.
        if (!sealed || !key.startsWith(customerSurfaceKey))
            return sealed;
        // Each test that reads a value this way also checks that it does not lie in the clear.
        EXPECT_TRUE(isSealedValue(*sealed)) << key.toStdString();
        return await(openSealedValue(t.sealer, key, sealed)).text;
    }
    OrderedJson storedJson() { return OrderedJson::parse(stored().value_or(QString()).toStdString()); }

    TestScope t;
};

// Puts a state into the envelope of version 10, the one these tests treat as current. Tests that
// need another version, or none, write their envelope themselves.
QString doc(const char* state) { return QStringLiteral("{\"state\":%1,\"version\":10}").arg(QLatin1String(state)); }

// The id and the times are left for the store to fill in. The beneficiary split is set on purpose:
// adding an entry has to drop it, while the data stays.
DemoVaultEntry quickEntry(const char* title)
{
    DemoVaultEntry entry;
    entry.ownerId = demoUserId;
    entry.sectionId = QStringLiteral("legal");
    entry.title = QLatin1String(title);
    entry.data = FreeJson(OrderedJson{{"name", title}, {"addedVia", "quick-add"}});
    entry.beneficiarySplit = FreeJson(OrderedJson{{"x", 1}});
    return entry;
}

QStringList ids(const auto& list)
{
    QStringList out;
    for (const auto& record : list)
        out.append(record->id);
    return out;
}

// ---- the document's form

TEST(DemoSurfaceDocument, FirstChangeOnAnEmptyStoreWritesTheGoldenText)
{
    Surface s;
    // On an empty list this changes no record but still counts as a change. It is the smallest way
    // to make the store write its whole document, and many tests here use it for that.
    s.store().markOwnerNotificationsRead();
    EXPECT_EQ(s.stored(), golden("first_change.json"));
}

// Keys of every record, of the state and of the envelope in reverse order,
// "version" 9: what is written back is in the tables' order, compact.
OrderedJson reversedKeys(const OrderedJson& object, bool deep)
{
    // Only one level of records is turned round: a record's own keys are reversed, but free
    // objects inside it, such as an entry's data, keep their order. Those are written back as
    // read, and so are case packets, which is why both have to stay as the golden text has them.
    OrderedJson out = OrderedJson::object();
    std::vector<std::pair<std::string, OrderedJson>> items;
    for (const auto& [key, value] : object.items())
        items.emplace_back(key, value);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        OrderedJson value = it->second;
        if (deep && value.is_array() && it->first != "casePackets")
            for (OrderedJson& record : value)
                record = reversedKeys(record, false);
        out[it->first] = value;
    }
    return out;
}

TEST(DemoSurfaceDocument, EveryRecordTypeIsWrittenBackInTableOrderWithItsNulls)
{
    const QString expected = golden("every_record.json");
    OrderedJson input = OrderedJson::parse(expected.toStdString());
    OrderedJson shuffled = OrderedJson::object();
    shuffled["version"] = 9;
    // Indented, with the version first and all known keys reversed, this text shares only its
    // content with the golden one. Getting the golden text back shows that the order comes from
    // the store and not from the input.
    shuffled["state"] = reversedKeys(input["state"], true);
    // Read from another order and from the written form itself.
    for (const QString& document : {QString::fromStdString(shuffled.dump(2)), expected}) {
        Surface s(document);
        ASSERT_EQ(s.store().unreadableReason(), QString());
        ASSERT_EQ(s.state().recipients.size(), 2);
        EXPECT_EQ(s.state().recipients[0]->email, std::nullopt);
        EXPECT_EQ(s.state().recipients[1]->email, QStringLiteral("ana@example.test"));
        EXPECT_EQ(s.state().businessVaults.size(), 2); // "biz-default" is in the fixture
        // The list has to hold an id that matches nothing. An empty list would mark all
        // notifications as read and change the fixture.
        s.store().markOwnerNotificationsRead(QStringList{QStringLiteral("no-such-id")});
        EXPECT_EQ(s.stored(), expected);
        // Read back, the records are equal, null fields included.
        EXPECT_EQ(DemoSurfaceState::fromText(expected), s.state());
    }
}

TEST(DemoSurfaceDocument, RecordsReadInAnotherFormAreWrittenInTheirOwn)
{
    // Values in forms the store does not write itself: a null scope, a number in a list of texts,
    // a fraction and a number beyond 64 signed bits as order index. They become "personal", "3", 2
    // and 9223372036854775807.
    Surface s(doc(R"({"recipients":[{"id":"r","scope":null,"delivery_sections":[3,"HR"]}],)"
                  R"("businessVaults":[{"id":"biz-default","order_index":2.7},{"id":"b","order_index":18446744073709551615}]})"));
    s.store().markOwnerNotificationsRead();
    const OrderedJson state = s.storedJson()["state"];
    EXPECT_EQ(state["recipients"][0]["scope"], "personal");
    EXPECT_EQ(state["recipients"][0]["delivery_sections"].dump(), R"(["3","HR"])");
    // Three members were read and thirteen are written: fields missing from the input are written
    // out too.
    EXPECT_EQ(state["recipients"][0].size(), 13u);
    EXPECT_EQ(state["businessVaults"][0]["order_index"].dump(), "2");
    EXPECT_EQ(state["businessVaults"][1]["order_index"].dump(), "9223372036854775807");
}

// One row of the reading table: a stored document and what the state must look like after reading
// it.
struct ReadCase {
    const char* name;
    QString document;
    // Null: the document is unreadable.
    std::function<void(const DemoSurfaceState&)> check;
};

// Each unreadable document names a person that no diagnostic may show.
const char* const marker = "Zelda Quill";

std::vector<ReadCase> readCases()
{
    // Shared by the rows where the scope is missing or null; both must read as "personal" without
    // losing the name.
    const auto recipientScope = [](const DemoSurfaceState& s) {
        ASSERT_EQ(s.recipients.size(), 1);
        EXPECT_EQ(s.recipients[0]->scope, QStringLiteral("personal"));
        EXPECT_EQ(s.recipients[0]->name, QStringLiteral("Ana"));
    };
    // Makes a check for one expected index. The default vault is put in front of the stored one,
    // so the stored vault is at place 1.
    const auto orderIndex = [](std::int64_t expected) {
        return [expected](const DemoSurfaceState& s) {
            ASSERT_EQ(s.businessVaults.size(), 2);
            EXPECT_EQ(s.businessVaults[0]->id, defaultBusinessVaultId);
            EXPECT_EQ(s.businessVaults[1]->orderIndex, expected);
        };
    };
    // These documents hold nothing of their own, so the state must equal an empty one with the
    // default business vault merged in.
    const auto onlySeed = [](const DemoSurfaceState& s) { EXPECT_EQ(s, mergeSeed(DemoSurfaceState{})); };
    // The rows with a check are readable, and missing or null fields take their defaults. The rows
    // with {} are not, and there a single bad value is enough: in "record without id" the first
    // recipient is fine, yet the whole document counts as unreadable and no part of it is shown.
    return {
        {"version 9", QStringLiteral(R"({"state":{"recipients":[{"id":"r","name":"Ana"}]},"version":9})"),
         recipientScope},
        {"no version", QStringLiteral(R"({"state":{"recipients":[{"id":"r","name":"Ana"}]}})"), recipientScope},
        {"empty state", QStringLiteral(R"({"state":{}})"), onlySeed},
        {"null state and lists",
         doc(R"({"recipients":null,"pelloryDelivery":null,"activeBeneficiaryViewerId":null})"), onlySeed},
        {"recipient without scope", doc(R"({"recipients":[{"id":"r","name":"Ana","scope":null}]})"),
         recipientScope},
        {"notification without type", doc(R"({"ownerNotifications":[{"id":"n"}]})"),
         [](const DemoSurfaceState& s) {
             // Both fields are missing from the stored notification, so these are the defaults.
             EXPECT_EQ(s.ownerNotifications[0]->type, QStringLiteral("beneficiary_registered"));
             EXPECT_FALSE(s.ownerNotifications[0]->read);
         }},
        {"comment without status", doc(R"({"reviewComments":[{"id":"c","body":"x"}]})"),
         [](const DemoSurfaceState& s) { EXPECT_EQ(s.reviewComments[0]->status, QStringLiteral("open")); }},
        {"text list of other values",
         doc(R"({"recipients":[{"id":"r","delivery_sections":[3,"HR",2.5,2.50,1E2,-0.0,true,null,{"a":[1]},[1.0]]}]})"),
         [](const DemoSurfaceState& s) {
             // Values that are not texts become their JSON text, with numbers spelled as in the
             // document: 2.50 keeps its zero and 1E2 is not turned into 100.
             EXPECT_EQ(s.recipients[0]->deliverySections,
                       (QStringList{"3", "HR", "2.5", "2.50", "1E2", "-0.0", "true", "null", R"({"a":[1]})", "[1.0]"}));
         }},
        {"order index 2.7", doc(R"({"businessVaults":[{"id":"b","order_index":2.7}]})"), orderIndex(2)},
        {"order index 1e300", doc(R"({"businessVaults":[{"id":"b","order_index":1e300}]})"),
         orderIndex(std::numeric_limits<std::int64_t>::max())},
        {"order index -1e300", doc(R"({"businessVaults":[{"id":"b","order_index":-1e300}]})"),
         orderIndex(std::numeric_limits<std::int64_t>::min())},
        {"record without id", doc(R"({"recipients":[{"id":"r","name":"Zelda Quill"},{"name":"Zelda Quill"}]})"), {}},
        {"id that is a number", doc(R"({"recipients":[{"id":4,"name":"Zelda Quill"}]})"), {}},
        {"archived as text",
         doc(R"({"recipients":[{"id":"r","name":"Zelda Quill"}],"businessVaults":[{"id":"b","archived":"yes"}]})"), {}},
        {"viewer id a number", doc(R"({"recipients":[{"id":"r","name":"Zelda Quill"}],"activeBeneficiaryViewerId":5})"),
         {}},
        {"recipients an object", doc(R"({"recipients":{"id":"r","name":"Zelda Quill"}})"), {}},
        {"list element not an object", doc(R"({"vaultEntries":["Zelda Quill"]})"), {}},
        {"split of text", doc(R"({"vaultEntries":[{"id":"e","title":"Zelda Quill","beneficiary_split":{"a":"x"}}]})"), {}},
        {"matrix of text", doc(R"({"pelloryDelivery":{"matrix":{"r":"Zelda Quill"}}})"), {}},
        {"state an array", QStringLiteral(R"({"state":["Zelda Quill"],"version":10})"), {}},
        {"not JSON", QStringLiteral(R"({"state":{"recipients":[{"id":"r","name":"Zelda Quill"})"), {}},
    };
}

TEST(DemoSurfaceDocument, ReadingTable)
{
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        // The log is set up before the store exists, so a line written while the document is being
        // read is caught as well.
        LoggedMessages log;
        Surface s(c.document);
        // A readable document is done here. What follows applies to unreadable ones only.
        if (c.check) {
            EXPECT_EQ(s.store().unreadableReason(), QString());
            c.check(s.state());
            continue;
        }
        // An unreadable document leaves the store usable, with the state of a first start and a
        // reason set.
        EXPECT_EQ(s.state(), mergeSeed(DemoSurfaceState{}));
        EXPECT_NE(s.store().unreadableReason(), QString());
        s.store().markOwnerNotificationsRead();
        // After the change the file holds two values: the old text, unchanged, under the key kept
        // aside, and the document a first start would have written under the main key.
        EXPECT_EQ(s.stored(asideKey), c.document);
        EXPECT_EQ(s.stored(), golden("first_change.json"));
        const QStringList lines = log.startingWith(QStringLiteral("[customer-surface]"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[customer-surface] unreadable document kept aside: ")));
        // The line may say why reading failed but must not quote the document, as the name in it
        // is personal data.
        EXPECT_FALSE(lines[0].contains(QLatin1String(marker))) << lines[0].toStdString();
    }
}

TEST(DemoSurfaceDocument, ASecondUnreadableStartKeepsTheFirstCopy)
{
    // The first run puts its copy under the key for startMs, which the second run will find taken.
    Surface s(QStringLiteral("first: not JSON"));
    s.store().markOwnerNotificationsRead();
    EXPECT_EQ(s.stored(asideKey), QStringLiteral("first: not JSON"));

    // A later run (in the same millisecond) finds another unreadable text.
    std::unique_ptr<PreferenceStore> again = s.t.reopen();
    await(again->setString(customerSurfaceKey, QStringLiteral("second: not JSON")));
    AppScopeOptions options;
    // The clock is shared and has not moved, so the second run arrives at the same key for its
    // copy. It has to add "-2" and must not write over the first one. The shared sealer lets both
    // copies be opened at the end.
    options.clock = s.t.clock;
    options.deviceSealer = s.t.sealer;
    AppScope second(std::move(again), options);
    DemoSurfaceController& store = second.feature<SurfaceScope>().demoSurface();
    store.markOwnerNotificationsRead();
    await(store.flush());
    EXPECT_EQ(s.stored(asideKey), QStringLiteral("first: not JSON"));
    EXPECT_EQ(s.stored(asideKey + QStringLiteral("-2")), QStringLiteral("second: not JSON"));
}

TEST(DemoSurfaceDocument, FreeObjectsAndCasePacketsComeBackAsReadAfterTenChanges)
{
    // The entry lists all its fields in the order the store writes them, because it is searched
    // for as one piece of text. 1.0, the nested lists and the null would show any change in how
    // free values are kept.
    const std::string entry =
        R"({"id":"e","owner_id":"","vault_type":"personal","business_vault_id":null,"section_id":"","title":"",)"
        R"("data":{"z":1,"a":1.0,"n":[[1,[2.5,null]],[]],"m":null},"assigned_recipient_ids":[],)"
        R"("beneficiary_split":{"b":1,"a":1.0},"created_at":"","updated_at":""})";
    // A case packet is kept whole, with "status" before "id" and members of its own, so it has to
    // come back character by character.
    const std::string packet = R"({"status":"sent","id":"cp","sections":[1,[["x"]]],"extra":{"k":1.0,"l":null}})";
    // Only the details of this event are searched for later: the event is written with more fields
    // than the two given here.
    const std::string event = R"({"id":"ev","details":{"new_status":"paused","at":[1,1.0]}})";
    const std::string settings = R"({"inactivityPeriod":90,"ratio":1.0,"verifiers":null,"triggers":[["a"],1]})";
    const std::string matrix = R"({"r2":["HR"],"r1":[3],"r0":null})";
    const std::string text = R"({"state":{"vaultEntries":[)" + entry + R"(],"casePackets":[)" + packet +
                             R"(],"accessRoleEvents":[)" + event + R"(],"pelloryDelivery":{"settings":)" + settings +
                             R"(,"matrix":)" + matrix + "}}}";
    Surface s(QString::fromStdString(text));
    ASSERT_EQ(s.store().unreadableReason(), QString());
    // Read through matrixFor, the number 3 becomes the text "3". The stored matrix keeps the
    // number, as the last check shows.
    EXPECT_EQ(s.state().pelloryDelivery->matrixFor(QStringLiteral("r1")), QStringList{QStringLiteral("3")});
    DemoSurfaceController& store = s.store();
    // Ten changes, none of which touches the entry, the packet, the event or the delivery. Each
    // change could cause another write, so a loss of form anywhere on the way would show in the
    // final text.
    store.markOwnerNotificationsRead();
    store.upsertVault({.displayName = "", .name = "Home", .timezone = std::nullopt, .vaultType = "personal"});
    store.addRecipient(DemoRecipient{.name = "Ana"});
    store.addVaultEntries({quickEntry("Deed")});
    store.simulateBeneficiaryContactUpdate(QStringLiteral("r"), {QStringLiteral("email")});
    store.setActiveBeneficiaryViewer();
    store.updateRecipient(QStringLiteral("r"), QStringLiteral("Ana B"));
    store.removeRecipient(QStringLiteral("none"));
    store.deleteVault(QStringLiteral("none"));
    store.setVaultArchived(QStringLiteral("none"));
    const std::string written = s.stored()->toStdString();
    EXPECT_NE(written.find(entry), std::string::npos) << written;
    EXPECT_NE(written.find(packet), std::string::npos) << written;
    EXPECT_NE(written.find(R"("details":{"new_status":"paused","at":[1,1.0]})"), std::string::npos);
    EXPECT_NE(written.find(R"("pelloryDelivery":{"settings":)" + settings + R"(,"matrix":)" + matrix + "}"),
              std::string::npos);
}

// ---- the controller

TEST(DemoSurfaceTimes, IdsAndTimesHaveTheStoredForms)
{
    // The fraction has three digits when the time falls on a whole millisecond and six otherwise:
    // 123'000 microseconds give .123 and 123'456 give .123456. A time before 1970 counts back from
    // the next second, so -1 is 23:59:59.999999 of the day before.
    const struct {
        std::int64_t micros;
        const char* iso;
    } times[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1'700'000'000'123'000, "2023-11-14T22:13:20.123Z"},
        {1'700'000'000'123'456, "2023-11-14T22:13:20.123456Z"},
        {1'700'000'000'000'001, "2023-11-14T22:13:20.000001Z"},
        {-1, "1969-12-31T23:59:59.999999Z"},
    };
    for (const auto& time : times)
        EXPECT_EQ(demoIsoTime(time.micros), QLatin1String(time.iso));

    ManualClock clock(startMs);
    // With a fixed seed the 200 ids are the same in each run, so the check for duplicates can't
    // fail by chance.
    DemoIdSource source(1);
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = demoUid(source, clock);
        // After "demo_" comes a number in base 36 of at most seven digits without leading zeros,
        // then the clock's milliseconds.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^demo_(0|[1-9a-z][0-9a-z]{0,6})_1700000000000$")).match(id).hasMatch())
            << id.toStdString();
        seen.insert(id);
    }
    // The clock does not move during the loop, so the random part alone has to keep the ids apart.
    EXPECT_EQ(seen.size(), 200);
    // The same seed gives the same ids.
    DemoIdSource a(99), b(99);
    EXPECT_EQ(demoUid(a, clock), demoUid(b, clock));
}

TEST(DemoSurfaceStore, FirstStartHoldsTheDefaultBusinessVaultAndWritesNothing)
{
    Surface s;
    ASSERT_EQ(s.state().businessVaults.size(), 1);
    EXPECT_EQ(s.state().businessVaults[0].value(), defaultBusinessVault());
    EXPECT_EQ(s.state().businessVaults[0]->businessName, QStringLiteral("Pellory Pro"));
    await(s.store().flush());
    // The default vault is added in memory only. It reaches the file with the first real change.
    EXPECT_FALSE(QFile::exists(s.t.prefsPath()));
    // Demo mode is not part of the stored document, so setting it must not create the file.
    s.store().setDemoMode(true);
    await(s.store().flush());
    EXPECT_FALSE(QFile::exists(s.t.prefsPath()));
}

TEST(DemoSurfaceStore, TheDefaultBusinessVaultGoesInFrontOfOthersAndAStoredOneStays)
{
    // No default vault is stored here, so it is added in front and the others keep their order.
    Surface others(doc(R"({"businessVaults":[{"id":"b1"},{"id":"b2"}]})"));
    EXPECT_EQ(ids(others.state().businessVaults), (QStringList{"biz-default", "b1", "b2"}));
    // A stored vault with the default id is left as it is: it keeps its second place and its own
    // name, and no other default is added.
    Surface stored(doc(R"({"businessVaults":[{"id":"b1"},{"id":"biz-default","business_name":"Mine","archived":true}]})"));
    EXPECT_EQ(ids(stored.state().businessVaults), (QStringList{"b1", "biz-default"}));
    EXPECT_EQ(stored.state().businessVaults[1]->businessName, QStringLiteral("Mine"));
}

TEST(DemoSurfaceStore, UpsertVaultTrimsAndClearsABlankDisplayName)
{
    Surface s;
    // The id, the owner and the time come from the store. The time is the clock's, in
    // microseconds, hence the factor 1000.
    const DemoVault made = s.store().upsertVault(
        {.displayName = "  Ana  ", .name = " Home ", .timezone = QStringLiteral("Europe/Madrid"), .vaultType = "personal"});
    EXPECT_EQ(made.name, QStringLiteral("Home"));
    EXPECT_EQ(made.displayName, QStringLiteral("Ana"));
    EXPECT_EQ(made.ownerId, demoVaultOwnerId);
    EXPECT_EQ(made.createdAt, demoIsoTime(startMs * 1000));

    // The vault type decides whether a vault is new: "personal" exists already, so this call
    // changes that record and keeps its id. A blank display name clears the old one, whereas a
    // missing timezone leaves it.
    const DemoVault blank =
        s.store().upsertVault({.displayName = "   ", .name = "Home 2", .timezone = std::nullopt, .vaultType = "personal"});
    EXPECT_EQ(blank.id, made.id);
    EXPECT_EQ(blank.displayName, std::nullopt);
    EXPECT_EQ(blank.timezone, QStringLiteral("Europe/Madrid")); // none keeps the old one
    ASSERT_EQ(s.state().vaults.size(), 1);
    EXPECT_EQ(s.state().vaults[0].value(), blank);

    // A type not stored yet makes a second vault, placed after the first.
    const DemoVault fresh =
        s.store().upsertVault({.displayName = " ", .name = "Biz", .timezone = std::nullopt, .vaultType = "pellory_pro"});
    EXPECT_EQ(fresh.displayName, std::nullopt);
    EXPECT_EQ(ids(s.state().vaults), (QStringList{made.id, fresh.id}));
    const OrderedJson written = s.storedJson();
    // A cleared name is written as null and not left out, so the record has the same members as
    // before.
    EXPECT_TRUE(written["state"]["vaults"][0]["display_name"].is_null());

    // Five milliseconds later, the archive time can't be mistaken for the time the vault was made.
    s.t.clock->advanceMs(5);
    s.store().setVaultArchived(made.id);
    EXPECT_EQ(s.store().getVault(QStringLiteral("personal")).value()->archivedAt, demoIsoTime((startMs + 5) * 1000));
    s.store().deleteVault(made.id);
    EXPECT_EQ(ids(s.state().vaults), QStringList{fresh.id});
}

TEST(DemoSurfaceStore, AddVaultEntriesPutsTheBatchFirstWithOneTime)
{
    Surface s(doc(R"({"vaultEntries":[{"id":"old","updated_at":"2020-01-01T00:00:00.000Z"}]})"));
    // 250 microseconds beyond the whole millisecond make the stored time use its six-digit form.
    s.t.clock->setMicros(startMs * 1000 + 250);
    const QList<DemoVaultEntry> added =
        s.store().addVaultEntries({quickEntry("One"), quickEntry("Two"), quickEntry("Three")});
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(QSet<QString>({added[0].id, added[1].id, added[2].id}).size(), 3);
    for (const DemoVaultEntry& entry : added) {
        // The whole batch shares one time, and both times of an entry are the same when it is
        // added.
        EXPECT_EQ(entry.createdAt, QStringLiteral("2023-11-14T22:13:20.000250Z"));
        EXPECT_EQ(entry.updatedAt, entry.createdAt);
        // The helper sets a split on every entry, and the store drops it when adding.
        EXPECT_EQ(entry.beneficiarySplit, std::nullopt);
        EXPECT_EQ(entry.data.json()["addedVia"], "quick-add");
    }
    // The batch goes in front as a block in its own order. Putting the entries in front one by one
    // would have reversed them.
    EXPECT_EQ(ids(s.state().vaultEntries), (QStringList{added[0].id, added[1].id, added[2].id, "old"}));
    EXPECT_EQ(s.state().vaultEntries[1]->title, QStringLiteral("Two"));
}

TEST(DemoSurfaceStore, QueriesSortAndFilterWithoutWriting)
{
    Surface s(doc(R"({"vaultEntries":[
        {"id":"a","updated_at":"2024-01-01T00:00:00.000Z","assigned_recipient_ids":["r1"]},
        {"id":"b","updated_at":"2024-01-01T00:00:00.000001Z","assigned_recipient_ids":["r2","r1"]},
        {"id":"c","updated_at":"2024-01-01T00:00:00.000Z","assigned_recipient_ids":["r10"]}],
        "recipients":[{"id":"p"},{"id":"b1","scope":"business"},{"id":"b2","scope":"business"}],
        "vaults":[{"id":"v1","vault_type":"pellory_pro"},{"id":"v2","vault_type":"pellory_pro"}]})"));
    // Times compare as text, code unit by code unit: "Z" sorts above the
    // digits, so ".000Z" counts as later than ".000001Z". Equal times keep the
    // stored order.
    EXPECT_EQ(ids(s.store().getVaultEntries()), (QStringList{"a", "c", "b"}));
    // Ids are compared whole: "r1" does not match entry c, which is assigned to "r10".
    EXPECT_EQ(ids(s.store().getEntriesAssignedTo(QStringLiteral("r1"))), (QStringList{"a", "b"}));
    // The listing holds the business recipients only. The first one has no scope, reads as
    // "personal" and is left out.
    EXPECT_EQ(ids(s.store().getRecipients()), (QStringList{"b1", "b2"}));
    // Two vaults share this type; the first in stored order is returned.
    EXPECT_EQ(s.store().getVault(QStringLiteral("pellory_pro")).value()->id, QStringLiteral("v1"));
    EXPECT_EQ(s.store().getVault(QStringLiteral("personal")), std::nullopt);
    await(s.store().flush());
    EXPECT_FALSE(QFile::exists(s.t.prefsPath()));
}

TEST(DemoSurfaceStore, RecipientsAreAddedUpdatedAndRemoved)
{
    Surface s;
    // The id given here must be replaced by one of the store's own.
    DemoRecipient given{.id = "ignored", .scope = "business", .name = "Ana", .email = "a@x.test", .phone = "1"};
    const DemoRecipient added = s.store().addRecipient(given);
    EXPECT_TRUE(added.id.startsWith(QStringLiteral("demo_")));
    EXPECT_EQ(added.createdAt, demoIsoTime(startMs * 1000));
    // The name is always given, and the other fields change only when set. An empty optional
    // therefore can't delete a value, which is what the clear flags are for. The scope is not
    // mentioned and stays.
    s.store().updateRecipient(added.id, QStringLiteral("Ana B"),
                              {.phone = QStringLiteral("2"), .role = QStringLiteral("CFO"), .clearEmail = true});
    const DemoRecipient& updated = s.state().recipients[0].value();
    EXPECT_EQ(updated.name, QStringLiteral("Ana B"));
    EXPECT_EQ(updated.email, std::nullopt);
    EXPECT_EQ(updated.phone, QStringLiteral("2"));
    EXPECT_EQ(updated.role, QStringLiteral("CFO"));
    EXPECT_EQ(updated.scope, QStringLiteral("business"));
    // When a value and its clear flag are both given, the flag wins.
    s.store().updateRecipient(added.id, QStringLiteral("Ana C"), {.phone = QStringLiteral("3"), .clearPhone = true});
    EXPECT_EQ(s.state().recipients[0]->phone, std::nullopt);
    s.store().removeRecipient(added.id);
    EXPECT_TRUE(s.state().recipients.isEmpty());
}

TEST(DemoSurfaceStore, ASecondInvitationOfARecipientReplacesTheFirstAtTheEnd)
{
    Surface s;
    DemoRecipientInvitation invitation{.recipientId = "r1", .recipientEmail = "a@x.test", .token = "t1"};
    const auto first = s.store().addRecipientInvitation(invitation);
    const auto other = s.store().addRecipientInvitation({.recipientId = "r2", .token = "t2"});
    // The same recipient with another token. A recipient has one invitation at most, so the first
    // is taken out and the new one added at the end with a new id, behind that of r2.
    invitation.token = QStringLiteral("t3");
    const auto second = s.store().addRecipientInvitation(invitation);
    EXPECT_EQ(ids(s.state().recipientInvitations), (QStringList{other.id, second.id}));
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(second.lastActionAt, second.createdAt);

    // One millisecond is enough to tell the time of the last action from the time of creation.
    s.t.clock->advanceMs(1);
    // Updating sets the status to "sent" even though no sending time is given, and sentAt then
    // stays empty.
    s.store().updateRecipientInvitation(second.id, QStringLiteral("Hello"), std::nullopt);
    const auto& sent = s.state().recipientInvitations[1].value();
    EXPECT_EQ(sent.status, QStringLiteral("sent"));
    EXPECT_EQ(sent.message, QStringLiteral("Hello"));
    EXPECT_EQ(sent.sentAt, std::nullopt);
    EXPECT_EQ(sent.lastActionAt, demoIsoTime((startMs + 1) * 1000));

    // An expiry, when given, replaces the stored one; token and creation stay.
    s.store().updateRecipientInvitation(second.id, std::nullopt, QStringLiteral("2030-01-01T00:00:00.000Z"),
                                        QStringLiteral("2031-01-01T00:00:00.000Z"));
    const auto& renewed = s.state().recipientInvitations[1].value();
    EXPECT_EQ(renewed.expiresAt, QStringLiteral("2031-01-01T00:00:00.000Z"));
    EXPECT_EQ(renewed.message, QStringLiteral("Hello"));
    EXPECT_EQ(renewed.token, QStringLiteral("t3"));
    EXPECT_EQ(renewed.createdAt, second.createdAt);
    // Neither a message nor an expiry is given, so the stored expiry of 2031 has to remain.
    s.store().updateRecipientInvitation(second.id, std::nullopt, std::nullopt);
    EXPECT_EQ(s.state().recipientInvitations[1]->expiresAt, QStringLiteral("2031-01-01T00:00:00.000Z"));
}

TEST(DemoSurfaceStore, RegistrationOfAnUnknownRecipientNotifiesSetsTheViewerAndTheSide)
{
    // There is an invitation for "who" but no recipient record, so the notification has no name to
    // show and uses the id.
    Surface s(doc(R"({"recipientInvitations":[{"id":"i","recipient_id":"who","status":"sent"}]})"));
    s.store().simulateRecipientRegistration(QStringLiteral("who"));
    const DemoOwnerNotification& note = s.state().ownerNotifications[0].value();
    EXPECT_EQ(note.recipientName, QStringLiteral("who"));
    EXPECT_EQ(note.type, QStringLiteral("beneficiary_registered"));
    EXPECT_EQ(note.changedFields, std::nullopt);
    EXPECT_FALSE(note.read);
    EXPECT_EQ(s.state().activeBeneficiaryViewerId, QStringLiteral("who"));
    const auto& invitation = s.state().recipientInvitations[0].value();
    EXPECT_EQ(invitation.status, QStringLiteral("registered"));
    // The invitation and the notification carry the same time, as both belong to one registration.
    EXPECT_EQ(invitation.registeredAt, note.createdAt);
    // Registering also moves the session to the beneficiary's side, which has its own key in the
    // preferences.
    EXPECT_EQ(s.t.scope->feature<SessionScope>().sessionSide().value(), SessionSide::Beneficiary);
    EXPECT_EQ(s.stored(sessionSideKey), QStringLiteral("beneficiary"));
    EXPECT_EQ(s.storedJson()["state"]["activeBeneficiaryViewerId"], "who");

    // Called without an id, this clears the viewer.
    s.store().setActiveBeneficiaryViewer();
    EXPECT_EQ(s.state().activeBeneficiaryViewerId, std::nullopt);
}

TEST(DemoSurfaceStore, NotificationsArePutInFrontAndCutToFifty)
{
    Surface s(doc(R"({"recipients":[{"id":"r","name":"Ana"}]})"));
    // An update with no changed fields does nothing at all: no notification and no write.
    s.store().simulateBeneficiaryContactUpdate(QStringLiteral("r"), {});
    await(s.store().flush());
    EXPECT_FALSE(QFile::exists(s.t.prefsPath()));

    s.store().simulateBeneficiaryContactUpdate(QStringLiteral("r"), {QStringLiteral("name"), QStringLiteral("phone")});
    // The id is copied, because the list it comes from is replaced by the changes below.
    const QString oldest = s.state().ownerNotifications[0]->id;
    EXPECT_EQ(s.state().ownerNotifications[0]->changedFields, QStringLiteral("name, phone"));
    EXPECT_EQ(s.state().ownerNotifications[0]->recipientName, QStringLiteral("Ana"));
    EXPECT_EQ(s.state().ownerNotifications[0]->type, QStringLiteral("beneficiary_updated_contact"));
    // With these 49 the list is exactly full at 50, and the first notification is the last in it.
    // The next one pushes it out.
    for (int i = 0; i < 49; ++i)
        s.store().simulateRecipientRegistration(QStringLiteral("r"));
    EXPECT_EQ(s.state().ownerNotifications.size(), 50);
    EXPECT_EQ(s.state().ownerNotifications.last()->id, oldest);
    s.store().simulateBeneficiaryContactUpdate(QStringLiteral("r"), {QStringLiteral("email")});
    EXPECT_EQ(s.state().ownerNotifications.size(), 50);
    EXPECT_FALSE(ids(s.state().ownerNotifications).contains(oldest));
    EXPECT_EQ(s.state().ownerNotifications[0]->changedFields, QStringLiteral("email"));
}

TEST(DemoSurfaceStore, MarkOwnerNotificationsRead)
{
    const char* notes = R"({"ownerNotifications":[{"id":"n1"},{"id":"n2","read":true},{"id":"n3"}]})";
    // Gathers the read flags in list order, so one comparison covers all the notifications.
    const auto reads = [](const DemoSurfaceState& state) {
        QList<bool> out;
        for (const auto& note : state.ownerNotifications)
            out.append(note->read);
        return out;
    };
    {
        Surface s(doc(notes));
        // An empty list stands for all notifications, not for none.
        s.store().markOwnerNotificationsRead(QStringList{});
        EXPECT_EQ(reads(s.state()), (QList<bool>{true, true, true}));
    }
    {
        Surface s(doc(notes));
        // Only the listed ones are marked, whatever the order of the ids. n2 was read before and
        // stays read.
        s.store().markOwnerNotificationsRead(QStringList{QStringLiteral("n3"), QStringLiteral("n2")});
        EXPECT_EQ(reads(s.state()), (QList<bool>{false, true, true}));
        EXPECT_EQ(ids(s.state().ownerNotifications), (QStringList{"n1", "n2", "n3"}));
    }
    {
        // An id that matches nothing still writes the document.
        Surface s(doc(notes));
        s.store().markOwnerNotificationsRead(QStringList{QStringLiteral("none")});
        EXPECT_EQ(reads(s.state()), (QList<bool>{false, true, false}));
        ASSERT_TRUE(s.stored().has_value());
        EXPECT_EQ(s.storedJson()["state"]["ownerNotifications"].size(), 3u);
    }
}

TEST(DemoSurfaceStore, TwoChangesInARowAndTheSecondWriteHoldsBoth)
{
    Surface s;
    // The test does not wait between the two changes. Each write holds the whole state, so the
    // second one must contain the recipient as well.
    const DemoRecipient added = s.store().addRecipient({.name = "Ana"});
    s.store().addVaultEntries({quickEntry("Deed")});
    const OrderedJson written = s.storedJson();
    EXPECT_EQ(written["state"]["recipients"][0]["id"], added.id.toStdString());
    EXPECT_EQ(written["state"]["vaultEntries"][0]["title"], "Deed");
}

TEST(DemoSurfaceStore, EachListSignalsOnlyWhenReplaced)
{
    Surface s;
    DemoSurfaceController& store = s.store();
    QSignalSpy changed(&store, &DemoSurfaceController::changed);
    QSignalSpy notifications(&store, &DemoSurfaceController::ownerNotificationsChanged);
    QSignalSpy entries(&store, &DemoSurfaceController::vaultEntriesChanged);
    QSignalSpy viewer(&store, &DemoSurfaceController::activeBeneficiaryViewerChanged);
    // Every change sends changed(), and a list's own signal comes only when that list was
    // replaced, so a page bound to the notifications is not refreshed for a new entry.
    store.addVaultEntries({quickEntry("Deed")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(entries.count(), 1);
    EXPECT_EQ(notifications.count(), 0);
    store.markOwnerNotificationsRead(); // on an empty list: still a new list
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(notifications.count(), 1);
    EXPECT_EQ(entries.count(), 1);
    EXPECT_EQ(viewer.count(), 0);
    // Demo mode is no part of the state, so changed() is not sent.
    store.setDemoMode(false);
    EXPECT_EQ(changed.count(), 2);
}

TEST(DemoSurfaceStore, AFailedWriteKeepsTheStateReportsOnceAndTheNextChangeWritesEverything)
{
    Surface s;
    DemoSurfaceController& store = s.store();
    QSignalSpy failed(&store, &DemoSurfaceController::writeFailed);
    LoggedMessages log;
    // The file cannot be replaced while its path is a folder.
    ASSERT_TRUE(QDir().mkdir(s.t.prefsPath()));
    const DemoRecipient added = store.addRecipient({.name = "Ana"});
    // The write ends after addRecipient has returned, so its failure has to be waited for.
    ASSERT_TRUE(failed.wait(3000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(log.startingWith(QStringLiteral("[customer-surface]")).size(), 1);
    // The log line reports the failure without any content of the document.
    EXPECT_FALSE(log.startingWith(QStringLiteral("[customer-surface]"))[0].contains(QStringLiteral("Ana")));
    // The state in memory keeps the recipient although it did not reach the file.
    EXPECT_EQ(ids(store.state().recipients), QStringList{added.id});

    ASSERT_TRUE(QDir().rmdir(s.t.prefsPath()));
    // No write of the recipient is asked for again. The next change carries it along, because the
    // whole state is written each time.
    store.addVaultEntries({quickEntry("Deed")});
    const OrderedJson written = s.storedJson();
    EXPECT_EQ(written["state"]["recipients"][0]["id"], added.id.toStdString());
    EXPECT_EQ(written["state"]["vaultEntries"].size(), 1u);
    EXPECT_EQ(failed.count(), 1);
}

// ---- documents of other versions

// A recipient with a member this version does not know, a list in the state
// and a member of the document that it does not know either.
QString withUnknowns(int version)
{
    // The unknown members sit at three levels: in a record, in the state and in the envelope. The
    // version decides whether the document may be written back or only shown.
    return QStringLiteral(R"({"state":{"recipients":[{"id":"r","name":"Ana","pronouns":"she","scope":"business"}],)"
                          R"("futureList":[{"id":"f","weights":[1.5,2]}]},"version":%1,"futureTop":{"k":1}})")
        .arg(version);
}

// Every change refused, each with writeFailed and one line, and nothing written:
// the stored text stays byte for byte, nothing is kept aside, no session side set.
void expectEveryChangeRefused(Surface& s, const QStringList& recipients)
{
    // The starting document is held by the scope's preferences while no file exists yet.
    // "Unchanged" is therefore checked there, and any file at all would be a failure.
    DemoSurfaceController& store = s.store();
    const std::optional<QString> before = s.t.scope->preferences().getString(customerSurfaceKey);
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_EQ(ids(store.state().recipients), recipients);
    QSignalSpy failed(&store, &DemoSurfaceController::writeFailed);
    QSignalSpy changed(&store, &DemoSurfaceController::changed);
    // Set up once the store has read its document, so the log holds the lines of the three refused
    // changes and nothing else.
    LoggedMessages log;
    store.addRecipient({.name = "Bea"});
    store.updateRecipient(QStringLiteral("r"), QStringLiteral("Ana B"));
    // A registration would also set the session side. The list of keys below shows that a refused
    // one leaves that alone too.
    store.simulateRecipientRegistration(QStringLiteral("r"));
    EXPECT_EQ(failed.count(), 3);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(ids(store.state().recipients), recipients);
    await(store.flush());
    QCoreApplication::processEvents();
    EXPECT_EQ(s.t.scope->preferences().getString(customerSurfaceKey), before);
    EXPECT_EQ(s.t.scope->preferences().keys(), QStringList{customerSurfaceKey});
    EXPECT_FALSE(QFile::exists(s.t.prefsPath()));
    EXPECT_EQ(log.startingWith(QStringLiteral("[customer-surface]")).size(), 3);
    // The owner is told the change was not made.
    EXPECT_EQ(s.t.scope->registry().get<SnackMessenger>().current().title,
              QStringLiteral("This data was saved by a newer version of Testavia or cannot be opened on this device, "
                             "so it is left as it is. Your change was not made."));
}

TEST(DemoSurfaceDocument, ADocumentOfANewerVersionIsShownButNeverWritten)
{
    // recipients are the ids that must still be shown. Where this version can't read the records,
    // the list is empty but the document is still not unreadable, so no copy is kept aside.
    const struct {
        const char* name;
        QString document;
        QStringList recipients;
    } cases[] = {
        {"records this version reads", withUnknowns(11), {QStringLiteral("r")}},
        {"records this version cannot read",
         QStringLiteral(R"({"state":{"recipients":[{"id":4,"name":"Zelda Quill"}]},"version":12})"), {}},
        {"a version beyond 64 bits", QStringLiteral(R"({"state":{},"version":18446744073709551615})"), {}},
    };
    // Inside the seal, and in the clear as an earlier build of the newer
    // version may have left it.
    for (const Stored form : {Stored::sealed, Stored::clear})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(form == Stored::sealed ? "sealed" : "clear");
            // A clear document is normally sealed at once. One of a newer version must not be, as
            // that would already be a write.
            Surface s(c.document, form);
            EXPECT_EQ(s.store().unreadableReason(), QString());
            expectEveryChangeRefused(s, c.recipients);
        }
}

TEST(DemoSurfaceDocument, ASealThatDoesNotOpenHereIsLeftAsItIs)
{
    const QString document = doc(R"({"recipients":[{"id":"r","name":"Ana"}]})");
    // Sealed under the right preference key but by a sealer with another key of its own, so
    // opening it here fails.
    const QString otherDevice = await(sealValue(std::make_shared<MemorySealer>("another device"), customerSurfaceKey, document));
    // The same text with another number in its prefix stands for a seal form this version does not
    // know.
    QString laterSeal = otherDevice;
    laterSeal.replace(QStringLiteral("sealed/1/"), QStringLiteral("sealed/2/"));
    // Sealed for another key of the file: it does not open under this one.
    const QString movedKey = sealedText(customerSurfaceKey + QStringLiteral(".old"), document);
    for (const QString& stored : {otherDevice, laterSeal, movedKey, QStringLiteral("sealed/1/device:not base64!")}) {
        SCOPED_TRACE(stored.toStdString());
        // The values go in as they are; the constructor for documents would wrap them in a second,
        // valid seal.
        Surface s(QHash<QString, PreferenceStore::Value>{{customerSurfaceKey, stored}});
        // Nothing can be shown from a closed seal, so the state is that of a first start. Unlike
        // after an unreadable text, changes are refused here, since they would replace a document
        // that may open elsewhere.
        EXPECT_EQ(s.state(), mergeSeed(DemoSurfaceState{}));
        expectEveryChangeRefused(s, {});
    }
}

TEST(DemoSurfaceDocument, AClearDocumentOfAnEarlierBuildIsRewrittenSealedAtOnce)
{
    // Contacts, an invitation token and a quick-add title that must not lie in the clear.
    const QString document = doc(
        R"({"recipients":[{"id":"r","name":"Zelda Quill","email":"zelda@example.test","phone":"+44 7700 900123"}],)"
        R"("vaultEntries":[{"id":"e","title":"bank pin 4711","data":{"addedVia":"quick-add"}}],)"
        R"("recipientInvitations":[{"id":"i","recipient_id":"r","token":"tok-9f8e7d6c"}]})");
    Surface s(document, Stored::clear);
    ASSERT_FALSE(s.store().isReadOnly());
    ASSERT_EQ(s.state().recipients.size(), 1);
    // Written at once, without a change.
    await(s.store().flush());
    // The raw bytes are searched, not the opened value, so a clear copy under any key of the file
    // would be found.
    QFile file(s.t.prefsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const char* typed : {"Zelda Quill", "zelda@example.test", "+44 7700 900123", "bank pin 4711", "tok-9f8e7d6c"})
        EXPECT_FALSE(bytes.contains(typed)) << typed;
    // Inside the seal, the text a change of this version would have written.
    const DemoSurfaceState read = DemoSurfaceState::fromText(s.stored().value());
    // Sealing the old document does more than wrap it: the text is read, the default business
    // vault is added, and the result is written in the current form.
    EXPECT_EQ(read, mergeSeed(DemoSurfaceState::fromText(document)));
    EXPECT_EQ(s.stored().value().toStdString(), read.toDocument());

    // A later change writes sealed too, and a new run opens it.
    s.store().addRecipient({.name = "Omar Said", .email = QStringLiteral("omar@example.test")});
    await(s.store().flush());
    ASSERT_TRUE(file.seek(0));
    EXPECT_FALSE(file.readAll().contains("omar@example.test"));
    AppScopeOptions options;
    // The new run needs the same sealer, or it would find a seal it can't open.
    options.deviceSealer = s.t.sealer;
    AppScope next(s.t.reopen(), options);
    EXPECT_EQ(next.feature<SurfaceScope>().demoSurface().state(), s.state());
}



TEST(DemoSurfaceDocument, CopiesAnEarlierBuildKeptAsideInTheClearAreSealed)
{
    // Two copies from earlier runs, one in the clear and one sealed already, under keys with times
    // before the start of the clock.
    const QString aside = customerSurfaceKey + QStringLiteral(".unreadable.1600000000000");
    const QString sealedAside = customerSurfaceKey + QStringLiteral(".unreadable.1600000000001");
    const QString alreadySealed = sealedText(sealedAside, QStringLiteral("kept before"));
    // The clear copy lacks its last brace and is no valid JSON. It has to be sealed as plain text,
    // without being read.
    Surface s(QHash<QString, PreferenceStore::Value>{{aside, QStringLiteral("{\"state\":{\"recipients\":[{\"name\":\"Zelda Quill\"}]}")},
                                                     {sealedAside, alreadySealed}});
    // Making the store is enough to seal the old copies; the test makes no change.
    s.store();
    EXPECT_EQ(s.stored(aside), QStringLiteral("{\"state\":{\"recipients\":[{\"name\":\"Zelda Quill\"}]}"));
    // The sealed form itself is compared, so a copy that was sealed before must be left untouched
    // and not sealed anew.
    EXPECT_EQ(s.raw(sealedAside), alreadySealed);
    QFile file(s.t.prefsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Zelda Quill"));
}

TEST(DemoSurfaceDocument, MembersThisVersionDoesNotKnowAreWrittenBack)
{
    for (const int version : {9, 10}) {
        SCOPED_TRACE(version);
        // The same text as for the newer version, but with a number this version may write, so the
        // unknown members have to survive a real change.
        Surface s(withUnknowns(version));
        ASSERT_FALSE(s.store().isReadOnly());
        // The recipient itself changes; a business vault is replaced by a changed copy.
        s.store().updateRecipient(QStringLiteral("r"), QStringLiteral("Ana B"), {.phone = QStringLiteral("+1 555")});
        // The default vault is replaced by a copy with a new index, so a second kind of record
        // goes through a change.
        s.store().reorderBusinessVaults({defaultBusinessVaultId});
        const OrderedJson written = s.storedJson();
        const OrderedJson& recipient = written["state"]["recipients"][0];
        EXPECT_EQ(recipient["name"], "Ana B");
        EXPECT_EQ(recipient["phone"], "+1 555");
        EXPECT_EQ(recipient["pronouns"], "she");
        // The thirteen known fields and the unknown one.
        EXPECT_EQ(recipient.size(), 14u);
        EXPECT_EQ(written["state"]["futureList"].dump(), R"([{"id":"f","weights":[1.5,2]}])");
        EXPECT_EQ(written["futureTop"].dump(), R"({"k":1})");
        // A document of version 9 is written back with the current number, even though it holds
        // members this version does not know.
        EXPECT_EQ(written["version"], customerSurfaceVersion);
        // Read back, the unknown members stay with the same records.
        const DemoSurfaceState again = DemoSurfaceState::fromText(s.stored().value());
        EXPECT_EQ(again, s.state());
    }
}

TEST(DemoSurfaceDocument, AVersionThatIsNotAnIntegerMakesTheDocumentUnreadable)
{
    for (const char* version : {"\"11\"", "10.5", "true"}) {
        // None of these counts as a newer version, not even "11" in quotes. The document is
        // treated as unreadable, so the store stays writable and is not locked.
        Surface s(QStringLiteral(R"({"state":{},"version":%1})").arg(QLatin1String(version)));
        EXPECT_FALSE(s.store().isReadOnly()) << version;
        EXPECT_NE(s.store().unreadableReason(), QString()) << version;
    }
}

TEST(DemoSurfaceQml, PagesReadTheListsAndMakeChanges)
{
    // The recipient has a name, so the page can show "Ana" where an unknown recipient would appear
    // by id.
    Surface s(doc(R"({"recipients":[{"id":"r","name":"Ana"}]})"));
    const QByteArray qml = "import QtQuick\nimport Testavia.Session\nimport Testavia.Surface\n"
                           "Window { width: 200; height: 100; visible: true\n"
                           "  Item { objectName: 'reader'\n"
                           "    property int notes: DemoSurface.ownerNotifications.length\n"
                           "    property string firstName: DemoSurface.ownerNotifications.length\n"
                           "        ? DemoSurface.ownerNotifications[0].recipientName : ''\n"
                           "    property bool firstRead: DemoSurface.ownerNotifications.length\n"
                           "        ? DemoSurface.ownerNotifications[0].read : false\n"
                           "    property string viewer: DemoSurface.activeBeneficiaryViewerId\n"
                           "    function register() { DemoSurface.simulateRecipientRegistration('r') }\n"
                           "    function markAll() { DemoSurface.markOwnerNotificationsRead([]) } } }\n";
    // The page reads the store through bindings only, so a value that changes below proves that
    // the matching signal reached it.
    test::QuickProbe probe(*s.t.scope, qml);
    QQuickItem* reader = probe.require(QStringLiteral("reader"));
    EXPECT_EQ(reader->property("notes").toInt(), 0);
    // The call runs directly on this thread, so the bindings are up to date when it returns and
    // nothing has to be waited for.
    QMetaObject::invokeMethod(reader, "register");
    EXPECT_EQ(reader->property("notes").toInt(), 1);
    EXPECT_EQ(reader->property("firstName").toString(), QStringLiteral("Ana"));
    EXPECT_EQ(reader->property("viewer").toString(), QStringLiteral("r"));
    // The empty list from the page means all notifications here too. The change must arrive both
    // in the page's property and in the state.
    QMetaObject::invokeMethod(reader, "markAll");
    EXPECT_TRUE(reader->property("firstRead").toBool());
    EXPECT_TRUE(s.state().ownerNotifications[0]->read);
}

} // namespace
