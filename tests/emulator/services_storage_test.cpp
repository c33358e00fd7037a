// What the services keep in their state folder, with services of the test's
// own: the database's files are private, invitations are kept by their
// token's hash (a stored database of plain tokens included), the write-ahead
// log does not stay at the size of the last upload, and each owner's
// designations are bounded.
#include "emulator/services_fixture.h"
#include "platform/secure_http/secure_http_client.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace tav;
using tav::test::await;

namespace {

// An owner nobody has used: lower-case hex, as a token's subject is.
QString newOwner() { return QUuid::createUuid().toString(QUuid::Id128); }

QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Returns the permission bits with set-uid, set-gid and sticky, hence the mask 07777. lstat does
// not follow a symbolic link, so the mode is that of the path itself. A path that cannot be read
// gives 0, which no caller expects, so a missing file fails a comparison with 0600.
mode_t modeOf(const QString& path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Services of the test's own in a temporary folder, and an HTTPS client of them.
class OwnServices {
public:
    OwnServices() : m_services(QStringLiteral(TAV_SERVICES_BINARY), m_dir.path()) {}

    // Can be called again after stop(): the folder and its database stay, while the environment,
    // the control interface and the client are built anew from the environment file. On false the
    // pointers may still be null, so callers assert the result before they use control() or send a
    // request.
    bool start(const QStringList& options = {})
    {
        if (!m_services.start(options))
            return false;
        m_env = test::LocalServicesEnv::fromFile(m_services.envFile());
        if (!m_env)
            return false;
        m_control = std::make_unique<test::ServicesControl>(m_env->controlUrl, m_env->controlSecret);
        m_client = std::make_unique<SecureHttpClient>(m_env->securityContext(), Pinset());
        return true;
    }
    void stop() { m_services.stop(); }

    // The path is known before the first start(), which lets a test put a database there for the
    // services to find.
    QString database() const { return m_dir.path() + QStringLiteral("/state/services.sqlite3"); }
    test::ServicesControl& control() { return *m_control; }

    // Needs a successful start(), because it dereferences the control interface and the client. An
    // empty owner sends no Authorization header at all, which is how accept() makes its request.
    HttpResponse call(const QString& base, const QByteArray& method, const QString& path, const QByteArray& body,
                      const QString& owner)
    {
        HttpRequest request{method, QUrl(base + path), {}, body};
        if (!owner.isEmpty())
            request.headers.append({QByteArrayLiteral("Authorization"), ("Bearer " + m_control->token(owner)).toUtf8()});
        // Depends on the method alone, so the POST that completes an upload says JSON although its
        // body is empty. Parts sent with PUT get no content type.
        if (method == "POST")
            request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        return await(m_client->send(request));
    }
    HttpResponse inheritor(const QByteArray& method, const QString& path, const QByteArray& body, const QString& owner = {})
    {
        return call(m_env->inheritorBaseUrl, method, path, body, owner);
    }
    HttpResponse assets(const QByteArray& method, const QString& path, const QByteArray& body, const QString& owner)
    {
        return call(m_env->assetsBaseUrl, method, path, body, owner);
    }

    // A designation of the owner with this sealed profile: the answer.
    HttpResponse add(const QString& owner, const QString& piiData)
    {
        // Everything but the profile is fixed, so a test that calls this repeatedly for one owner
        // varies nothing but the profile's size. The owner goes into the body with a 0x prefix and
        // into the token without it.
        return inheritor("POST", QStringLiteral("/users/add-inheritor"),
                         compact({{QStringLiteral("vault_owner_id"), QStringLiteral("0x") + owner},
                                  {QStringLiteral("email"), QStringLiteral("0x0102")},
                                  {QStringLiteral("email_hash"), QStringLiteral("hash")},
                                  {QStringLiteral("pii_data"), piiData}}),
                         owner);
    }
    // Sends no owner: the invitation's token in the body is all that the caller shows. The tests
    // expect 200 for an open invitation, 409 for a used one and 404 for an unknown one.
    int accept(const QString& token)
    {
        return inheritor("POST", QStringLiteral("/users/accept-invitation"),
                         compact({{QStringLiteral("token"), token}, {QStringLiteral("inheritor_id"), QStringLiteral("r")}}))
            .status;
    }

private:
    // Declared before the services because members are built in this order and destroyed in
    // reverse: the folder exists when its path is handed over, and outlives the process object.
    QTemporaryDir m_dir;
    test::ServicesProcess m_services;
    std::optional<test::LocalServicesEnv> m_env;
    std::unique_ptr<test::ServicesControl> m_control;
    std::unique_ptr<SecureHttpClient> m_client;
};

// The bytes of the database and of its write-ahead log, if any.
QByteArray storedBytes(const QString& database)
{
    QByteArray bytes;
    for (const QString& path : {database, database + QStringLiteral("-wal")}) {
        QFile file(path);
        // A file that cannot be opened adds nothing and raises no error, so a caller that looks
        // for the absence of something must first check that the result is not empty.
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

// sqlite3_exec runs every statement of the text in turn and stops at the first that fails, so one
// call can create and fill several tables.
bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

} // namespace

TEST(ServicesStorageTest, TheDatabaseAndItsLogAndSharedMemoryArePrivate)
{
    OwnServices services;
    // A fresh database, then one an earlier run left readable by all.
    for (const bool wider : {false, true}) {
        if (wider) {
            services.stop();
            // Done while the services are stopped, so that the next start meets a file with mode
            // 0644 and has to narrow it to 0600 itself.
            ASSERT_EQ(::chmod(QFile::encodeName(services.database()).constData(), 0644), 0);
        }
        ASSERT_TRUE(services.start());
        // The modes are read while the services run, since SQLite normally removes the -wal and
        // -shm files when the last connection closes. As modeOf() gives 0 for a missing file, this
        // also checks that all three exist.
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(services.database() + QLatin1String(suffix)), 0600U)
                << (wider ? "a stored database" : "a fresh one") << ": services.sqlite3" << suffix;
    }
}

TEST(ServicesStorageTest, AStoredDatabaseKeepsItsInvitationsButNotTheirTokens)
{
    OwnServices services;
    const QString owner = newOwner();
    // Long and distinctive, so that finding either text in the raw database bytes later cannot be
    // a coincidence.
    const QByteArray open = "stored-open-invitation-token-0123456789";
    const QByteArray used = "stored-used-invitation-token-0123456789";
    {
        // The file as an earlier version left it: invitations kept by their token.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(services.database()).path()));
        sqlite3* db = nullptr;
        // SQLite creates a missing file but not a missing folder, which is why the state folder is
        // made first.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(services.database()).constData(), &db), SQLITE_OK);
        // The two designations get the ids 1 and 2 in the order of insertion, and the invitations
        // refer to them by these numbers. Both invitations have the same expiry, so the last
        // column is what sets them apart: 0 for the open one, 1 for the used one.
        const QByteArray fill =
            "CREATE TABLE inheritor_designations (id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL,"
            " email TEXT NOT NULL, email_hash TEXT NOT NULL, pii_data TEXT NOT NULL, inheritor_id TEXT);"
            "CREATE TABLE inheritor_invitations (token TEXT PRIMARY KEY, designation_id INTEGER NOT NULL,"
            " expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);"
            "INSERT INTO inheritor_designations (owner, email, email_hash, pii_data) VALUES ('" + owner.toLatin1()
            + "', '0x01', 'h', '0x02'), ('" + owner.toLatin1() + "', '0x03', 'h', '0x04');"
              "INSERT INTO inheritor_invitations VALUES ('" + open + "', 1, 4000000000, 0), ('" + used + "', 2, 4000000000, 1);";
        // An EXPECT rather than an ASSERT, so that a failure still reaches sqlite3_close and the
        // services do not start beside an open connection.
        EXPECT_TRUE(run(db, fill.constData())) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    ASSERT_TRUE(services.start());
    // The plain tokens must still be recognised after the start has taken over the old tables,
    // along with their used flag. The open one gives 200 once and 409 the second time, because
    // accepting it uses it up.
    EXPECT_EQ(services.accept(QString::fromLatin1(used)), 409);
    EXPECT_EQ(services.accept(QString::fromLatin1(open)), 200);
    EXPECT_EQ(services.accept(QString::fromLatin1(open)), 409);
    EXPECT_EQ(services.accept(QStringLiteral("stored-unknown-token")), 404);

    const HttpResponse added = services.add(owner, QStringLiteral("0xcafe"));
    ASSERT_EQ(added.status, 200) << added.body.toStdString();
    // The token is fetched through the control interface by the designation's id. This invitation
    // was written by the running services, so the search below covers new rows as well as
    // converted ones.
    const QString sent = services.control().invitationOf(QJsonDocument::fromJson(added.body)[QStringLiteral("id")].toInteger());
    ASSERT_FALSE(sent.isEmpty());
    services.stop();

    // Whoever reads the files accepts nothing: no token is in them, nor in
    // the pages the old table left.
    const QByteArray stored = storedBytes(services.database());
    // Without this check an unreadable database would pass the search, since empty bytes contain
    // no token.
    ASSERT_FALSE(stored.isEmpty());
    for (const QByteArray& token : {open, used, sent.toLatin1()})
        EXPECT_FALSE(stored.contains(token)) << token.constData();

    // The same folder is started again, so the token must be matched from what the files hold,
    // although the token itself was just shown not to be in them.
    ASSERT_TRUE(services.start());
    EXPECT_EQ(services.accept(sent), 200) << "an invitation outlasts a restart";
}

TEST(ServicesStorageTest, AnOwnersDesignationsAndProfileBytesAreBounded)
{
    OwnServices services;
    ASSERT_TRUE(services.start({QStringLiteral("--max-designations-per-owner"), QStringLiteral("3"),
                                QStringLiteral("--max-pii-bytes-per-owner"), QStringLiteral("6")}));
    const QString owner = newOwner();
    const struct {
        const char* piiData;
        int status;
        // Empty for an accepted step: every answer contains the empty string, so the check on the
        // body then passes by itself.
        const char* names; // what a refusal's message names
    } steps[] = {
        {"0xcafe", 200, ""},
        {"0x0102030405", 413, "6 bytes"}, // 2 + 5 bytes
        {"0x01020304", 200, ""},          // 2 + 4 bytes
        {"0x01", 413, "6 bytes"},
    };
    // The steps share one owner and build on each other. A refused profile must not count: 2 + 5 =
    // 7 is refused, yet 2 + 4 = 6 still fits. The last step would make 7 bytes with two
    // designations held, below the limit of three, so the bytes are what refuses it.
    for (const auto& step : steps) {
        const HttpResponse answer = services.add(owner, QString::fromLatin1(step.piiData));
        EXPECT_EQ(answer.status, step.status) << step.piiData;
        EXPECT_TRUE(answer.body.contains(step.names)) << answer.body.toStdString();
    }
    // Another owner has bounds of their own, reached by count.
    const QString other = newOwner();
    // Three profiles of one byte make 3 of the 6 bytes allowed, so the fourth can be refused for
    // the count alone.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(services.add(other, QStringLiteral("0x01")).status, 200) << i;
    const HttpResponse fourth = services.add(other, QStringLiteral("0x01"));
    EXPECT_EQ(fourth.status, 413);
    EXPECT_TRUE(fourth.body.contains("3 designations")) << fourth.body.toStdString();
    // Room comes back as designations go: the first one's two bytes.
    const HttpResponse listed = services.inheritor("GET", QStringLiteral("/users/inheritors/0x%1?page=1&pageSize=10").arg(owner), {}, owner);
    const qint64 first = QJsonDocument::fromJson(listed.body)[QStringLiteral("data")][0][QStringLiteral("id")].toInteger();
    EXPECT_EQ(services.inheritor("DELETE", QStringLiteral("/users/inheritors/%1").arg(first), {}, owner).status, 204);
    // Deleting the two-byte profile leaves 4 bytes and one designation, so two more bytes reach
    // the limit of 6 again without passing it.
    EXPECT_EQ(services.add(owner, QStringLiteral("0x0102")).status, 200);
}

TEST(ServicesStorageTest, TheWriteAheadLogIsCutBackOnceAnUploadIsComplete)
{
    OwnServices services;
    ASSERT_TRUE(services.start());
    const QString owner = newOwner();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const HttpResponse started = services.assets(
        "POST", QStringLiteral("/assets"),
        compact({{QStringLiteral("id"), id}, {QStringLiteral("key"), QStringLiteral("0x0102")},
                 {QStringLiteral("key_pub"), QStringLiteral("0xab")}, {QStringLiteral("owner"), owner},
                 {QStringLiteral("type"), QStringLiteral("FILE")},
                 {QStringLiteral("parent"), QStringLiteral("00000000-0000-0000-0000-000000000000")}}),
        owner);
    ASSERT_EQ(started.status, 200) << started.body.toStdString();
    // The same path serves the whole upload: PUT adds a part, and POST with an empty body
    // completes it.
    const QString upload = QStringLiteral("/assets/uploads/%1")
                               .arg(QJsonDocument::fromJson(started.body)[QStringLiteral("UpId")].toInteger());
    // 24 MiB, more than the log keeps of its size once checkpointed (16 MiB).
    constexpr int kParts = 6;
    // Each part is 4 MiB filled with its own letter, 'a' to 'f'. A refused part ends the test,
    // because the sizes below mean something only if all 24 MiB arrived.
    for (int part = 0; part < kParts; ++part)
        ASSERT_EQ(services.assets("PUT", upload, QByteArray(4 << 20, static_cast<char>('a' + part)), owner).status, 200) << part;
    ASSERT_EQ(services.assets("POST", upload, {}, owner).status, 200);
    // Measured while the services still run. After a stop SQLite may have removed the log, and the
    // size of a missing file is 0, which would pass without showing anything.
    const qint64 log = QFileInfo(services.database() + QStringLiteral("-wal")).size();
    EXPECT_LE(log, 16 << 20) << "the write-ahead log stayed at " << log << " bytes";
    // Shifting by 22 multiplies by 4 MiB, so six parts make 25165824 bytes. This rules out a short
    // log that came from the parts being lost.
    EXPECT_GE(QFileInfo(services.database()).size(), qint64(kParts) << 22) << "the body is in the file itself";
}
