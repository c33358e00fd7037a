#pragma once

// The application-side objects of the core's reference-counted handles. Each
// live object holds one reference to its core object: dispose() gives it back
// at once, and an object dropped without dispose() gives it back when it is
// destroyed (on whatever thread drops the last std::shared_ptr).

#include "bindings/core_types.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

namespace tav {

class CoreLibApi;

using HandleFunction = void (*)(std::uint64_t address);

// What every handle of one type shares: its name and the core's retain and
// release exports for it.
struct HandleType {
    QString name;
    HandleFunction retain = nullptr;
    HandleFunction release = nullptr;
};

class OpaqueHandle {
public:
    OpaqueHandle(const OpaqueHandle&) = delete;
    OpaqueHandle& operator=(const OpaqueHandle&) = delete;
    virtual ~OpaqueHandle();

    // Gives the reference back to the core now. A second call does nothing.
    void dispose() noexcept;
    bool isDisposed() const noexcept { return m_address.load(std::memory_order_acquire) == 0; }

    // The core object's address; 0 once disposed.
    std::uint64_t address() const noexcept { return m_address.load(std::memory_order_acquire); }
    // The size the core reported with the handle, a weight for memory
    // accounting with no other meaning.
    std::int32_t externalSize() const noexcept { return m_externalSize; }
    const HandleType& type() const noexcept { return *m_type; }

    // Lends the handle to a call: raises the core object's count by one (the
    // call owns that reference) and gives the address to send. Throws
    // DisposedHandleError, before anything reaches the core, once disposed.
    std::uint64_t lend() const;

protected:
    OpaqueHandle(std::shared_ptr<const HandleType> type, std::weak_ptr<CoreLibApi> api, std::uint64_t address,
                 std::int32_t externalSize);

    // The bindings that made this handle; throws CoreStateError when they are gone.
    std::shared_ptr<CoreLibApi> api() const;

private:
    std::shared_ptr<const HandleType> m_type;
    std::weak_ptr<CoreLibApi> m_api;
    std::atomic<std::uint64_t> m_address;
    std::int32_t m_externalSize;
};

// The core's MasterSecretHandle (module onboarding). The secret never leaves
// the core.
class MasterSecretHandleImpl final : public OpaqueHandle {
public:
    MasterSecretHandleImpl(std::shared_ptr<const HandleType> type, std::weak_ptr<CoreLibApi> api,
                           std::uint64_t address, std::int32_t externalSize)
        : OpaqueHandle(std::move(type), std::move(api), address, externalSize) {}

    QCoro::Task<Identity> deriveIdentity() const;
    // The X25519 secret key and ML-KEM seed of deriveIdentity()'s keys.
    QCoro::Task<SecretKeys> deriveSecretKeys() const;
    QCoro::Task<QByteArray> signChallenge(QByteArray challenge) const;
    // Answers at once: true exactly when the phrase is this secret's phrase.
    bool verifyPhrase(const QString& phrase) const;
    QCoro::Task<QByteArray> wrapAtRest(QString passphrase) const;
};

// The core's StreamItemSealer (module vault).
class StreamItemSealerImpl final : public OpaqueHandle {
public:
    StreamItemSealerImpl(std::shared_ptr<const HandleType> type, std::weak_ptr<CoreLibApi> api, std::uint64_t address,
                         std::int32_t externalSize)
        : OpaqueHandle(std::move(type), std::move(api), address, externalSize) {}

    // Answers at once.
    QByteArray noncePrefix() const;
    QCoro::Task<QByteArray> sealChunk(QByteArray aad, QByteArray chunk) const;
    QCoro::Task<QByteArray> sealFinal(QByteArray aad, QByteArray lastChunk) const;
    // Answers at once.
    QByteArray wrappedKey() const;
};

// The core's StreamItemOpener (module vault).
class StreamItemOpenerImpl final : public OpaqueHandle {
public:
    StreamItemOpenerImpl(std::shared_ptr<const HandleType> type, std::weak_ptr<CoreLibApi> api, std::uint64_t address,
                         std::int32_t externalSize)
        : OpaqueHandle(std::move(type), std::move(api), address, externalSize) {}

    QCoro::Task<QByteArray> openChunk(QByteArray aad, QByteArray sealedChunk) const;
    QCoro::Task<QByteArray> openFinal(QByteArray aad, QByteArray sealedLastChunk) const;
};

} // namespace tav
