/*
 * Forwards the onboarding calls to the interface behind CoreLib, so that callers need only a
 * CoreLib. The asynchronous ones are coroutines that await the interface's task and pass on its
 * result or exception.
 */
#include "bindings/core_onboarding.h"

#include "bindings/core_lib.h"

namespace tav::bindings::onboarding {

QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> generateMasterSecret(CoreLib& core)
{
    co_return co_await core.api().generateMasterSecret();
}

QCoro::Task<QString> masterRecoveryPhrase(CoreLib& core, const MasterSecretHandleImpl& handle, QString passphrase)
{
    // Both references are used before the first suspension, when the call is dispatched; the
    // passphrase is moved on, not copied.
    co_return co_await core.api().masterRecoveryPhrase(handle, std::move(passphrase));
}

QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> restoreFromPhrase(CoreLib& core, QString phrase,
                                                                       QString passphrase)
{
    co_return co_await core.api().restoreFromPhrase(std::move(phrase), std::move(passphrase));
}

QStringList slip39Wordlist(CoreLib& core)
{
    return core.api().slip39Wordlist();
}

QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> unwrapAtRest(CoreLib& core, QByteArray wrappedSecret,
                                                                  QString passphrase)
{
    co_return co_await core.api().unwrapAtRest(std::move(wrappedSecret), std::move(passphrase));
}

} // namespace tav::bindings::onboarding
