#pragma once

// What the key-custody channel asks of the device: whether a TPM provider and
// Windows Hello are there, Windows Hello's verification of the user, and the
// derivation of the device key-encryption key (KEK). Backends hand on the
// platform's answers as they are; the channel's rules over them sit above
// this, in plain C++. Each platform supplies one backend; none throws.

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

namespace testavia {

// What Windows Hello answers when asked whether it can verify this user; Error
// when the question itself failed.
enum class HelloAvailability {
    Available,
    DeviceNotPresent,
    NotConfiguredForUser,
    DisabledByPolicy,
    DeviceBusy,
    Error,
};

// What Windows Hello answers a verification request; Error when the request
// or the wait for its answer failed.
enum class HelloVerification {
    Verified,
    DeviceNotPresent,
    NotConfiguredForUser,
    DisabledByPolicy,
    DeviceBusy,
    RetriesExhausted,
    Canceled,
    Error,
};

// The buffer a KEK is derived into. It belongs to the channel, which
// overwrites it with zeros after use whatever the derivation answered.
using KekBytes = std::pmr::vector<std::uint8_t>;

class KeyCustodyBackend {
public:
    virtual ~KeyCustodyBackend() = default;

    // Whether the TPM's key storage provider opens on this device.
    virtual bool HasTpmProvider() = 0;
    // Asks Windows Hello whether it can verify this user; blocks until it
    // answers.
    virtual HelloAvailability CheckHelloAvailability() = 0;
    // Asks the user to verify with Windows Hello, showing `prompt`; blocks
    // until Windows answers.
    virtual HelloVerification RequestHelloVerification(const std::u16string& prompt) = 0;
    // Derives the device KEK into `out` and gives true, or gives false. What
    // it wrote on failure is the channel's to zero.
    virtual bool DeriveDeviceKek(KekBytes& out) = 0;
};

// The backend of the platform this host was built for: the TPM and Windows
// Hello on Windows; elsewhere one that offers no hardware custody and never
// prompts. `promptOwner` is the native handle of the window that owns the
// system's prompts, or null.
std::unique_ptr<KeyCustodyBackend> MakePlatformCustodyBackend(void* promptOwner);

} // namespace testavia
