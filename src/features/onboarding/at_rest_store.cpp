/*
 * Has the master secret wrapped under the passphrase, then persists the ciphertext with the
 * identity and the keystore tier.
 */
#include "features/onboarding/at_rest_store.h"

#include "bindings/core_types.h"
#include "core/scope_registry.h"
#include "core/tav_exception.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_store.h"
#include "platform/keystore/keystore.h"

namespace tav {

// The parameters are taken by value because the coroutine may suspend, and references to a
// caller's temporaries could dangle by then.
QCoro::Task<void> AtRestStore::secureAndPersist(MasterSecretHandle handle, DerivedIdentity identity, QString passphrase)
{
    const KeystoreTier tier = m_keystore.tier();
    const QString name = keystoreTierName(tier);
    if (isHardwareTier(tier)) {
        QByteArray kek = co_await m_keystore.getOrCreateKek(QStringLiteral("Unlock your Testavia vault key"));
        wipeBytes(kek);
        throw UnimplementedError(QStringLiteral("Hardware-KEK at-rest wrap (tier ") + name
                                 + QStringLiteral(") is not wired yet: needs wrap_at_rest_kek FFI + native keystore "
                                                  "shim (T-055). Fallback tier (passphrase) is the live path."));
    }
    const QByteArray wrapped = co_await m_api.wrapAtRest(handle, std::move(passphrase));
    // Checked before persist(), so an empty wrap result throws and the store is left untouched.
    if (wrapped.isEmpty())
        throw StateError(QStringLiteral("refusing to persist: at-rest wrap returned no ciphertext (tier ") + name
                         + QStringLiteral(") — never write unprotected key material"));
    // The tier is stored beside the ciphertext, and the identity is moved as it is not needed
    // afterwards.
    co_await m_store.persist(std::move(identity), tier, wrapped);
}

} // namespace tav
