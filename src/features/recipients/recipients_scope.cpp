/*
 * Ties the recipients' objects to the vault session. Each change of the session runs rebuild,
 * which makes a repository from the unlocked keys and user id, or none while locked, gives it to
 * the list and announces it; the transport is made once and shared by these repositories. The two
 * listing calls take their own hold on the repository of the moment, so a lock or sign-in while
 * they wait does not pull it from under them.
 */
#include "features/recipients/recipients_scope.h"

#include "bindings/core_lib.h"
#include "config/service_config.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/recipients/http_recipients_transport.h"
#include "features/recipients/recipients_list.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/session_scope.h"
#include "session/vault_session.h"

namespace tav {

RecipientsScope::RecipientsScope(ScopeRegistry& scope)
    : m_session(scope.get<SessionScope>().session()), m_core(scope.get<CoreLib>()), m_clock(scope.get<Clock>()),
      m_hasher(scope.has<EmailHasherSeam>() ? scope.get<EmailHasherSeam>().hasher : sha256EmailHasher()),
      m_list(new RecipientsList(this))
{
    connect(m_list, &RecipientsList::changed, this, [this] {
        // Changes during loading are passed over, so those who answer by calling liveBeneficiaries
        // again are not woken at the start of a reload.
        if (!m_list->value().isLoading())
            m_beneficiaryChanges.send();
    });
    // The transport outlives this scope while an operation still runs; once the
    // session is gone, what is left of such an operation is refused as locked.
    if (scope.has<RecipientsTransportSeam>())
        m_transport = scope.get<RecipientsTransportSeam>().transport;
    else
        m_transport = std::make_shared<HttpRecipientsTransport>(scope.get<const ServiceConfig>().inheritorBaseUrl,
                                                                sessionTokenGetter(m_session),
                                                                scope.get<HttpClientFactory>().create());
    connect(&m_session, &VaultSessionController::changed, this, &RecipientsScope::rebuild);
    // Covers a session that is unlocked already and may not signal again. It must stay after the
    // transport is set, as the repository copies that pointer.
    rebuild();
}

RecipientsScope::~RecipientsScope() = default;

DemoRecipient personalRecordOf(const Recipient& recipient)
{
    const auto noneIfEmpty = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
    DemoRecipient record;
    record.id = QStringLiteral("repo-") + QString::number(recipient.id);
    record.scope = QStringLiteral("personal");
    record.name = recipient.name;
    // Trimmed before the test, so an address of blanks alone becomes none; the other texts are
    // tested as they are.
    record.email = noneIfEmpty(recipient.email.trimmed());
    record.relationship = noneIfEmpty(recipient.relationship);
    record.phone = noneIfEmpty(recipient.phone);
    record.notes = noneIfEmpty(recipient.notes);
    record.role = noneIfEmpty(recipient.role);
    record.preferredLanguage = recipient.preferredLanguage;
    return record;
}

QCoro::Task<QList<DemoRecipient>> RecipientsScope::personalRecipients()
{
    std::shared_ptr<RecipientsRepository> repository = m_repository;
    QList<DemoRecipient> out;
    if (!repository)
        co_return out;
    QList<Recipient> listed;
    try {
        QCoro::Task<QList<Recipient>> listing = repository->list();
        listed = co_await std::move(listing);
    } catch (...) {
        // Offered without them: the caller still has its own records.
        co_return out;
    }
    // Placeholders are left out here, while liveBeneficiaries keeps them with an empty name.
    for (const Recipient& recipient : listed)
        if (recipient.decrypted)
            out.append(personalRecordOf(recipient));
    co_return out;
}

QCoro::Task<QList<Beneficiary>> RecipientsScope::liveBeneficiaries()
{
    std::shared_ptr<RecipientsRepository> repository = m_repository;
    // Here a locked vault and a failed listing reach the caller as exceptions; personalRecipients
    // answers both with an empty list.
    if (!repository)
        throw VaultLockedException();
    QCoro::Task<QList<Recipient>> listing = repository->list();
    const QList<Recipient> listed = co_await std::move(listing);
    QList<Beneficiary> out;
    for (const Recipient& recipient : listed) {
        if (recipient.status == RecipientStatus::revoked)
            continue;
        out.append(Beneficiary{
            .id = QString::number(recipient.id),
            .displayName = recipient.decrypted ? recipient.name : QString(),
            .relationship = recipient.relationship,
            .status = recipient.status == RecipientStatus::accepted ? BeneficiaryStatus::Registered
                                                                    : BeneficiaryStatus::Sent,
        });
    }
    co_return out;
}

void RecipientsScope::rebuild()
{
    const VaultSessionUnlocked* open = m_session.unlocked();
    m_repository = open ? std::make_shared<RecipientsRepository>(m_hasher, open->keys, open->userId, m_transport,
                                                                 VaultCryptoService(m_core), m_clock)
                        : nullptr;
    // Handed over before the signal, so whoever hears repositoryChanged finds the list and
    // recipientsRepository() on the same repository. A new repository starts with an empty cache,
    // so resending an invitation needs a new listing first.
    m_list->setRepository(m_repository);
    Q_EMIT repositoryChanged();
}

} // namespace tav
