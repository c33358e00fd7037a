#pragma once

// The host's key-custody channel. Through it the application could learn
// whether this device offers hardware key custody ("detectTier") and obtain
// the device key-encryption key ("getOrCreateKek"): 32 bytes derived in the
// TPM, released only after the user passes Windows Hello. Every call is
// handled to its end before the handler returns, on the UI thread.

#include "host/keystore/custody_backend.h"
#include "platform/host_channel.h"

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>

namespace testavia {

inline constexpr char kKeystoreChannelName[] = "ae.corvanel.testavia/keystore";
inline constexpr std::size_t kKekSize = 32;
inline constexpr char16_t kDefaultHelloPrompt[] = u"Unlock your Testavia vault";

// The custody tiers as the channel names them.
namespace CustodyTier {
inline constexpr char tpm[] = "tpm";
inline constexpr char passphraseFallback[] = "passphraseFallback";
} // namespace CustodyTier

// The channel's error codes and their messages; no details are sent.
namespace KeystoreError {
inline constexpr char unsupported[] = "UNSUPPORTED";
inline constexpr char unsupportedMessage[] =
    "No TPM 2.0 / Windows Hello custody tier on this device; use the passphraseFallback (Argon2id) path.";
inline constexpr char authCanceled[] = "AUTH_CANCELED";
inline constexpr char authCanceledMessage[] = "Windows Hello verification was canceled.";
inline constexpr char authFailed[] = "AUTH_FAILED";
inline constexpr char authFailedMessage[] = "Windows Hello verification failed.";
inline constexpr char keystoreError[] = "KEYSTORE_ERROR";
inline constexpr char keystoreErrorMessage[] = "TPM KEK derivation failed on this device.";
} // namespace KeystoreError

// What the channel makes of Windows Hello's answer.
enum class HelloConsent { Verified, Canceled, Failed };

class TestaviaKeystorePlugin final : public tav::MethodChannel {
public:
    // `secrets` holds the buffer each KEK is derived into.
    explicit TestaviaKeystorePlugin(std::unique_ptr<KeyCustodyBackend> backend,
                                    std::pmr::memory_resource* secrets = std::pmr::new_delete_resource());

    // Makes the plug-in over `backend` and registers it under the channel's
    // name.
    static void AttachTo(tav::HostChannels& channels, std::unique_ptr<KeyCustodyBackend> backend);

    void call(const tav::MethodCall& call, std::unique_ptr<tav::MethodResult> result) override;

    // Dispatches on the exact method name and answers through `result` once;
    // an unknown method is answered as not implemented without touching the
    // device.
    void OnMethodCall(const tav::MethodCall& call, tav::MethodResult& result);

    // "tpm" when the TPM provider opens and Windows Hello is available, else
    // "passphraseFallback".
    std::string DetectCustodyTier();
    // True only when Windows Hello reports itself available.
    bool IsHelloAvailable();
    // Verified; cancelled when the user cancelled or the device was busy;
    // failed for every other answer and when the request failed.
    HelloConsent RequestHelloConsent(const std::u16string& prompt);

private:
    void GetOrCreateKek(const tav::ChannelValue& arguments, tav::MethodResult& result);

    std::unique_ptr<KeyCustodyBackend> m_backend;
    std::pmr::memory_resource* m_secrets;
};

} // namespace testavia
