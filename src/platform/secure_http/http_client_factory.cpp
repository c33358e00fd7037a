#include "platform/secure_http/http_client_factory.h"

#include "platform/secure_http/trust_store.h"

namespace tav {

HttpClientFactory::HttpClientFactory(HttpTrustSettings settings) : m_settings(std::move(settings)) {}

HttpClientFactory::HttpClientFactory(QSslConfiguration context, Pinset pins) : m_context(std::move(context))
{
    m_settings.pins = std::move(pins);
}

const QSslConfiguration& HttpClientFactory::context()
{
    if (!m_context)
        m_context = buildSecurityContext(m_settings.extraCaFile);
    return *m_context;
}

std::unique_ptr<SecureHttpClient> HttpClientFactory::create()
{
    return std::make_unique<SecureHttpClient>(context(), m_settings.pins);
}

} // namespace tav
