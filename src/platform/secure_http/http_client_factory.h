#pragma once

#include "platform/secure_http/pinset.h"
#include "platform/secure_http/secure_http_client.h"

#include <QSslConfiguration>
#include <QString>

#include <memory>
#include <optional>

namespace tav {

// What the HTTPS clients of one application trust: the platform's roots, the
// CA certificates of an extra-trust file when one is given (how a local run
// trusts the local services; trusted for loopback hosts only), and the service
// hosts' pins.
struct HttpTrustSettings {
    QString extraCaFile;
    Pinset pins;
};

// Makes the HTTPS client of every transport of one application. The security
// contexts are built once, on first use, and shared by every client it makes;
// two factories in one process never share trust.
class HttpClientFactory {
public:
    explicit HttpClientFactory(HttpTrustSettings settings);
    // A factory whose clients use a context as it is (tests and tools).
    HttpClientFactory(QSslConfiguration context, Pinset pins);

    std::unique_ptr<SecureHttpClient> create();
    // The context of every host: the platform's roots.
    const QSslConfiguration& context();
    // The context of loopback hosts: the platform's roots and the extra trust;
    // nothing when there is no extra trust.
    const std::optional<QSslConfiguration>& loopbackContext();

private:
    HttpTrustSettings m_settings;
    std::optional<QSslConfiguration> m_context;
    std::optional<QSslConfiguration> m_loopbackContext;
    bool m_built = false;
};

} // namespace tav
