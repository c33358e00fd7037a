/*
 * Adapts the native core's functions to the ExportPrimitives interface. Each asynchronous call
 * moves its buffers straight into the matching binding and hands back that binding's task, so
 * nothing is added between caller and core.
 */
#include "vaultdata/export/export_primitives.h"

#include "bindings/core_primitives.h"
#include "vaultdata/crypto_vault_repository.h"

namespace tav {

namespace {

class CorePrimitives final : public ExportPrimitives {
public:
    explicit CorePrimitives(CoreLib& core) : m_core(core) {}

    // Answered at once and without the core, unlike the other operations.
    QByteArray randomBytes(int count) override { return secureRandomBytes(count); }
    QCoro::Task<QByteArray> argon2Id(QByteArray passphrase, QByteArray salt) override
    {
        return bindings::primitives::argon2Id(m_core, std::move(passphrase), std::move(salt));
    }
    QCoro::Task<QByteArray> aeadSeal(QByteArray key, QByteArray aad, QByteArray plaintext) override
    {
        return bindings::primitives::aeadSeal(m_core, std::move(key), std::move(aad), std::move(plaintext));
    }
    QCoro::Task<QByteArray> aeadOpen(QByteArray key, QByteArray aad, QByteArray sealed) override
    {
        return bindings::primitives::aeadOpen(m_core, std::move(key), std::move(aad), std::move(sealed));
    }
    QCoro::Task<QByteArray> envelopeSerialize(std::uint8_t algorithm, QByteArray aad, QByteArray body) override
    {
        return bindings::primitives::envelopeSerialize(m_core, algorithm, std::move(aad), std::move(body));
    }
    QCoro::Task<EnvelopeParts> envelopeParse(QByteArray envelope) override
    {
        return bindings::primitives::envelopeParse(m_core, std::move(envelope));
    }

private:
    // Held by reference and not owned, so the core must outlive this object and the tasks it has
    // handed out. The methods above are not coroutines, so they need the adapter only until they
    // return.
    CoreLib& m_core;
};

} // namespace

std::shared_ptr<ExportPrimitives> corePrimitives(CoreLib& core) { return std::make_shared<CorePrimitives>(core); }

} // namespace tav
