/*
 * Encrypts and decrypts values by handing the key of a DeviceKeyFile, the associated data and the
 * bytes to the native core's AEAD calls.
 */
#include "app/device_value_sealer.h"

#include "bindings/core_primitives.h"
#include "platform/device_key.h"

namespace tav {

namespace {

class DeviceValueSealer final : public ValueSealer {
public:
    DeviceValueSealer(CoreLib& core, QString keyFolder) : m_core(core), m_key(std::move(keyFolder)) {}

    QString kind() const override { return QStringLiteral("device"); }
    QCoro::Task<QByteArray> seal(QByteArray aad, QByteArray plaintext) override
    {
        return bindings::primitives::aeadSeal(m_core, m_key.key(), std::move(aad), std::move(plaintext));
    }
    QCoro::Task<QByteArray> open(QByteArray aad, QByteArray sealed) override
    {
        // AEAD authenticates the associated data too, so opening needs the same aad that was given
        // to seal.
        return bindings::primitives::aeadOpen(m_core, m_key.key(), std::move(aad), std::move(sealed));
    }

private:
    // Held by reference: the core must outlive every shared owner of this sealer.
    CoreLib& m_core;
    DeviceKeyFile m_key;
};

} // namespace

std::shared_ptr<ValueSealer> makeDeviceValueSealer(CoreLib& core, QString keyFolder)
{
    return std::make_shared<DeviceValueSealer>(core, std::move(keyFolder));
}

} // namespace tav
