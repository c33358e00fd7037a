// The review tool tav_vault end to end: the real core beside it, the local
// services, a phrase it writes itself.
#include "emulator/services_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tav;

namespace {

// Holds the outcome of one run of the tool. The default exit code of -1 matches none of the codes
// the tests expect (0, 1 or 2), so a run that never finished cannot pass for a success or for an
// expected failure.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;

    // Skipping empty parts drops the piece after the final newline: "a\nb\n" gives two lines, and
    // empty output gives none.
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Each test gets a new instance of this fixture, and with it a new directory, so phrase and
// preference files never carry over from one test to the next. Within a test every call starts a
// separate process, so anything that lasts between calls lives in those files or in the services.
class VaultToolTest : public test::LocalServicesTest {
protected:
    // Runs the tool to its end and collects both output streams. With withEnv false the tool gets
    // no --env-file, which is how the tests call new-phrase.
    ToolRun run(QStringList arguments, bool withEnv = true)
    {
        // The env file goes in front of the caller's arguments, so a later --env-file among them
        // overrides it. The bad-argument cases rely on this order.
        if (withEnv)
            arguments =
                QStringList{QStringLiteral("--env-file"), qEnvironmentVariable("TESTAVIA_SERVICES_ENV")} + arguments;
        QProcess tool;
        tool.start(QStringLiteral(TAV_VAULT_TOOL), arguments);
        // False comes back after 60 seconds and also when the program could not be started. Both
        // give the default ToolRun, with exit code -1 and empty output.
        if (!tool.waitForFinished(60'000))
            return {};
        // QProcess::exitCode() means something only after a normal exit, so a crash is turned into
        // -1.
        return ToolRun{tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                       QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
    }
    // Runs the tool as the owner whose phrase is in phraseFile. The full command line becomes
    // --env-file E --phrase-file P followed by the arguments, so a second --phrase-file in the
    // arguments comes later and wins.
    ToolRun as(const QString& phraseFile, QStringList arguments)
    {
        return run(QStringList{QStringLiteral("--phrase-file"), phraseFile} + arguments);
    }

    // The directory and its contents are removed when the fixture is destroyed.
    QTemporaryDir dir;
};

// Text that is not a JSON object gives an empty object, not an error. Its missing values then read
// as an empty string, 0 or false.
QJsonObject object(const QString& line) { return QJsonDocument::fromJson(line.toUtf8()).object(); }

// The keys of a JSON object's text in their written order.
QStringList keysInOrder(const QString& objectText)
{
    QStringList keys;
    // QJsonObject sorts its keys, so the written order has to be taken from the text itself. The
    // pattern wants a colon right after the closing quote, which passes over values:
    // {"itemName":"Piano","zeta":"1"} gives itemName, zeta.
    static const QRegularExpression key(QStringLiteral(R"re("([^"]+)":)re"));
    for (auto it = key.globalMatch(objectText); it.hasNext();)
        keys.append(it.next().captured(1));
    return keys;
}

} // namespace

// Follows one entry through its whole life. The steps build on each other: the id printed by
// create is used by every later get, update and delete, and the line printed by list is the
// reference for get and for createdAt.
TEST_F(VaultToolTest, AReviewerStoresReadsChangesAndDeletesAnEntry)
{
    const QString phrase = dir.filePath(QStringLiteral("owner.phrase"));
    const ToolRun made = run({QStringLiteral("--phrase-file"), phrase, QStringLiteral("new-phrase")}, false);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // Standard output carries 64 lowercase hex digits and a newline, not the words of the phrase.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\n$")).match(made.out).hasMatch())
        << made.out.toStdString();
    // Masks out the owner's own bits. A file with mode 0600 leaves nothing after the AND, while
    // 0644 would leave ReadGroup and ReadOther and fail.
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile(phrase).permissions() & others, QFile::Permissions()) << "readable by its owner only";
    {
        QFile file(phrase);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString words = QString::fromUtf8(file.readAll());
        // The split is at spaces only, so a newline at the end would stay attached to the last
        // word and not change the count.
        EXPECT_EQ(words.split(u' ', Qt::SkipEmptyParts).size(), 33);
        // The space after the first word matters: a short word spelled with the letters a to f
        // could turn up by chance among the hex digits.
        EXPECT_FALSE(made.out.contains(words.section(u' ', 0, 0) + u' ')) << "the phrase is not shown";
    }

    // The keys are deliberately out of alphabetical order: sorting would give alpha, itemName,
    // zeta. The Arabic value also sends text beyond ASCII through the command line.
    const ToolRun created =
        as(phrase,
           {QStringLiteral("create"), QStringLiteral("home-possessions"), QStringLiteral("edit-home-item"),
            QStringLiteral(R"({"itemName":"Piano","zeta":"1","alpha":"الثاني"})")});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    const QString id = created.out.trimmed();
    // The form of a version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or
    // b.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(id)
            .hasMatch())
        << id.toStdString();

    // The same phrase is the same owner: a new run lists what the last one stored.
    const ToolRun listed = as(phrase, {QStringLiteral("list"), QStringLiteral("home-possessions")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // One line for the entry and one closing line with the number of skipped entries.
    ASSERT_EQ(listed.lines().size(), 2) << listed.out.toStdString();
    const QString line = listed.lines().first();
    EXPECT_EQ(object(line).value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(object(line).value(QStringLiteral("title")).toString(), QStringLiteral("Piano"));
    // The 7 is the length of "data": with its quotes and colon, so the text starts at the opening
    // brace. Cutting at the first closing brace works because this entry's data is flat and no
    // value contains a brace.
    const QString data = line.mid(line.indexOf(QStringLiteral("\"data\":")) + 7);
    EXPECT_EQ(keysInOrder(data.left(data.indexOf(u'}') + 1)),
              (QStringList{QStringLiteral("itemName"), QStringLiteral("zeta"), QStringLiteral("alpha")}));
    EXPECT_EQ(listed.lines().last(), QStringLiteral(R"({"skipped":0})"));

    const ToolRun got = as(phrase, {QStringLiteral("get"), id});
    ASSERT_EQ(got.exitCode, 0) << got.err.toStdString();
    // get must print exactly the line that list printed, character for character.
    EXPECT_EQ(got.out.trimmed(), line);

    // The title follows itemName, so it has to change with the update, while the creation time has
    // to stay.
    const ToolRun updated = as(phrase, {QStringLiteral("update"), id, QStringLiteral(R"({"itemName":"Grand piano"})")});
    ASSERT_EQ(updated.exitCode, 0) << updated.err.toStdString();
    const QJsonObject after = object(as(phrase, {QStringLiteral("get"), id}).out.trimmed());
    EXPECT_EQ(after.value(QStringLiteral("title")).toString(), QStringLiteral("Grand piano"));
    EXPECT_EQ(after.value(QStringLiteral("createdAt")), object(line).value(QStringLiteral("createdAt")));

    const ToolRun counted = as(phrase, {QStringLiteral("counts")});
    ASSERT_EQ(counted.exitCode, 0) << counted.err.toStdString();
    const QJsonObject counts = object(counted.out.trimmed());
    // Sections without entries are counted too, so the object has its full size with a single
    // entry stored.
    EXPECT_EQ(counts.size(), 8);
    EXPECT_EQ(counts.value(QStringLiteral("home-possessions")).toInt(), 1);
    EXPECT_EQ(counts.value(QStringLiteral("to-be-destroyed")).toInt(), 0);

    // A failure of the services: its text and exit code 1.
    control->forceNext(QStringLiteral("DELETE"), QStringLiteral("/assets/api/v1/assets/") + id, 500,
                       QStringLiteral("forced"), QStringLiteral("text/plain"));
    // The forced answer is spent on this run. The same delete, repeated below, gets through and
    // succeeds.
    const ToolRun failed = as(phrase, {QStringLiteral("delete"), id});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("AssetsTransportException: delete failed: HTTP 500 forced")))
        << failed.err.toStdString();

    const ToolRun deleted = as(phrase, {QStringLiteral("delete"), id});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    // An empty section still prints the closing line, so the output is one line, not none.
    EXPECT_EQ(as(phrase, {QStringLiteral("list"), QStringLiteral("home-possessions")}).lines(),
              QStringList{QStringLiteral(R"({"skipped":0})")});
    // A well-formed id without an entry gives 1, the code for a failed operation. Code 2 is kept
    // for arguments that are wrong in themselves.
    EXPECT_EQ(as(phrase, {QStringLiteral("get"), id}).exitCode, 1);
}

// Each case must stop with exit code 2, one line on standard error, nothing on standard output and
// no request to the services.
TEST_F(VaultToolTest, BadArgumentsAreNamedOnOneLineWithExitCode2)
{
    const QString phrase = dir.filePath(QStringLiteral("owner.phrase"));
    // The valid phrase file lets the cases get as far as the argument they are about. It is also
    // the existing file that the bare new-phrase case must refuse to overwrite.
    ASSERT_EQ(run({QStringLiteral("--phrase-file"), phrase, QStringLiteral("new-phrase")}, false).exitCode, 0);
    const QString shortPhrase = dir.filePath(QStringLiteral("short.phrase"));
    {
        QFile file(shortPhrase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one two three\n");
    }
    const QString wrongPhrase = dir.filePath(QStringLiteral("wrong.phrase"));
    {
        // 33 words of the list that make no valid phrase together.
        QFile file(wrongPhrase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The count of 33 is right, so this file passes the word count check that stops the short
        // one and fails at the validity check instead.
        file.write(QByteArrayList(33, "academic").join(' '));
    }
    // A well-formed UUID, so the update case gets past the id check to the JSON value. No entry
    // needs to have this id.
    const QString id = QStringLiteral("6f0c5bd1-2f43-4c1e-9d55-2a3c3a8e2f10");
    const struct {
        QStringList arguments;
        QString named; // what the line names
    } cases[] = {
        {{QStringLiteral("frob")}, QStringLiteral("unknown command \"frob\"")},
        {{QStringLiteral("list")}, QStringLiteral("list takes SECTION")},
        {{QStringLiteral("list"), QStringLiteral("attic")}, QStringLiteral("unknown section \"attic\"")},
        {{QStringLiteral("create"), QStringLiteral("home-possessions"), QStringLiteral("edit-nothing"),
          QStringLiteral("{}")},
         QStringLiteral("unknown schema \"edit-nothing\"")},
        {{QStringLiteral("create"), QStringLiteral("home-possessions"), QStringLiteral("edit-home-item"),
          QStringLiteral(R"(["a"])")},
         QStringLiteral("JSON must be an object of string values")},
        {{QStringLiteral("update"), id, QStringLiteral(R"({"itemName":1})")},
         QStringLiteral("the value of \"itemName\" in JSON is not a string")},
        {{QStringLiteral("get"), QStringLiteral("123")}, QStringLiteral("ID \"123\" is not a UUID")},
        {{QStringLiteral("--phrase-file"), shortPhrase, QStringLiteral("counts")},
         QStringLiteral("does not hold 33 words")},
        {{QStringLiteral("--phrase-file"), wrongPhrase, QStringLiteral("counts")},
         QStringLiteral("does not hold a valid recovery phrase")},
        {{QStringLiteral("--phrase-file"), dir.filePath(QStringLiteral("missing")), QStringLiteral("counts")},
         QStringLiteral("cannot read the phrase file")},
        {{QStringLiteral("new-phrase")}, QStringLiteral("exists; new-phrase writes a new file only")},
        {{QStringLiteral("--env-file"), dir.filePath(QStringLiteral("no.env")), QStringLiteral("counts")},
         QStringLiteral("cannot read the env file")},
        {{QStringLiteral("--verbose"), QStringLiteral("counts")}, QStringLiteral("unknown option --verbose")},
        {{QStringLiteral("recipients")}, QStringLiteral("recipients takes list, add PROFILE-JSON, revoke ID or invite ID")},
        {{QStringLiteral("recipients"), QStringLiteral("add"), QStringLiteral(R"({"name":5})")},
         QStringLiteral("the value of name in PROFILE-JSON is not a string")},
        {{QStringLiteral("recipients"), QStringLiteral("add"), QStringLiteral(R"({"nickname":"Al"})")},
         QStringLiteral("PROFILE-JSON has an unknown key nickname")},
        {{QStringLiteral("recipients"), QStringLiteral("revoke"), QStringLiteral("x")},
         QStringLiteral("ID \"x\" is not a designation id")},
        {{QStringLiteral("beneficiaries"), QStringLiteral("list")}, QStringLiteral("--prefs is required")},
        {{QStringLiteral("--prefs"), dir.filePath(QStringLiteral("p.json")), QStringLiteral("beneficiaries"),
          QStringLiteral("assign"), QStringLiteral("1"), QStringLiteral(R"({"disclosures":["everything"]})")},
         QStringLiteral("unknown disclosure \"everything\"")},
    };
    for (const auto& c : cases) {
        // The last --phrase-file and --env-file given count.
        const ToolRun r = as(phrase, c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments.join(u' ').toStdString();
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        // This has to be an ASSERT: lines.first() below must not be called on an empty list.
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("tav_vault: ")) && lines.first().contains(c.named))
            << lines.first().toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Checked once after the loop, so it covers all cases together with the new-phrase run at the
    // start.
    EXPECT_EQ(control->counts(), QJsonObject()) << "nothing reached the services";
}

TEST_F(VaultToolTest, AReviewerAddsListsInvitesAndRevokesRecipients)
{
    const QString phrase = dir.filePath(QStringLiteral("owner.phrase"));
    ASSERT_EQ(run({QStringLiteral("--phrase-file"), phrase, QStringLiteral("new-phrase")}, false).exitCode, 0);
    // The milliseconds give each run its own address, so a recipient left by an earlier run does
    // not count as a duplicate.
    const QString address = QStringLiteral("ann-%1@example.test").arg(QDateTime::currentMSecsSinceEpoch());
    const QString profile =
        QStringLiteral(R"({"name":"Ann Lee","email":"%1","relationship":"Sister","consentReceived":true})").arg(address);
    const ToolRun added = as(phrase, {QStringLiteral("recipients"), QStringLiteral("add"), profile});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    // value(0) gives an empty string when there is no output, where an index would be out of
    // range. toInteger() keeps the full 64 bits of the id.
    const qint64 id = object(added.lines().value(0)).value(QStringLiteral("id")).toInteger();
    EXPECT_TRUE(object(added.lines().value(0)).value(QStringLiteral("isNewAdded")).toBool());

    // The same address in capitals with a space on each side, under another name. It must still
    // count as a duplicate, so the match is on the email, ignoring case and outer spaces.
    const QString again = QStringLiteral(R"({"name":"Ann","email":" %1 "})").arg(address.toUpper());
    const ToolRun duplicate = as(phrase, {QStringLiteral("recipients"), QStringLiteral("add"), again});
    EXPECT_EQ(duplicate.exitCode, 1);
    EXPECT_TRUE(duplicate.err.contains(QStringLiteral("DuplicateRecipientException"))) << duplicate.err.toStdString();

    const ToolRun listed = as(phrase, {QStringLiteral("recipients"), QStringLiteral("list")});
    // One line shows that the refused duplicate was not stored. Unlike the list of entries, this
    // list has no closing line.
    ASSERT_EQ(listed.lines().size(), 1) << listed.out.toStdString();
    const QJsonObject line = object(listed.lines()[0]);
    EXPECT_EQ(line.value(QStringLiteral("id")).toInteger(), id);
    EXPECT_EQ(line.value(QStringLiteral("name")).toString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(line.value(QStringLiteral("email")).toString(), address);
    EXPECT_EQ(line.value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
    EXPECT_TRUE(line.value(QStringLiteral("decrypted")).toBool());
    EXPECT_TRUE(line.value(QStringLiteral("consentReceived")).toBool());

    // Read before the invite, because inviting again replaces the token.
    const QString firstToken = control->invitationOf(id);
    EXPECT_EQ(as(phrase, {QStringLiteral("recipients"), QStringLiteral("invite"), QString::number(id)}).exitCode, 0);
    EXPECT_NE(control->invitationOf(id), firstToken);
    // A number passes the check of the arguments, so the failure comes later and gives 1. The id
    // "x" in the bad-argument cases is refused at once with 2.
    const ToolRun missing = as(phrase, {QStringLiteral("recipients"), QStringLiteral("invite"), QStringLiteral("987654321")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("designation 987654321 not found"))) << missing.err.toStdString();

    EXPECT_EQ(as(phrase, {QStringLiteral("recipients"), QStringLiteral("revoke"), QString::number(id)}).exitCode, 0);
    EXPECT_TRUE(as(phrase, {QStringLiteral("recipients"), QStringLiteral("list")}).out.isEmpty());
}

// Two recipients get different sections, then the second is revoked. ids[0] is Ann Lee and ids[1]
// is Bea Cole throughout, and the output lines are expected in the order of their assignments.
TEST_F(VaultToolTest, AReviewerAssignsSectionsAndSeesThePackagesAndARevokedRecipientsAssignment)
{
    const QString phrase = dir.filePath(QStringLiteral("owner.phrase"));
    const QString prefs = dir.filePath(QStringLiteral("prefs.json"));
    ASSERT_EQ(run({QStringLiteral("--phrase-file"), phrase, QStringLiteral("new-phrase")}, false).exitCode, 0);
    // Puts --prefs and the command in front, so callers pass only the subcommand and its values.
    // The same prefs file in every call is what carries the assignments from one run to the next.
    const auto beneficiaries = [&](QStringList arguments) {
        return as(phrase, QStringList{QStringLiteral("--prefs"), prefs, QStringLiteral("beneficiaries")} + arguments);
    };
    QStringList ids;
    for (const char* name : {"Ann Lee", "Bea Cole"}) {
        // The first arg() fills %1 and %2 together, and the second fills %3, the lowest one left.
        // The first three letters of the name keep the two addresses apart even within the same
        // millisecond.
        const QString profile = QStringLiteral(R"({"name":"%1","email":"%2-%3@example.test"})")
                                    .arg(QLatin1String(name), QLatin1String(name).left(3))
                                    .arg(QDateTime::currentMSecsSinceEpoch());
        const ToolRun added = as(phrase, {QStringLiteral("recipients"), QStringLiteral("add"), profile});
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
        ids.append(QString::number(object(added.lines().value(0)).value(QStringLiteral("id")).toInteger()));
    }
    ASSERT_EQ(as(phrase, {QStringLiteral("create"), QStringLiteral("home-possessions"), QStringLiteral("edit-home-item"),
                          QStringLiteral(R"({"itemName":"Grandfather clock"})")})
                  .exitCode,
              0);

    // The section itself exists, as counts lists it, but it cannot be inherited. That makes this a
    // refused operation with code 1, not a bad argument with code 2.
    const ToolRun unknown = beneficiaries({QStringLiteral("assign"), ids[0], QStringLiteral(R"({"sections":["to-be-destroyed"]})")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("\"to-be-destroyed\" is not a section that can be inherited")))
        << unknown.err.toStdString();
    ASSERT_EQ(beneficiaries({QStringLiteral("assign"), ids[0],
                             QStringLiteral(R"({"sections":["home-possessions"],"disclosures":["titles"],"notify":true})")})
                  .exitCode,
              0);
    ASSERT_EQ(beneficiaries({QStringLiteral("assign"), ids[1], QStringLiteral(R"({"sections":["memories-personal-notes"]})")})
                  .exitCode,
              0);
    QFile file(prefs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // The assignments name these people and sections, yet none of the names may be readable in the
    // file. "memories-personal" is the start of the assigned section's id, so it would match the
    // full id as well.
    for (const char* clear : {"Ann Lee", "Bea Cole", "home-possessions", "memories-personal"})
        EXPECT_FALSE(stored.contains(clear)) << clear;

    const ToolRun packages = beneficiaries({QStringLiteral("packages")});
    ASSERT_EQ(packages.lines().size(), 2) << packages.err.toStdString();
    // The first assignment discloses titles, so its package shows the title of the stored entry.
    EXPECT_EQ(object(packages.lines()[0]).value(QStringLiteral("items")).toArray(),
              QJsonArray{QStringLiteral("Grandfather clock")});
    // No entry was created in the second recipient's section, hence one section and no items. Here
    // sections is a number, while list prints it as an array of section ids.
    EXPECT_EQ(object(packages.lines()[1]).value(QStringLiteral("itemCount")).toInt(), 0);
    EXPECT_EQ(object(packages.lines()[1]).value(QStringLiteral("sections")).toInt(), 1);

    // A revoked recipient's assignment stays, marked, until it is removed.
    ASSERT_EQ(as(phrase, {QStringLiteral("recipients"), QStringLiteral("revoke"), ids[1]}).exitCode, 0);
    const ToolRun listed = beneficiaries({QStringLiteral("list")});
    ASSERT_EQ(listed.lines().size(), 2) << listed.err.toStdString();
    EXPECT_FALSE(object(listed.lines()[0]).value(QStringLiteral("removed")).toBool());
    EXPECT_EQ(object(listed.lines()[1]).value(QStringLiteral("name")).toString(), QStringLiteral("Bea Cole"));
    EXPECT_TRUE(object(listed.lines()[1]).value(QStringLiteral("removed")).toBool());
    EXPECT_EQ(object(listed.lines()[1]).value(QStringLiteral("sections")).toArray(),
              QJsonArray{QStringLiteral("memories-personal-notes")});
    // Assigning an empty object removes the assignment, and this works for a revoked recipient
    // too. The list goes from two lines to one.
    ASSERT_EQ(beneficiaries({QStringLiteral("assign"), ids[1], QStringLiteral("{}")}).exitCode, 0);
    EXPECT_EQ(beneficiaries({QStringLiteral("list")}).lines().size(), 1);
}
