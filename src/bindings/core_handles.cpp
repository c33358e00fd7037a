/*
 * Gives back and lends the references that handle objects hold to core objects, and forwards their
 * operations to the bindings that made them. One atomic address carries the state: nonzero while
 * the object holds its reference, 0 afterwards. A forwarding method first turns its weak pointer
 * to the bindings into a strong one, then passes the handle itself as the first argument.
 */
#include "bindings/core_handles.h"

#include "bindings/core_errors.h"
#include "bindings/core_lib_api.h"

namespace tav {

// Takes over a reference that is already counted, so nothing is retained here.
OpaqueHandle::OpaqueHandle(std::shared_ptr<const HandleType> type, std::weak_ptr<CoreLibApi> api,
                           std::uint64_t address, std::int32_t externalSize)
    : m_type(std::move(type)), m_api(std::move(api)), m_address(address), m_externalSize(externalSize)
{
}

OpaqueHandle::~OpaqueHandle()
{
    dispose();
}

void OpaqueHandle::dispose() noexcept
{
    // The exchange lets a single caller see the nonzero address: if two threads dispose a handle
    // at 4096, one gets 4096 and releases it, the other gets 0 and does nothing.
    if (const std::uint64_t address = m_address.exchange(0, std::memory_order_acq_rel))
        m_type->release(address);
}

std::uint64_t OpaqueHandle::lend() const
{
    const std::uint64_t address = m_address.load(std::memory_order_acquire);
    if (address == 0)
        throw DisposedHandleError(m_type->name);
    // The call gets a reference of its own, so this object still has its own to give back in
    // dispose().
    m_type->retain(address);
    return address;
}

std::shared_ptr<CoreLibApi> OpaqueHandle::api() const
{
    std::shared_ptr<CoreLibApi> api = m_api.lock();
    if (!api)
        throw CoreStateError(
            QStringLiteral("the native core bindings that made this %1 no longer exist").arg(m_type->name));
    return api;
}

// Not a coroutine: it hands on the bindings' task, so a CoreStateError from api() is thrown by the
// call itself and not on awaiting.
QCoro::Task<Identity> MasterSecretHandleImpl::deriveIdentity() const { return api()->deriveIdentity(*this); }

QCoro::Task<SecretKeys> MasterSecretHandleImpl::deriveSecretKeys() const { return api()->deriveSecretKeys(*this); }

QCoro::Task<QByteArray> MasterSecretHandleImpl::signChallenge(QByteArray challenge) const
{
    return api()->signChallenge(*this, std::move(challenge));
}

bool MasterSecretHandleImpl::verifyPhrase(const QString& phrase) const { return api()->verifyPhrase(*this, phrase); }

QCoro::Task<QByteArray> MasterSecretHandleImpl::wrapAtRest(QString passphrase) const
{
    return api()->wrapAtRest(*this, std::move(passphrase));
}

QByteArray StreamItemSealerImpl::noncePrefix() const { return api()->noncePrefix(*this); }

QCoro::Task<QByteArray> StreamItemSealerImpl::sealChunk(QByteArray aad, QByteArray chunk) const
{
    return api()->sealChunk(*this, std::move(aad), std::move(chunk));
}

QCoro::Task<QByteArray> StreamItemSealerImpl::sealFinal(QByteArray aad, QByteArray lastChunk) const
{
    return api()->sealFinal(*this, std::move(aad), std::move(lastChunk));
}

QByteArray StreamItemSealerImpl::wrappedKey() const { return api()->wrappedKey(*this); }

QCoro::Task<QByteArray> StreamItemOpenerImpl::openChunk(QByteArray aad, QByteArray sealedChunk) const
{
    return api()->openChunk(*this, std::move(aad), std::move(sealedChunk));
}

QCoro::Task<QByteArray> StreamItemOpenerImpl::openFinal(QByteArray aad, QByteArray sealedLastChunk) const
{
    return api()->openFinal(*this, std::move(aad), std::move(sealedLastChunk));
}

} // namespace tav
