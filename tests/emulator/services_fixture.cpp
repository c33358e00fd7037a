/*
 * Turns a test's calls into HTTP requests to the control URL of the local services, and their JSON
 * answers back into Qt values. The fixture loads the env file, builds the control client from the
 * URL and secret in it, and resets the services before the test body runs. Calls that expect a
 * JSON object go through call(), which throws on a refusal, while lists are read through send().
 * The client holds no state but URL and secret, so its methods are const even where they change
 * the services. A separate class runs the services binary for tests that need their own, with the
 * env file as the link to it.
 */
#include "emulator/services_fixture.h"

#include "platform/secure_http/trust_store.h"
#include "support/control_request.h"
#include "support/env_file.h"
#include "support/sync_wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace tav::test {

std::optional<LocalServicesEnv> LocalServicesEnv::load()
{
    const QString path = qEnvironmentVariable("TESTAVIA_SERVICES_ENV");
    std::optional<LocalServicesEnv> env = fromFile(path);
    // ADD_FAILURE records the failure but lets the function go on, so the caller must still check
    // the optional before using it, as SetUp() does.
    if (!env)
        ADD_FAILURE() << "the local services are not running (env file \"" << path.toStdString()
                      << "\"); run this test through ctest, which starts them";
    return env;
}

std::optional<LocalServicesEnv> LocalServicesEnv::fromFile(const QString& path)
{
    const auto values = readEnvFile(path);
    // Only a file without any values counts as not running. A single absent key leaves its field
    // empty and is not reported here.
    if (values.isEmpty())
        return std::nullopt;
    LocalServicesEnv env;
    env.authBaseUrl = values.value(QStringLiteral("TESTAVIA_AUTH_BASE_URL"));
    env.assetsBaseUrl = values.value(QStringLiteral("TESTAVIA_ASSETS_BASE_URL"));
    env.inheritorBaseUrl = values.value(QStringLiteral("TESTAVIA_INHERITOR_BASE_URL"));
    env.notificationsBaseUrl = values.value(QStringLiteral("TESTAVIA_NOTIFICATIONS_BASE_URL"));
    env.portraitBaseUrl = values.value(QStringLiteral("TESTAVIA_CONCIERGE_PORTRAIT_BASE_URL"));
    env.caFile = values.value(QStringLiteral("TESTAVIA_EXTRA_CA_FILE"));
    env.controlUrl = values.value(QStringLiteral("TESTAVIA_SERVICES_CONTROL_URL"));
    env.controlSecret = values.value(QStringLiteral("TESTAVIA_SERVICES_CONTROL_SECRET"));
    // Absent or non-numeric text converts to 0, so origin() would then end in ":0".
    env.port = values.value(QStringLiteral("TESTAVIA_SERVICES_PORT")).toInt();
    env.maxBodyBytes = values.value(QStringLiteral("TESTAVIA_SERVICES_MAX_BODY_BYTES")).toLongLong();
    return env;
}

QSslConfiguration LocalServicesEnv::securityContext() const
{
    // Built on first use and kept, so a later change of caFile has no effect on this object. The
    // member is mutable because the method is const, and nothing locks it.
    if (!m_context)
        m_context = buildSecurityContext(caFile);
    return *m_context;
}

ServicesControl::Answer ServicesControl::send(const QByteArray& method, const QString& path, const QJsonObject& body) const
{
    // The path is joined to the URL as it is, with no slash added, which is why the paths in this
    // class begin with one.
    const ControlAnswer answer = syncWait(sendControlRequest(m_url + path, m_secret, method, body));
    return Answer{answer.status, answer.body};
}

QJsonObject ServicesControl::call(const QByteArray& method, const QString& path, const QJsonObject& body) const
{
    const Answer answer = send(method, path, body);
    // Any 2xx passes: 204 is accepted, 302 and 404 throw. The message holds the URL and status but
    // not the answer's body.
    if (answer.status < 200 || answer.status > 299)
        throw std::runtime_error("control request failed: " + (m_url + path).toStdString() + " " + std::to_string(answer.status));
    // A body that is not a JSON object gives an empty object instead of an error, so callers
    // picking a field from it get 0 or an empty string.
    return QJsonDocument::fromJson(answer.body).object();
}

QJsonArray ServicesControl::outbox() const
{
    // send() is used because the answer is an array, which call() would turn into an empty object.
    const Answer answer = send("GET", QStringLiteral("/outbox"), {});
    if (answer.status != 200)
        throw std::runtime_error("control request failed: /outbox " + std::to_string(answer.status));
    return QJsonDocument::fromJson(answer.body).array();
}

QJsonArray ServicesControl::phoneOutbox() const
{
    const Answer answer = send("GET", QStringLiteral("/phone-outbox"), {});
    if (answer.status != 200)
        throw std::runtime_error("control request failed: /phone-outbox " + std::to_string(answer.status));
    return QJsonDocument::fromJson(answer.body).array();
}

qint64 ServicesControl::codeSentTo(const QString& address) const
{
    // The loop has no early exit, so the last match wins. The code is converted from text to a
    // number: "004217" gives 4217, and text that is no number gives 0, not -1.
    qint64 code = -1;
    for (const QJsonValue& sent : outbox())
        if (sent.toObject().value(QStringLiteral("email")).toString() == address)
            code = sent.toObject().value(QStringLiteral("code")).toString().toLongLong();
    return code;
}

void ServicesControl::setAuthSettings(const QJsonObject& settings) const
{
    call("POST", QStringLiteral("/auth-settings"), settings);
}

void ServicesControl::advanceClock(qint64 seconds) const
{
    call("POST", QStringLiteral("/clock"), {{QStringLiteral("advance_seconds"), seconds}});
}

void ServicesControl::setTwoFactor(const QString& userId, bool on) const
{
    call("POST", QStringLiteral("/two-factor"), {{QStringLiteral("user_id"), userId}, {QStringLiteral("on"), on}});
}

QJsonObject ServicesControl::counts() const { return call("GET", QStringLiteral("/counts")); }

qint64 ServicesControl::count(const QString& method, const QString& path) const
{
    // The counts are keyed by method, one space and path, such as "GET /outbox". A key that is
    // absent reads as 0.
    return counts().value(method + u' ' + path).toInteger();
}

void ServicesControl::reset() const { call("POST", QStringLiteral("/reset")); }

void ServicesControl::setMinVersion(const QString& minVersion, const std::optional<QString>& message) const
{
    QJsonObject body{{QStringLiteral("min_version"), minVersion}};
    // Without a message the key is left out entirely, rather than sent as null or empty.
    if (message)
        body.insert(QStringLiteral("message"), *message);
    call("POST", QStringLiteral("/min-version"), body);
}

QJsonObject ServicesControl::Forced::request() const
{
    // A delay of 0 still selects this form, since only the default of -1 means none. Hold time,
    // headers and content type set on such an object are dropped too.
    if (m_delayMs >= 0)
        return {{QStringLiteral("method"), m_method},
                {m_prefix ? QStringLiteral("path_prefix") : QStringLiteral("path"), m_path},
                {QStringLiteral("after"), m_after},
                {QStringLiteral("times"), m_times},
                {QStringLiteral("delay_ms"), m_delayMs}};
    // With after 2 and times 3, requests one and two pass and three to five get the answer. A
    // times of 0 is what untilReset() sends.
    return {{QStringLiteral("method"), m_method},
            {m_prefix ? QStringLiteral("path_prefix") : QStringLiteral("path"), m_path},
            {QStringLiteral("after"), m_after},
            {QStringLiteral("times"), m_times},
            {QStringLiteral("status"), m_status},
            {QStringLiteral("body"), m_body},
            {QStringLiteral("content_type"), m_contentType},
            {QStringLiteral("headers"), m_headers},
            {QStringLiteral("hold_ms"), m_holdMs}};
}

void ServicesControl::force(const Forced& forced) const { call("POST", QStringLiteral("/force"), forced.request()); }

void ServicesControl::forceNext(const QString& method, const QString& path, int status, const QString& body,
                                const QString& contentType, const QJsonObject& headers) const
{
    // The defaults of Forced do the rest: an exact path, none passing first, and one answer.
    force(Forced(method, path, status, body).contentType(contentType).headers(headers));
}

QString ServicesControl::token(const QString& userId, qint64 ttlSeconds) const
{
    return call("POST", QStringLiteral("/token"), {{QStringLiteral("user_id"), userId}, {QStringLiteral("ttl_seconds"), ttlSeconds}})
        .value(QStringLiteral("token"))
        .toString();
}

void LocalServicesTest::SetUp()
{
    auto loaded = LocalServicesEnv::load();
    // On failure this leaves SetUp() with control still null. GoogleTest then skips the test body
    // but still runs TearDown().
    ASSERT_TRUE(loaded);
    env = *loaded;
    control = std::make_unique<ServicesControl>(env.controlUrl, env.controlSecret);
    control->reset();
}

void LocalServicesTest::TearDown()
{
    // Null when SetUp() stopped before creating it.
    if (control)
        control->setMinVersion(QStringLiteral("1.0.0"));
}

QJsonObject ServicesControl::tls() const { return call("GET", QStringLiteral("/tls")); }

void ServicesControl::setUploadSettings(qint64 chunkSize, qint64 partSize) const
{
    call("POST", QStringLiteral("/upload-settings"),
         {{QStringLiteral("chunk_size"), chunkSize}, {QStringLiteral("part_size"), partSize}});
}

void ServicesControl::setQuota(const QString& owner, std::optional<qint64> bytes) const
{
    // No limit travels as an explicit JSON null, so it stays distinct from a quota of 0 bytes.
    call("POST", QStringLiteral("/quota"),
         {{QStringLiteral("owner"), owner}, {QStringLiteral("bytes"), bytes ? QJsonValue(*bytes) : QJsonValue()}});
}

void ServicesControl::setUploadLimits(const QJsonObject& limits) const
{
    call("POST", QStringLiteral("/upload-limits"), limits);
}

QJsonArray ServicesControl::inheritorOutbox() const
{
    const Answer answer = send("GET", QStringLiteral("/inheritor-outbox"), {});
    if (answer.status != 200)
        throw std::runtime_error("control request failed: /inheritor-outbox " + std::to_string(answer.status));
    return QJsonDocument::fromJson(answer.body).array();
}

QString ServicesControl::invitationOf(qint64 designationId) const
{
    QString token;
    // Walks the whole list so that a later invitation for the same designation replaces an earlier
    // one.
    for (const QJsonValue& sent : inheritorOutbox())
        if (sent.toObject().value(QStringLiteral("designation_id")).toInteger() == designationId)
            token = sent.toObject().value(QStringLiteral("token")).toString();
    return token;
}

QJsonObject ServicesControl::addNotification(const QString& userId, const QJsonObject& notification) const
{
    // The user id becomes part of the path without escaping, so a slash or question mark in it
    // would change the route.
    return call("POST", QStringLiteral("/notifications/") + userId, notification);
}

qint64 ServicesControl::writeNotificationBytes(const QString& userId, const QList<QPair<QByteArray, qint64>>& parts) const
{
    QJsonArray list;
    // Hex lets arbitrary bytes, even invalid UTF-8, travel inside JSON: "\r\n" with times 3
    // becomes "0d0a" and 3.
    for (const auto& [bytes, times] : parts)
        list.append(QJsonObject{{QStringLiteral("hex"), QString::fromLatin1(bytes.toHex())}, {QStringLiteral("times"), times}});
    return call("POST", QStringLiteral("/notifications/%1/raw").arg(userId), {{QStringLiteral("parts"), list}})
        .value(QStringLiteral("streams"))
        .toInteger();
}

qint64 ServicesControl::endNotificationStreams(const QString& userId) const
{
    return call("POST", QStringLiteral("/notifications/%1/end").arg(userId)).value(QStringLiteral("streams")).toInteger();
}

qint64 ServicesControl::openNotificationStreams(const QString& userId) const
{
    // One answer covers the users by id, and a user absent from it counts as 0.
    return call("GET", QStringLiteral("/notification-streams")).value(userId).toInteger();
}

void ServicesControl::setNotificationSettings(const QJsonObject& settings) const
{
    call("POST", QStringLiteral("/notification-settings"), settings);
}

QJsonArray ServicesControl::notificationRequests() const
{
    const Answer answer = send("GET", QStringLiteral("/notification-requests"), {});
    if (answer.status != 200)
        throw std::runtime_error("control request failed: /notification-requests " + std::to_string(answer.status));
    return QJsonDocument::fromJson(answer.body).array();
}

void ServicesControl::setInheritorSettings(const QJsonObject& settings) const
{
    call("POST", QStringLiteral("/inheritor-settings"), settings);
}

void ServicesControl::replacePiiData(qint64 designationId, const QString& piiData) const
{
    call("POST", QStringLiteral("/inheritor-pii"), {{QStringLiteral("id"), designationId}, {QStringLiteral("pii_data"), piiData}});
}

void ServicesControl::copyPiiData(qint64 fromId, qint64 toId) const
{
    // Shares its route with replacePiiData(). In both, "id" is the designation written to, and the
    // second key tells whether text or another designation is the source.
    call("POST", QStringLiteral("/inheritor-pii"), {{QStringLiteral("id"), toId}, {QStringLiteral("from_id"), fromId}});
}

// Only forms the paths and starts nothing, so envFile() can be used before start(), for instance
// to plant a file beside it.
ServicesProcess::ServicesProcess(QString binary, const QString& dir)
    : m_binary(std::move(binary)), m_env(dir + QStringLiteral("/services.env")), m_dir(dir)
{
}

ServicesProcess::~ServicesProcess() { stop(); }

bool ServicesProcess::start(const QStringList& extra)
{
    // execute() blocks until the launched program exits, so with --daemon that program has to
    // return while the services run on. A program that cannot be started or crashes gives a
    // negative code, and so false.
    return QProcess::execute(m_binary, QStringList{QStringLiteral("--daemon"), QStringLiteral("--state"), m_dir + QStringLiteral("/state"),
                                                   QStringLiteral("--env-file"), m_env}
                                           + extra)
        == 0;
}

void ServicesProcess::stop()
{
    // Without an env file there is nothing to address the stop to, so this does nothing, as when
    // the destructor runs and start() was never called.
    if (QFile::exists(m_env))
        QProcess::execute(m_binary, {QStringLiteral("--stop"), QStringLiteral("--env-file"), m_env});
}

} // namespace tav::test
