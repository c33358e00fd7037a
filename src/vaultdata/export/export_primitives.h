#pragma once

#include "bindings/core_types.h"

#include <QByteArray>
#include <QCoroTask>

#include <cstdint>
#include <memory>

namespace tav {

class CoreLib;

// The native core's operations that the encrypted export uses, and the secure
// random source of its salt. Each fails as the core does (CryptoError).
class ExportPrimitives {
public:
    virtual ~ExportPrimitives() = default;

    virtual QByteArray randomBytes(int count) = 0;
    // A key from a passphrase and a 16-byte salt; the caller wipes it.
    virtual QCoro::Task<QByteArray> argon2Id(QByteArray passphrase, QByteArray salt) = 0;
    virtual QCoro::Task<QByteArray> aeadSeal(QByteArray key, QByteArray aad, QByteArray plaintext) = 0;
    virtual QCoro::Task<QByteArray> aeadOpen(QByteArray key, QByteArray aad, QByteArray sealed) = 0;
    virtual QCoro::Task<QByteArray> envelopeSerialize(std::uint8_t algorithm, QByteArray aad, QByteArray body) = 0;
    virtual QCoro::Task<EnvelopeParts> envelopeParse(QByteArray envelope) = 0;
};

// The primitives of a bound core, with the operating system's secure random
// source.
std::shared_ptr<ExportPrimitives> corePrimitives(CoreLib& core);

} // namespace tav
