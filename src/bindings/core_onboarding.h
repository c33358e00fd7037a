#pragma once

// The core's onboarding module: master secrets, recovery phrases and the at-rest
// wrap. The methods of a master secret are on MasterSecretHandleImpl.

#include "bindings/core_handles.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace tav {
class CoreLib;
}

namespace tav::bindings::onboarding {

// A new master secret, made inside the core.
QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> generateMasterSecret(CoreLib& core);
// The secret's phrase: 33 words separated by single blanks. The SLIP-39
// passphrase is always empty in this application.
QCoro::Task<QString> masterRecoveryPhrase(CoreLib& core, const MasterSecretHandleImpl& handle,
                                          QString passphrase = {});
// The master secret of a phrase; fails with CryptoError for an invalid phrase.
QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> restoreFromPhrase(CoreLib& core, QString phrase,
                                                                       QString passphrase = {});
// The 1,024 words of the phrase's word list. Answers at once.
QStringList slip39Wordlist(CoreLib& core);
// The master secret wrapped by MasterSecretHandleImpl::wrapAtRest; fails with
// CryptoError for a wrong passphrase.
QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> unwrapAtRest(CoreLib& core, QByteArray wrappedSecret,
                                                                  QString passphrase);

} // namespace tav::bindings::onboarding
