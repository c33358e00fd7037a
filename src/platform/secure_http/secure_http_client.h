#pragma once

#include "core/tav_exception.h"
#include "platform/secure_http/pinset.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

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

class HttpBodyStream;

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

    // A GET whose answer is read as it arrives: completes with the status and
    // headers, before the body. The same refusals, pins and redirect policy as
    // send, and no time-out for want of progress (an idle stream stays open).
    // The stream may outlive this client: once the client is gone it reads as
    // closed.
    QCoro::Task<std::unique_ptr<HttpBodyStream>> getStream(QUrl url, QList<QPair<QByteArray, QByteArray>> headers = {});

    // Time after which a request without progress is abandoned (not a stream).
    void setTransferTimeoutMs(int ms) { m_transferTimeoutMs = ms; }

    // Sends each request from a worker thread, over a network stack of its
    // own, instead of from this thread. The network stack waits for the thread
    // that owns it at the end of every TLS handshake (where the pin check
    // runs), so a request sent just before this thread gets busy would stall
    // until it is free again; from a worker it goes on. The answers, the
    // failures and the checks are the same.
    void setSendsFromWorker(bool on) { m_sendsFromWorker = on; }

    // Off: no cookie is sent and none an answer sets is kept (the network
    // stack keeps them by default).
    void setKeepsCookies(bool on) { m_keepsCookies = on; }

    // Throws InsecureBackendUrlException unless the address's scheme is "https"
    // (case ignored).
    static void requireHttps(const QUrl& url);

private:
    QCoro::Task<HttpResponse> sendFromWorker(HttpRequest request) const;
    // Starts a request with the pin check and the redirect policy; whatever
    // fails on the way is left in *failure before the reply is aborted.
    QNetworkReply* start(const HttpRequest& request, int transferTimeoutMs,
                         std::shared_ptr<std::exception_ptr> failure);

    QSslConfiguration m_context;
    std::optional<QSslConfiguration> m_loopbackContext;
    Pinset m_pins;
    int m_transferTimeoutMs = 30'000;
    bool m_sendsFromWorker = false;
    bool m_keepsCookies = true;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// The answer of a streamed GET: its status and headers, and its body in
// reads as they arrive. The socket is read only as fast as the reads take
// the bytes: at most kBufferBytes wait on this side. Dropping it, or close(),
// aborts the connection at once.
class HttpBodyStream {
public:
    static constexpr qint64 kBufferBytes = 64 * 1024;

    ~HttpBodyStream();
    HttpBodyStream(const HttpBodyStream&) = delete;
    HttpBodyStream& operator=(const HttpBodyStream&) = delete;

    int status() const { return m_status; }
    bool isSuccess() const { return m_status >= 200 && m_status <= 299; }
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return m_headers; }
    QByteArray header(const QByteArray& name) const;

    // The next bytes of the body (at most kBufferBytes), once some have come;
    // empty at its end. Throws the client's exceptions when the connection
    // fails before the end, HttpConnectionException once closed. One read at
    // a time.
    QCoro::Task<QByteArray> read();
    void close();

    struct Shared;

private:
    friend class SecureHttpClient;
    explicit HttpBodyStream(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

} // namespace tav
