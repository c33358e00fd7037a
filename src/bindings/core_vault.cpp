/*
 * Forwards sealing and opening, of whole items and of streams, to the core's api, and offers the
 * item calls as function values. Each coroutine owns its byte arrays and moves them on; the
 * CoreLib is only referenced, so it must outlive every pending task. For streams, the result is a
 * shared object on which the work continues.
 */
#include "bindings/core_vault.h"

#include "bindings/core_lib.h"

namespace tav::bindings::vault {

QCoro::Task<std::shared_ptr<StreamItemOpenerImpl>> beginOpenStream(CoreLib& core, QByteArray x25519Sk,
                                                                   QByteArray mlkemSk, QByteArray wrappedKey,
                                                                   QByteArray noncePrefix)
{
    co_return co_await core.api().beginOpenStream(std::move(x25519Sk), std::move(mlkemSk), std::move(wrappedKey),
                                                  std::move(noncePrefix));
}

QCoro::Task<std::shared_ptr<StreamItemSealerImpl>> beginSealStream(CoreLib& core, QByteArray x25519Pk,
                                                                   QByteArray mlkemPk)
{
    co_return co_await core.api().beginSealStream(std::move(x25519Pk), std::move(mlkemPk));
}

// The five arrays share one type, so a swapped pair still compiles; openItemFn has to pass them in
// this same order.
QCoro::Task<QByteArray> openItem(CoreLib& core, QByteArray x25519Sk, QByteArray mlkemSk, QByteArray wrappedKey,
                                 QByteArray aad, QByteArray ciphertext)
{
    co_return co_await core.api().openItem(std::move(x25519Sk), std::move(mlkemSk), std::move(wrappedKey),
                                           std::move(aad), std::move(ciphertext));
}

QCoro::Task<SealedItem> sealItem(CoreLib& core, QByteArray x25519Pk, QByteArray mlkemPk, QByteArray aad,
                                 QByteArray plaintext)
{
    co_return co_await core.api().sealItem(std::move(x25519Pk), std::move(mlkemPk), std::move(aad),
                                           std::move(plaintext));
}

SealItemFn sealItemFn(CoreLib& core)
{
    // A plain lambda, not a coroutine: it returns sealItem's task, whose frame holds the arguments
    // and the core reference itself. The function value may therefore be destroyed while the task
    // is pending, but the core may not.
    return [&core](QByteArray x25519Pk, QByteArray mlkemPk, QByteArray aad, QByteArray plaintext) {
        return sealItem(core, std::move(x25519Pk), std::move(mlkemPk), std::move(aad), std::move(plaintext));
    };
}

OpenItemFn openItemFn(CoreLib& core)
{
    return [&core](QByteArray x25519Sk, QByteArray mlkemSk, QByteArray wrappedKey, QByteArray aad,
                   QByteArray ciphertext) {
        return openItem(core, std::move(x25519Sk), std::move(mlkemSk), std::move(wrappedKey), std::move(aad),
                        std::move(ciphertext));
    };
}

} // namespace tav::bindings::vault
