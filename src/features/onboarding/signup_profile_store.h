#pragma once

#include "bindings/core_vault.h"
#include "session/vault_session.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tav {

class OnboardingStore;

// The name and e-mail captured at sign-up, each possibly absent; the empty
// profile has both absent.
struct SignupProfile {
    std::optional<QString> name;
    std::optional<QString> email;

    bool isEmpty() const { return !name && !email; }
    friend bool operator==(const SignupProfile&, const SignupProfile&) = default;
};

class SignupProfileStore {
public:
    virtual ~SignupProfileStore() = default;
    virtual QCoro::Task<SignupProfile> read() = 0;
};

// Reads the sign-up profile that onboarding sealed to the owner's keys and
// stored on the device. Built for one session state: a new state needs a new
// store.
class EncryptedSignupProfileStore final : public SignupProfileStore {
public:
    EncryptedSignupProfileStore(OnboardingStore& store, VaultSessionState session, bindings::vault::OpenItemFn openItem)
        : m_store(store), m_session(std::move(session)), m_openItem(std::move(openItem))
    {
    }

    // The empty profile when nothing is stored or no session is unlocked (the
    // core is then not asked), and when the envelope does not open with the
    // session's secret keys or its content is not a JSON object whose "name"
    // and "email" are each a text, null or absent. Throws FormatException
    // only when a stored value is not base64.
    QCoro::Task<SignupProfile> read() override;

private:
    OnboardingStore& m_store;
    VaultSessionState m_session;
    bindings::vault::OpenItemFn m_openItem;
};

// The profile in a sealed plaintext: a UTF-8 JSON object whose "name" and
// "email" are each a text, null or absent. Anything else throws FormatException.
SignupProfile parseSignupProfile(const QByteArray& plaintext);

} // namespace tav
