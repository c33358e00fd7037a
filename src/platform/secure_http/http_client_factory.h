#pragma once

#include "platform/secure_http/pinset.h"
#include "platform/secure_http/secure_http_client.h"

#include <QCoroTask>
#include <QFuture>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tav {

// What the HTTPS clients of one application trust: the platform's roots, the
// CA certificates of an extra-trust file when one is given (how a local run
// trusts the local services; trusted for loopback hosts only, which then trust
// nothing else), and the service hosts' pins.
struct HttpTrustSettings {
    QString extraCaFile;
    Pinset pins;
};

// Makes the HTTPS client of every transport of one application. The security
// contexts are built once and shared by every client it makes; two factories
// in one process never share trust. Building them can take a while (the TLS
// stack's first start, the system stores on Windows), so start-up has them
// built on a worker (prepare) while it does other work; whoever needs them
// first waits for that build, or builds them itself when nobody started one.
class HttpClientFactory {
public:
    explicit HttpClientFactory(HttpTrustSettings settings);
    // A factory whose clients use a context as it is (tests and tools).
    HttpClientFactory(QSslConfiguration context, Pinset pins);
    ~HttpClientFactory();
    HttpClientFactory(const HttpClientFactory&) = delete;
    HttpClientFactory& operator=(const HttpClientFactory&) = delete;

    // Starts building the contexts on a worker thread, unless they are built
    // or being built.
    void prepare();
    // Completes once the contexts are built, without blocking the calling
    // thread while a worker builds them.
    QCoro::Task<void> ready();

    // The calls below block until the contexts are built.
    std::unique_ptr<SecureHttpClient> create();
    // The context of every host: the platform's roots.
    const QSslConfiguration& context();
    // The context of loopback hosts: exactly the extra trust's CAs; nothing
    // when the extra trust gives none.
    const std::optional<QSslConfiguration>& loopbackContext();

private:
    struct Contexts {
        QSslConfiguration general;
        std::optional<QSslConfiguration> loopback;
        QStringList diagnostics;
    };
    static Contexts build(const QString& extraCaFile);
    void take(Contexts contexts);

    HttpTrustSettings m_settings;
    std::optional<QSslConfiguration> m_context;
    std::optional<QSslConfiguration> m_loopbackContext;
    std::optional<QFuture<Contexts>> m_building;
};

} // namespace tav
