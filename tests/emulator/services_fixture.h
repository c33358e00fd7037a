#pragma once

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tav::test {

// The local services that the ctest fixture "services" started: the addresses
// it wrote into the env file named by TESTAVIA_SERVICES_ENV.
struct LocalServicesEnv {
    QString authBaseUrl;
    QString assetsBaseUrl;
    QString inheritorBaseUrl;
    QString notificationsBaseUrl;
    QString portraitBaseUrl;
    QString caFile;
    QString controlUrl;
    QString controlSecret;
    int port = 0;
    qint64 maxBodyBytes = 0; // the largest request body the services read

    // Fails the calling test (and gives nothing) when the fixture is not running.
    static std::optional<LocalServicesEnv> load();
    // The addresses of services that wrote this env file; nothing when it is
    // missing or empty.
    static std::optional<LocalServicesEnv> fromFile(const QString& envFile);
    QString origin() const { return QStringLiteral("https://127.0.0.1:%1").arg(port); }
    // A security context that trusts the services' CA (built once).
    QSslConfiguration securityContext() const;

private:
    mutable std::optional<QSslConfiguration> m_context;
};

// The services' test-only control interface; every call carries the secret.
class ServicesControl {
public:
    // An answer in place of a real one: of the requests of `method` whose path
    // is `path` (or, by prefix, starts with it), the first `after` that reach
    // the service pass, the next one gets this answer (the next `times`, or
    // every one until a reset). A request that another forced answer takes
    // does not count.
    class Forced {
    public:
        Forced(QString method, QString path, int status, QString body = {})
            : m_method(std::move(method)), m_path(std::move(path)), m_status(status), m_body(std::move(body))
        {
        }
        Forced& byPrefix()
        {
            m_prefix = true;
            return *this;
        }
        Forced& after(qint64 passing)
        {
            m_after = passing;
            return *this;
        }
        Forced& times(qint64 answered)
        {
            m_times = answered;
            return *this;
        }
        Forced& untilReset() { return times(0); }
        Forced& contentType(QString type)
        {
            m_contentType = std::move(type);
            return *this;
        }
        Forced& headers(QJsonObject headers)
        {
            m_headers = std::move(headers);
            return *this;
        }
        // Held back this long before it is sent.
        Forced& holdMs(qint64 ms)
        {
            m_holdMs = ms;
            return *this;
        }
        // The request waits this long, then reaches the service for its real
        // answer (status and body are not sent).
        static Forced delayed(QString method, QString path, qint64 ms)
        {
            Forced forced(std::move(method), std::move(path), 0);
            forced.m_delayMs = ms;
            return forced;
        }
        // The body of the control request.
        QJsonObject request() const;

    private:
        QString m_method;
        QString m_path;
        int m_status;
        QString m_body;
        bool m_prefix = false;
        qint64 m_after = 0;
        qint64 m_times = 1;
        QString m_contentType = QStringLiteral("application/json");
        QJsonObject m_headers;
        qint64 m_holdMs = 0;
        qint64 m_delayMs = -1; // none
    };

    ServicesControl(QString controlUrl, QString secret) : m_url(std::move(controlUrl)), m_secret(std::move(secret)) {}

    QJsonObject counts() const;
    qint64 count(const QString& method, const QString& path) const;
    void reset() const;
    void setMinVersion(const QString& minVersion, const std::optional<QString>& message = std::nullopt) const;
    // Replaces a forced answer of the same method, path and kind of match.
    void force(const Forced& forced) const;
    // The next answer of one route.
    void forceNext(const QString& method, const QString& path, int status, const QString& body,
                   const QString& contentType = QStringLiteral("application/json"), const QJsonObject& headers = {}) const;
    QString token(const QString& userId, qint64 ttlSeconds = 3600) const;
    // {"offered_alpn": [...], "selected_alpn": "..."} of the last handshake.
    QJsonObject tls() const;
    // The e-mail codes sent so far: {"email", "code", "session_id"} each.
    QJsonArray outbox() const;
    // The phone codes delivered so far: {"user_id", "phone", "code"} each.
    QJsonArray phoneOutbox() const;
    // The last code sent to that address; -1 when none was.
    qint64 codeSentTo(const QString& address) const;
    // The authentication service's windows, limits and lifetimes
    // ("signup_window_seconds", "signin_limit", …).
    void setAuthSettings(const QJsonObject& settings) const;
    void advanceClock(qint64 seconds) const;
    void setTwoFactor(const QString& userId, bool on = true) const;
    // The chunk and part sizes that GET /settings answers until the next reset.
    void setUploadSettings(qint64 chunkSize, qint64 partSize) const;
    // The bytes an owner may hold (asset bodies and pending parts); nothing:
    // no limit. A part that would pass it is answered 507 "InsufficientStorage".
    void setQuota(const QString& owner, std::optional<qint64> bytes) const;
    // The upload limits until the next reset ("max_parts", "max_bytes",
    // "ttl_seconds", "default_quota_bytes"; any of them).
    void setUploadLimits(const QJsonObject& limits) const;
    // The invitations sent so far: {"designation_id", "token"} each.
    QJsonArray inheritorOutbox() const;
    // The last invitation token of a designation; empty when none was sent.
    QString invitationOf(qint64 designationId) const;
    // The inheritor service's "invitation_ttl_seconds", "rate_window_seconds"
    // and "rate_limit" until the next reset (any of them).
    void setInheritorSettings(const QJsonObject& settings) const;
    // Replaces a designation's stored "pii_data" text as it is.
    void replacePiiData(qint64 designationId, const QString& piiData) const;
    // Copies one designation's stored "pii_data" onto another.
    void copyPiiData(qint64 fromId, qint64 toId) const;

    // The notification service. Adds a notification of the wire form for the
    // user (the id assigned, the time unless given), stored and then pushed;
    // gives it as stored.
    QJsonObject addNotification(const QString& userId, const QJsonObject& notification) const;
    // Writes bytes as they are to the user's open streams: each part's bytes
    // `times` over. Gives how many streams took them.
    qint64 writeNotificationBytes(const QString& userId, const QList<QPair<QByteArray, qint64>>& parts) const;
    // Ends the user's open streams; gives how many there were.
    qint64 endNotificationStreams(const QString& userId) const;
    // The streams the user has open.
    qint64 openNotificationStreams(const QString& userId) const;
    // "heartbeat_ms" and "max_streams_per_user" until the next reset.
    void setNotificationSettings(const QJsonObject& settings) const;
    // The last requests of the notification service as they came:
    // {"method", "target" (path and query), "headers" (names in order)} each.
    QJsonArray notificationRequests() const;

    struct Answer {
        int status = 0;
        QByteArray body;
    };
    // One control request as it is answered, whatever the status.
    Answer send(const QByteArray& method, const QString& path, const QJsonObject& body = {}) const;

private:
    QJsonObject call(const QByteArray& method, const QString& path, const QJsonObject& body = {}) const;
    QString m_url;
    QString m_secret;
};

// Services of a test's own, started with --daemon on a state folder below
// `dir` and stopped when this goes.
class ServicesProcess {
public:
    ServicesProcess(QString binary, const QString& dir);
    ~ServicesProcess();
    bool start(const QStringList& extra = {});
    // Stops them, waiting until the process has ended.
    void stop();
    const QString& envFile() const { return m_env; }

private:
    QString m_binary;
    QString m_env;
    QString m_dir;
};

// A test against the local services: their addresses, their control
// interface with counts and forced answers cleared, and the default minimum
// version put back afterwards.
class LocalServicesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    LocalServicesEnv env;
    std::unique_ptr<ServicesControl> control;
};

} // namespace tav::test
