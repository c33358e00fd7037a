/*
 * Assembles the confirmation-code service on first request from the parts in the scope registry. A
 * sender or random source supplied through ProfileCodeSeam is used as given, and each one left
 * empty is replaced separately by the real one.
 */
#include "features/profile/profile_scope.h"

#include "config/service_config.h"
#include "core/scope_registry.h"
#include "platform/secure_http/http_client_factory.h"
#include "platform/secure_http/secure_http_client.h"
#include "session/session_scope.h"
#include "session/vault_session.h"

#include <QPointer>
#include <QRandomGenerator>

namespace tav {

namespace {

QByteArray systemRandomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // bounded(256) yields 0 to 255, so each byte value is equally likely.
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return bytes;
}

} // namespace

ProfileScope::ProfileScope(ScopeRegistry& scope) : m_scope(scope)
{
    // Built before this scope, so the session outlives the sender that asks it.
    scope.get<SessionScope>();
}

ProfileScope::~ProfileScope() = default;

ProfileOtpService& ProfileScope::otpService()
{
    if (!m_otp) {
        ProfileCodeSeam seam;
        if (m_scope.has<ProfileCodeSeam>())
            seam = m_scope.get<ProfileCodeSeam>();
        if (!seam.sender) {
            // The token getter lives as long as the sender, so it holds a guarded pointer: with
            // the session gone it returns no token instead of reading a dead object.
            QPointer<VaultSessionController> session = &m_scope.get<SessionScope>().session();
            seam.sender = std::make_shared<HttpPhoneCodeSender>(
                m_scope.get<const ServiceConfig>().authBaseUrl,
                [session]() -> std::optional<QString> { return session ? session->currentToken() : std::nullopt; },
                std::shared_ptr<SecureHttpClient>(m_scope.get<HttpClientFactory>().create()));
        }
        if (!seam.random)
            seam.random = systemRandomBytes;
        m_otp = std::make_unique<ProfileOtpService>(std::move(seam.sender), std::move(seam.random));
    }
    // The service stays owned by this scope; callers must not keep the reference beyond it.
    return *m_otp;
}

} // namespace tav
