#pragma once

#include "features/beneficiaries/inheritance_service.h"
#include "features/recipients/recipients_repository.h"
#include "surface/personal_recipients_source.h"

#include <QObject>

#include <memory>

namespace tav {

class Clock;
class CoreLib;
class RecipientsList;
class RecipientsTransport;
class ScopeRegistry;
class VaultSessionController;

// What tests and tools may give the recipients scope in the registry before it
// is built: another e-mail hash function than SHA-256 (one that fails, say),
// another transport than the inheritor service's (one in memory). The
// application gives neither.
struct EmailHasherSeam {
    EmailHasher hasher;
};
struct RecipientsTransportSeam {
    std::shared_ptr<RecipientsTransport> transport;
};

// The recipients' objects: the inheritor service's transport, made once (it
// asks the vault session for a token at every call, so it outlives sign-ins
// and sign-outs); the repository of the unlocked session, none while locked
// and a new one on every change of the session; the e-mail hash function; and
// the list of recipients the pages read.
// The recipients also serve as the owner's beneficiaries (`liveBeneficiaries`).
// The opened recipients also serve as the personal recipients that other
// vaults may copy (`personalRecipients`).
// A recipient as a personal record of the customer-surface kind: the id
// "repo-" + its id, the trimmed e-mail, its texts with none for empty ones,
// its language as it is; no sections, creation time, metadata or company.
DemoRecipient personalRecordOf(const Recipient& recipient);

class RecipientsScope : public QObject, public PersonalRecipientsSource, public BeneficiarySource {
    Q_OBJECT
public:
    explicit RecipientsScope(ScopeRegistry& scope);
    ~RecipientsScope() override;

    RecipientsTransport& recipientsTransport() { return *m_transport; }
    // The same transport, for work that may outlive the page that started it.
    std::shared_ptr<RecipientsTransport> sharedRecipientsTransport() const { return m_transport; }

    // The current session's repository; none while locked.
    std::shared_ptr<RecipientsRepository> recipientsRepository() const { return m_repository; }
    const EmailHasher& emailHasher() const { return m_hasher; }
    RecipientsList& recipientsList() { return *m_list; }

    // The current session's recipients whose profiles opened, as personal
    // records (personalRecordOf); none while locked or when listing fails.
    QCoro::Task<QList<DemoRecipient>> personalRecipients() override;

    // The current session's recipients not revoked, as beneficiaries: the
    // designation id, the name (empty when the details did not open), the
    // relationship, and the invitation as a status. Sends a change each time
    // the pages' list has loaded again.
    QCoro::Task<QList<Beneficiary>> liveBeneficiaries() override;
    ChangeStream& beneficiaryChanges() override { return m_beneficiaryChanges; }

Q_SIGNALS:
    void repositoryChanged();

private:
    void rebuild();

    VaultSessionController& m_session;
    CoreLib& m_core;
    const Clock& m_clock;
    std::shared_ptr<RecipientsTransport> m_transport;
    EmailHasher m_hasher;
    std::shared_ptr<RecipientsRepository> m_repository;
    RecipientsList* m_list;
    ChangeStream m_beneficiaryChanges;
};

} // namespace tav
