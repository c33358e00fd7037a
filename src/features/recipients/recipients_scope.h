#pragma once

#include <QObject>

#include <memory>

namespace tav {

class RecipientsTransport;
class ScopeRegistry;

// The recipients' objects: the inheritor service's transport, made once. It
// asks the vault session for a token at every call, so it outlives sign-ins
// and sign-outs.
class RecipientsScope : public QObject {
    Q_OBJECT
public:
    explicit RecipientsScope(ScopeRegistry& scope);
    ~RecipientsScope() override;

    RecipientsTransport& recipientsTransport() { return *m_transport; }
    // The same transport, for work that may outlive the page that started it.
    std::shared_ptr<RecipientsTransport> sharedRecipientsTransport() const { return m_transport; }

private:
    std::shared_ptr<RecipientsTransport> m_transport;
};

} // namespace tav
