#pragma once

// The core's vault module: sealed items and sealed streams. The methods of a
// stream are on StreamItemSealerImpl and StreamItemOpenerImpl; a stream object
// is released when its last std::shared_ptr goes.

#include "bindings/core_handles.h"
#include "bindings/core_types.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <memory>

namespace tav {
class CoreLib;
}

namespace tav::bindings::vault {

// The opener of a stream sealed to the keys whose secret halves are given.
QCoro::Task<std::shared_ptr<StreamItemOpenerImpl>> beginOpenStream(CoreLib& core, QByteArray x25519Sk,
                                                                   QByteArray mlkemSk, QByteArray wrappedKey,
                                                                   QByteArray noncePrefix);
// A sealer of a stream to a recipient's public keys.
QCoro::Task<std::shared_ptr<StreamItemSealerImpl>> beginSealStream(CoreLib& core, QByteArray x25519Pk,
                                                                   QByteArray mlkemPk);
// The plaintext, only for the secret keys of the public keys sealed to and the
// same aad; anything else fails with CryptoError.
QCoro::Task<QByteArray> openItem(CoreLib& core, QByteArray x25519Sk, QByteArray mlkemSk, QByteArray wrappedKey,
                                 QByteArray aad, QByteArray ciphertext);
QCoro::Task<SealedItem> sealItem(CoreLib& core, QByteArray x25519Pk, QByteArray mlkemPk, QByteArray aad,
                                 QByteArray plaintext);

// sealItem and openItem as function values, for stores that are handed them.
using SealItemFn = std::function<QCoro::Task<SealedItem>(QByteArray x25519Pk, QByteArray mlkemPk, QByteArray aad,
                                                         QByteArray plaintext)>;
using OpenItemFn = std::function<QCoro::Task<QByteArray>(QByteArray x25519Sk, QByteArray mlkemSk,
                                                         QByteArray wrappedKey, QByteArray aad,
                                                         QByteArray ciphertext)>;
// Bound to a core that must outlive the function.
SealItemFn sealItemFn(CoreLib& core);
OpenItemFn openItemFn(CoreLib& core);

} // namespace tav::bindings::vault
