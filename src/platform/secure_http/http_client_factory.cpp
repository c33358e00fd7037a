#include "platform/secure_http/http_client_factory.h"

#include "platform/secure_http/trust_store.h"

#include <QtDebug>

namespace tav {

HttpClientFactory::HttpClientFactory(HttpTrustSettings settings) : m_settings(std::move(settings)) {}

HttpClientFactory::HttpClientFactory(QSslConfiguration context, Pinset pins)
    : m_context(std::move(context)), m_built(true)
{
    m_settings.pins = std::move(pins);
}

const QSslConfiguration& HttpClientFactory::context()
{
    if (!m_built) {
        m_built = true;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const TrustLoad platform = loadPlatformTrust(now);
        const TrustLoad extra = loadExtraTrust(m_settings.extraCaFile, now);
        for (const QString& line : platform.diagnostics + extra.diagnostics)
            qDebug().noquote() << line;
        m_context = securityContextOf(platform.certificates);
        if (!m_settings.extraCaFile.isEmpty())
            m_loopbackContext = securityContextOf(platform.certificates + extra.certificates);
    }
    return *m_context;
}

const std::optional<QSslConfiguration>& HttpClientFactory::loopbackContext()
{
    context();
    return m_loopbackContext;
}

std::unique_ptr<SecureHttpClient> HttpClientFactory::create()
{
    auto client = std::make_unique<SecureHttpClient>(context(), m_settings.pins);
    if (m_loopbackContext)
        client->setLoopbackContext(*m_loopbackContext);
    return client;
}

} // namespace tav
