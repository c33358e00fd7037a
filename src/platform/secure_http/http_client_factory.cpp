#include "platform/secure_http/http_client_factory.h"

#include "platform/secure_http/trust_store.h"

#include <QCoroFuture>
#include <QtConcurrent>
#include <QtDebug>

namespace tav {

HttpClientFactory::HttpClientFactory(HttpTrustSettings settings) : m_settings(std::move(settings)) {}

HttpClientFactory::HttpClientFactory(QSslConfiguration context, Pinset pins) : m_context(std::move(context))
{
    m_settings.pins = std::move(pins);
}

HttpClientFactory::~HttpClientFactory() = default;

HttpClientFactory::Contexts HttpClientFactory::build(const QString& extraCaFile)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Contexts contexts;
    contexts.general = platformSecurityContext(now, contexts.diagnostics);
    const TrustLoad extra = loadExtraTrust(extraCaFile, now);
    contexts.diagnostics.append(extra.diagnostics);
    // Loopback hosts trust the extra CAs alone: no public root vouches for a
    // loopback name, and a context with its own CA list would otherwise have
    // to carry every platform root as well. An extra-trust file that gives no
    // CA leaves them with the general context.
    if (!extra.certificates.isEmpty())
        contexts.loopback = securityContextOf(extra.certificates);
    return contexts;
}

void HttpClientFactory::take(Contexts contexts)
{
    m_building.reset();
    for (const QString& line : contexts.diagnostics)
        qDebug().noquote() << line;
    m_context = std::move(contexts.general);
    m_loopbackContext = std::move(contexts.loopback);
}

void HttpClientFactory::prepare()
{
    if (m_context || m_building)
        return;
    // The worker gets its own copy of the path and touches nothing of the
    // factory; a factory gone before it finishes leaves the result unread.
    m_building = QtConcurrent::run([extraCaFile = m_settings.extraCaFile] { return build(extraCaFile); });
}

QCoro::Task<void> HttpClientFactory::ready()
{
    prepare();
    if (m_context)
        co_return;
    QFuture<Contexts> building = *m_building;
    const Contexts contexts = co_await building;
    // Another waiter may have taken the same build while this one slept.
    if (!m_context)
        take(contexts);
}

const QSslConfiguration& HttpClientFactory::context()
{
    if (!m_context) {
        if (m_building)
            take(m_building->result());
        else
            take(build(m_settings.extraCaFile));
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
