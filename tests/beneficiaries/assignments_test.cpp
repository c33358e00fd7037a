// The owner's assignments: the document and its reader, what each
// beneficiary's package holds, the service's refusals and failed writes, the
// sealed document of a real owner across sessions (and one it cannot read,
// left as it is), and the beneficiaries read from the recipients.
#include "features/beneficiaries/assignments.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/beneficiaries/inheritance_service.h"
#include "features/recipients/recipients_list.h"
#include "features/recipients/recipients_scope.h"
#include "platform/preference_store.h"
#include "prefs/sealed_value.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/memory_recipients_transport.h"
#include "support/read_only_folder.h"
#include "support/stored_preference.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QFile>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

const QString identity = QStringLiteral("personal-identification");
const QString legal = QStringLiteral("legal-financial-documents");
const QString assets = QStringLiteral("assets-digital-access");
const QString home = QStringLiteral("home-possessions");
const QString memories = QStringLiteral("memories-personal-notes");

// The name follows from the id, so two assignments made with the same arguments compare equal. The
// two flags for release and other beneficiaries keep their defaults unless a test sets them.
BeneficiaryAssignment assignment(const QString& id, QStringList sections, std::set<AssignmentDisclosure> disclosures = {})
{
    return BeneficiaryAssignment{.beneficiaryId = id,
                                 .name = QStringLiteral("Heir ") + id,
                                 .sectionIds = std::move(sections),
                                 .disclosures = std::move(disclosures)};
}

} // namespace

TEST(AssignmentPackages, EachDisclosureShowsWhatItAndTheOnesBeforeItAllow)
{
    // Each entry is a title with its number of attachments. The memories section is left out on
    // purpose, so that the rows below also cover an assigned section without entries.
    const SectionEntries entries{
        {legal, {{QStringLiteral("Will"), 2}, {QStringLiteral("Bank account"), 0}}},
        {home, {{QStringLiteral("House"), 1}}},
    };
    using D = AssignmentDisclosure;
    struct Row {
        const char* name;
        std::set<D> disclosures;
        QList<PackageSection> expected;
    };
    const QStringList willAndBank{QStringLiteral("Will"), QStringLiteral("Bank account")};
    // After the section id come the titles, the number of entries, whether contents are shown, and
    // the number of attachments. A count of -1 means not disclosed, while 0 means disclosed and
    // empty. For the legal section the entries are Will and Bank account, hence 2, and the
    // attachments are 2 + 0 = 2.
    const Row rows[] = {
        {"existence only", {}, {{legal, {}, -1, false, -1}, {memories, {}, -1, false, -1}}},
        {"titles", {D::titles}, {{legal, willAndBank, 2, false, -1}, {memories, {}, 0, false, -1}}},
        {"contents include titles", {D::contents}, {{legal, willAndBank, 2, true, -1}, {memories, {}, 0, true, -1}}},
        {"attachments include contents", {D::attachments}, {{legal, willAndBank, 2, true, 2}, {memories, {}, 0, true, 0}}},
        {"all", {D::titles, D::contents, D::attachments}, {{legal, willAndBank, 2, true, 2}, {memories, {}, 0, true, 0}}},
    };
    for (const Row& row : rows) {
        const QList<PackageSection> package = packageFor(assignment(QStringLiteral("1"), {legal, memories}, row.disclosures), entries);
        EXPECT_EQ(package, row.expected) << row.name;
    }
    // Two legal entries and one in home make 3. Without disclosures the sections hold -1, which
    // must count as nothing: adding them up would give -2 and not 0.
    EXPECT_EQ(packageEntryCount(packageFor(assignment(QStringLiteral("1"), {legal, home}, {D::titles}), entries)), 3);
    EXPECT_EQ(packageEntryCount(packageFor(assignment(QStringLiteral("1"), {legal, home}), entries)), 0);

    // The legacy preview: every section until something is assigned, then the
    // sections someone receives.
    EXPECT_FALSE(deliveredSections({}).has_value());
    // The result is the union over all beneficiaries, so the legal section, given to both, appears
    // once.
    EXPECT_EQ(deliveredSections({assignment(QStringLiteral("1"), {legal}), assignment(QStringLiteral("2"), {legal, home})}),
              (QSet<QString>{legal, home}));
}

TEST(AssignmentsDocument, ReadsWhatItWritesAndRefusesWhatItDoesNotKnow)
{
    // One assignment with both flags and two disclosures set, and one with everything at its
    // default, so that the round trip covers both forms.
    BeneficiaryAssignment full = assignment(QStringLiteral("7"), {identity, memories},
                                            {AssignmentDisclosure::titles, AssignmentDisclosure::attachments});
    full.notifyOnRelease = true;
    full.mayKnowOthers = true;
    const QList<BeneficiaryAssignment> list{full, assignment(QStringLiteral("9"), {assets})};
    EXPECT_EQ(decodeAssignments(encodeAssignments(list)), list);

    // In order: no JSON, no object, no version, a later version, no list, no id, an unknown
    // section and an unknown disclosure. Unknown values are refused and not skipped, since a
    // skipped one would be lost when the list is next saved.
    const char* refused[] = {
        "",
        "[]",
        R"({"assignments":[]})",
        R"({"v":2,"assignments":[]})",
        R"({"v":1})",
        R"({"v":1,"assignments":[{"name":"A","sections":[]}]})",
        R"({"v":1,"assignments":[{"id":"1","name":"A","sections":["to-be-destroyed"]}]})",
        R"({"v":1,"assignments":[{"id":"1","name":"A","sections":[],"disclosures":["everything"]}]})",
    };
    for (const char* text : refused)
        EXPECT_THROW(decodeAssignments(QString::fromUtf8(text)), FormatException) << text;
}

namespace {

// A store in memory whose writes fail when told to.
class MemoryAssignmentsStore : public AssignmentsStore {
public:
    // The base class gets a null second argument, which works here because read and persist are
    // both overridden and use nothing but the members below.
    explicit MemoryAssignmentsStore(PreferenceStore& prefs) : AssignmentsStore(prefs, nullptr) {}
    QCoro::Task<QList<BeneficiaryAssignment>> read() override
    {
        if (unreadable)
            throw AssignmentsUnreadableException(QStringLiteral("a later version"));
        co_return stored;
    }
    // The list is taken by value, so it lives in the coroutine's frame while the write is held. It
    // reaches stored after the wait, which means that a held write has started but is not yet
    // visible to a reader.
    QCoro::Task<void> persist(QList<BeneficiaryAssignment> assignments) override
    {
        if (failWrites)
            throw FormatException(QStringLiteral("cannot write Heir 1"));
        // Counted before the wait, so a test can see that a write is under way while it is still
        // held; a write told to fail is not counted.
        ++writesStarted;
        // The check for isEnded is needed because the signal is not repeated: a write that begins
        // after the release would otherwise wait for it forever.
        if (holdWrites && !release.isEnded())
            co_await qCoro(&release, &ChangeStream::ended);
        stored = std::move(assignments);
    }
    QList<BeneficiaryAssignment> stored;
    bool holdWrites = false;
    int writesStarted = 0;
    ChangeStream release;
    bool failWrites = false;
    bool unreadable = false;
};

// Members are initialised in the order they are declared, and each one here uses those above it:
// the scope gives the preferences, these go into the store, and the service is built on the store.
// The delivery settings get empty keys, as these tests touch assignments alone.
struct AssignmentService : ::testing::Test {
    TestScope t;
    PreferenceStore& prefs = t.scope->registry().get<PreferenceStore>();
    std::shared_ptr<MemoryAssignmentsStore> store = std::make_shared<MemoryAssignmentsStore>(prefs);
    std::shared_ptr<MockInheritanceService> service = std::make_shared<MockInheritanceService>(
        std::make_shared<DeliverySettingsStore>(prefs, *t.clock, OwnerKeys(), std::nullopt, nullptr, nullptr), store);
};

} // namespace

TEST_F(AssignmentService, ASaveReplacesTheBeneficiarysAssignmentAndNoSectionRemovesIt)
{
    // Sections come back in the order they are offered, each once.
    await(service->saveAssignment(assignment(QStringLiteral("1"), {memories, identity, memories})));
    await(service->saveAssignment(assignment(QStringLiteral("2"), {home})));
    // Saving for "1" again replaces its entry in place: the list stays 1, 2 although "2" was saved
    // in between. The sections are replaced too, not merged, so identity and memories are gone.
    await(service->saveAssignment(assignment(QStringLiteral("1"), {legal}, {AssignmentDisclosure::titles})));
    const QList<BeneficiaryAssignment> expected{
        assignment(QStringLiteral("1"), {legal}, {AssignmentDisclosure::titles}),
        assignment(QStringLiteral("2"), {home})};
    EXPECT_EQ(await(service->assignments()), expected);
    // The store is checked as well as the service, so a change held in memory alone would not
    // pass.
    EXPECT_EQ(store->stored, expected);

    // An assignment without sections is the way to remove one; there is no separate call for it in
    // these tests.
    await(service->saveAssignment(assignment(QStringLiteral("1"), {})));
    EXPECT_EQ(await(service->assignments()), QList<BeneficiaryAssignment>{assignment(QStringLiteral("2"), {home})});
}

TEST_F(AssignmentService, TwoSavesMadeTogetherBothLand)
{
    // Holding the first write keeps it open long enough for the second save to overlap with it.
    store->holdWrites = true;
    int finished = 0;
    // The lambda has to be a named variable that outlives both coroutines: its captures live in
    // the lambda object and not in the coroutine frame, so calling a temporary one would leave
    // them dangling after the first suspension.
    const auto save = [&](BeneficiaryAssignment a) -> QCoro::Task<void> {
        co_await service->saveAssignment(std::move(a));
        ++finished;
    };
    // A QCoro task starts running when it is called and goes on after the returned object is
    // dropped, so both saves are in progress without being awaited. The finished counter stands in
    // for the await.
    save(assignment(QStringLiteral("1"), {home}));
    save(assignment(QStringLiteral("2"), {legal}));
    // The second waits for the first's write.
    ASSERT_TRUE(test::waitUntil([&] { return store->writesStarted == 1; }));
    // One write started and no save finished: the second save has not reached the store, nor
    // returned early.
    EXPECT_EQ(finished, 0);
    // Lets the held write go on and also keeps the second one from waiting, since the stream then
    // counts as ended.
    store->release.end();
    ASSERT_TRUE(test::waitUntil([&] { return finished == 2; }));
    // Both entries survive only if the second save builds on the list that the first one wrote.
    // Had it read the list earlier, its write would have dropped beneficiary 1.
    EXPECT_EQ(store->stored, (QList<BeneficiaryAssignment>{assignment(QStringLiteral("1"), {home}),
                                                           assignment(QStringLiteral("2"), {legal})}));
}

TEST_F(AssignmentService, AnUnknownSectionIsRefusedByNameAndChangesNothing)
{
    await(service->saveAssignment(assignment(QStringLiteral("1"), {home})));
    try {
        // The legal section is valid, so this also shows that a save is refused as a whole: the
        // known part of it is not stored.
        await(service->saveAssignment(assignment(QStringLiteral("1"), {legal, QStringLiteral("to-be-destroyed")})));
        FAIL() << "no refusal";
    } catch (const UnknownSectionException& e) {
        EXPECT_EQ(e.sectionId(), QStringLiteral("to-be-destroyed"));
        // The message carries the id in quotes, so whoever reads it can tell which section was
        // meant.
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"to-be-destroyed\""))) << e.text().toStdString();
    }
    EXPECT_EQ(store->stored, QList<BeneficiaryAssignment>{assignment(QStringLiteral("1"), {home})});
}

TEST_F(AssignmentService, AFailedWriteKeepsTheEarlierAssignments)
{
    await(service->saveAssignment(assignment(QStringLiteral("1"), {home})));
    int changes = 0;
    // Connected after the first save, so that its change is not counted and the expected number
    // stays at zero.
    QObject::connect(&service->assignmentChanges(), &ChangeStream::event, [&] { ++changes; });
    store->failWrites = true;
    EXPECT_THROW(await(service->saveAssignment(assignment(QStringLiteral("1"), {legal}))), FormatException);
    EXPECT_EQ(await(service->assignments()), QList<BeneficiaryAssignment>{assignment(QStringLiteral("1"), {home})});
    // A listener told of a change would reload or show something that was never stored, so a
    // failed write has to stay silent.
    EXPECT_EQ(changes, 0);
}

TEST_F(AssignmentService, AnUnreadableDocumentIsNeitherAnEmptyListNorWrittenOver)
{
    store->unreadable = true;
    EXPECT_THROW(await(service->assignments()), AssignmentsUnreadableException);
    // A save has to read the list first, so it meets the same exception. Treating the unreadable
    // document as empty would replace everything in it with this single assignment.
    EXPECT_THROW(await(service->saveAssignment(assignment(QStringLiteral("1"), {home}))), AssignmentsUnreadableException);
    EXPECT_TRUE(store->stored.isEmpty());
}

namespace {

// Made once and shared by the tests. Unlocking with the same keys each time is what lets a later
// session open what an earlier one sealed.
const test::TestOwner& owner()
{
    static const test::TestOwner made = test::makeOwner(*test::realCore());
    return made;
}

// The application's scope over the real core and the inheritor service in
// memory, the owner's session opened and closed by hand.
struct SealedAssignments : ::testing::Test {
    // Registered in the constructor, before a test asks for a feature, so that the recipients
    // scope finds the seam in memory. The callback returns a reference to a member, which the
    // fixture keeps alive.
    SealedAssignments()
    {
        t.scope->registry().provide<RecipientsTransportSeam>([this]() -> RecipientsTransportSeam& { return seam; });
    }
    BeneficiariesScope& beneficiaries() { return t.scope->feature<BeneficiariesScope>(); }
    VaultSessionController& session() { return t.scope->feature<SessionScope>().session(); }
    void unlock() { session().unlock(owner().userId, QStringLiteral("token"), owner().keys); }
    std::shared_ptr<InheritanceService> service() { return beneficiaries().inheritanceService(); }
    PreferenceStore& prefs() { return t.scope->registry().get<PreferenceStore>(); }
    // Flushes first and then reads the file, so the result is what is on disk and not what the
    // preference store holds in memory.
    QString storedText()
    {
        await(prefs().flush());
        return test::storedPreferenceText(t.prefsPath(), AssignmentsKeys::stored);
    }
    // Returns the id as decimal text, the form a beneficiary's id has; the transport and the
    // repository take the number, hence the toLongLong calls in the test.
    QString addRecipient(const QString& name, const QString& relationship)
    {
        RecipientProfile profile;
        profile.name = name;
        profile.relationship = relationship;
        profile.email = name.toLower() + QStringLiteral("@example.org");
        return QString::number(await(t.scope->feature<RecipientsScope>().recipientsRepository()->add(profile)).id);
    }

    // The declaration order matters for destruction too: the scope is declared last and so goes
    // first, while the seam and transport it refers to still exist.
    std::shared_ptr<test::MemoryRecipientsTransport> transport = std::make_shared<test::MemoryRecipientsTransport>();
    RecipientsTransportSeam seam{transport};
    TestScope t{{}, [](AppScopeOptions& o) { o.coreLib = test::realCore(); }};
};

} // namespace

TEST_F(SealedAssignments, TheBeneficiariesAreTheLiveRecipients)
{
    unlock();
    const QString ann = addRecipient(QStringLiteral("Ann"), QStringLiteral("Daughter"));
    const QString ben = addRecipient(QStringLiteral("Ben"), QStringLiteral("Son"));
    // Set directly in the transport, as if the recipient had registered on their own. This is what
    // makes Ben Registered while Ann, without an inheritor id, remains Sent.
    transport->find(ben.toLongLong())->inheritorId = QStringLiteral("inheritor-b");
    QList<Beneficiary> expected{{ann, QStringLiteral("Ann"), QStringLiteral("Daughter"), BeneficiaryStatus::Sent},
                                {ben, QStringLiteral("Ben"), QStringLiteral("Son"), BeneficiaryStatus::Registered}};
    EXPECT_EQ(await(service()->beneficiaries()), expected);

    // The live list follows the recipients' list as the pages reload it.
    LiveQuery<QList<Beneficiary>>& live = beneficiaries().beneficiaries();
    // The live value may still be loading or hold an earlier list, so the test waits for the
    // expected one and checks hasValue before reading it.
    ASSERT_TRUE(test::waitUntil([&] { return live.value().hasValue() && live.value().value() == expected; }));
    await(t.scope->feature<RecipientsScope>().recipientsRepository()->revoke(ann.toLongLong()));
    // The pages' list loading again (here its first load) tells the live list.
    t.scope->feature<RecipientsScope>().recipientsList().read();
    // Ann is the first of the two, so a revoked recipient is expected to disappear from the list
    // and not to stay with another status.
    expected.removeFirst();
    ASSERT_TRUE(test::waitUntil([&] { return live.value().hasValue() && live.value().value() == expected; }));

    session().signOut();
    // Without a session the call throws; an empty list would look like an owner who has no
    // beneficiaries.
    EXPECT_THROW(await(service()->beneficiaries()), VaultLockedException);
}

TEST_F(SealedAssignments, AssignmentsAreSealedAndReadBackInTheNextSession)
{
    unlock();
    BeneficiaryAssignment saved = assignment(QStringLiteral("41"), {legal, memories}, {AssignmentDisclosure::contents});
    // The ë checks that text beyond ASCII survives sealing and reading back. The search in the
    // file uses the surname, which is plain ASCII and would be found whichever way the ë was
    // written.
    saved.name = QStringLiteral("Zoë Quartermaine");
    saved.notifyOnRelease = true;
    await(service()->saveAssignment(saved));

    const QString stored = storedText();
    EXPECT_TRUE(isSealedValue(stored)) << stored.toStdString();
    QFile file(t.prefsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The whole file is searched and not just the stored value, so a copy in the clear under
    // another key would be found too. The words cover the name, both section ids and the
    // disclosure.
    for (const char* clear : {"Quartermaine", "legal-financial", "memories-personal", "contents"})
        EXPECT_FALSE(bytes.contains(clear)) << clear;

    // Locked, nothing is read as the truth; the next session reads them back.
    session().signOut();
    EXPECT_THROW(await(service()->assignments()), VaultLockedException);
    unlock();
    EXPECT_EQ(await(service()->assignments()), QList<BeneficiaryAssignment>{saved});

    // A value an earlier build kept in the clear is read, and sealed at the
    // next save.
    await(prefs().setString(AssignmentsKeys::stored, encodeAssignments({saved})));
    // Starts a new session after the stored text was replaced, so that the next read has to come
    // from that text and not from what the last session had loaded.
    session().signOut();
    unlock();
    EXPECT_EQ(await(service()->assignments()), QList<BeneficiaryAssignment>{saved});
    // The document is written as a whole, so saving another beneficiary is enough to seal the
    // entry that had been in the clear.
    await(service()->saveAssignment(assignment(QStringLiteral("42"), {home})));
    EXPECT_TRUE(isSealedValue(storedText()));
}

TEST_F(SealedAssignments, ADocumentItCannotReadIsLeftByteForByte)
{
    unlock();
    await(service()->saveAssignment(assignment(QStringLiteral("1"), {home})));
    const QString sealed = storedText();
    QString flipped = sealed;
    // Changes one character near the end and keeps the length. An A becomes B and everything else
    // becomes A, so the result is sure to differ from the original.
    flipped[flipped.size() - 2] = flipped.at(flipped.size() - 2) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // One row for each way of failing: a form of seal that is not known, a known form whose
    // content no longer opens, and readable JSON with a version that is not known.
    const std::pair<const char*, QString> rows[] = {
        {"a later form", QStringLiteral("sealed/2/owner:AAAA")},
        {"a damaged seal", flipped},
        {"a later version in the clear", QStringLiteral(R"({"v":2,"assignments":[]})")},
    };
    for (const auto& [name, text] : rows) {
        await(prefs().setString(AssignmentsKeys::stored, text));
        // Each row gets a session of its own, so the list read under the previous text cannot hide
        // the new one.
        session().signOut();
        unlock();
        EXPECT_THROW(await(service()->assignments()), AssignmentsUnreadableException) << name;
        EXPECT_THROW(await(service()->saveAssignment(assignment(QStringLiteral("2"), {legal}))),
                     AssignmentsUnreadableException)
            << name;
        // Compared after both the read and the refused save, so neither of them may rewrite,
        // reseal or clear the value.
        EXPECT_EQ(storedText(), text) << name;

        // The live query has to end in an error as well: a page showing an empty list would invite
        // the owner to start again over a document that still exists.
        LiveQuery<QList<BeneficiaryAssignment>>& live = beneficiaries().assignments();
        ASSERT_TRUE(test::waitUntil([&] { return live.value().hasError(); })) << name;
    }
}

TEST_F(SealedAssignments, AFailedWriteLeavesTheStoredAssignments)
{
    unlock();
    await(service()->saveAssignment(assignment(QStringLiteral("1"), {home})));
    // Reading the stored text also flushes the preferences, so no earlier write is still pending
    // when the folder becomes read-only.
    const QString before = storedText();
    {
        // The guard lives to the end of this inner block, so the checks after it run once it is
        // gone. Where the folder cannot be made read-only the write would succeed, so the test is
        // skipped.
        test::ReadOnlyFolder guard(t.dir.path());
        if (!guard.readOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        EXPECT_THROW(await(service()->saveAssignment(assignment(QStringLiteral("1"), {legal}))),
                     PreferenceWriteException);
        // The value in memory has to go back to the old one too; otherwise the session would show
        // an assignment that the next start could not find.
        EXPECT_EQ(prefs().getString(AssignmentsKeys::stored), before);
    }
    // Reads the file directly, without the flush in storedText, so that the check itself causes no
    // further write.
    EXPECT_EQ(test::storedPreferenceText(t.prefsPath(), AssignmentsKeys::stored), before);
    EXPECT_EQ(await(service()->assignments()), QList<BeneficiaryAssignment>{assignment(QStringLiteral("1"), {home})});
}
