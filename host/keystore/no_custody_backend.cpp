// Key custody where the host has no hardware keystore to offer: the tier is
// always the passphrase fallback, so the channel answers "UNSUPPORTED" before
// it would prompt or derive anything.
#include "host/keystore/custody_backend.h"

namespace testavia {

namespace {

class NoCustodyBackend final : public KeyCustodyBackend {
public:
    bool HasTpmProvider() override { return false; }
    HelloAvailability CheckHelloAvailability() override { return HelloAvailability::DeviceNotPresent; }
    HelloVerification RequestHelloVerification(const std::u16string&) override
    {
        return HelloVerification::DeviceNotPresent;
    }
    bool DeriveDeviceKek(KekBytes&) override { return false; }
};

} // namespace

std::unique_ptr<KeyCustodyBackend> MakePlatformCustodyBackend(void*)
{
    return std::make_unique<NoCustodyBackend>();
}

} // namespace testavia
