#pragma once

#include "core/tav_exception.h"
#include "platform/secure_http/pinset.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tav {

// A request to an address that is not HTTPS, refused before any connection.
class InsecureBackendUrlException : public TavException {
public:
    InsecureBackendUrlException(QString scheme, QString host);
    const QString& scheme() const { return m_scheme; }
    const QString& host() const { return m_host; }

private:
    QString m_scheme;
    QString m_host;
};

// A pinned host presented a leaf key outside its pins, or no certificate.
class CertificatePinMismatchException : public TavException {
public:
    explicit CertificatePinMismatchException(QString host);
    const QString& host() const { return m_host; }

private:
    QString m_host;
};

// A redirect that would leave the origin (scheme, host and port) of the
// request, refused before any byte reaches the new location: the request's
// credentials are meant for its own server only.
class RedirectRefusedException : public TavException {
public:
    explicit RedirectRefusedException(QUrl location);
    const QUrl& location() const { return m_location; }

private:
    QUrl m_location;
};

// The request did not get an HTTP answer: no connection, a TLS failure, a
// time-out. The message is the network stack's own text.
using HttpConnectionException = NamedException<"HttpConnectionException">;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray negotiatedProtocol; // the ALPN protocol of the TLS session, when any
    bool http2 = false;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    QByteArray header(const QByteArray& name) const;
};

// The client of every service call. It refuses every address that is not
// HTTPS before a connection is made, follows a redirect only within the
// request's origin, speaks HTTP/1.1 only, trusts the security context it is
// given (for loopback hosts, the loopback one when set), takes proxies from
// the environment, and checks the server's leaf key against the pins of its
// host as soon as the TLS session is up, before any request byte is written.
class SecureHttpClient {
public:
    SecureHttpClient(QSslConfiguration context, Pinset pins);
    // The context for loopback hosts (127.0.0.0/8, ::1, "localhost") in place
    // of the general one: a local run's services CA is trusted for them and
    // for no other host.
    void setLoopbackContext(QSslConfiguration context) { m_loopbackContext = std::move(context); }

    static bool isLoopbackHost(const QString& host);
    ~SecureHttpClient();
    SecureHttpClient(const SecureHttpClient&) = delete;
    SecureHttpClient& operator=(const SecureHttpClient&) = delete;

    // Sends a request and gives the whole answer, whatever its status. Throws
    // InsecureBackendUrlException, CertificatePinMismatchException or
    // HttpConnectionException when no answer is had.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    QCoro::Task<HttpResponse> get(QUrl url, QList<QPair<QByteArray, QByteArray>> headers = {});

    // Time after which a request without progress is abandoned.
    void setTransferTimeoutMs(int ms) { m_transferTimeoutMs = ms; }

    // Sends each request from a worker thread, over a network stack of its
    // own, instead of from this thread. The network stack waits for the thread
    // that owns it at the end of every TLS handshake (where the pin check
    // runs), so a request sent just before this thread gets busy would stall
    // until it is free again; from a worker it goes on. The answers, the
    // failures and the checks are the same.
    void setSendsFromWorker(bool on) { m_sendsFromWorker = on; }

    // Throws InsecureBackendUrlException unless the address's scheme is "https"
    // (case ignored).
    static void requireHttps(const QUrl& url);

private:
    QCoro::Task<HttpResponse> sendFromWorker(HttpRequest request) const;

    QSslConfiguration m_context;
    std::optional<QSslConfiguration> m_loopbackContext;
    Pinset m_pins;
    int m_transferTimeoutMs = 30'000;
    bool m_sendsFromWorker = false;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace tav
