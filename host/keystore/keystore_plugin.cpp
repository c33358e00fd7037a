#include "host/keystore/keystore_plugin.h"

#include "host/keystore/secure_zero.h"
#include "host/wide_text.h"

#include <utility>

namespace testavia {

namespace {

// The Windows Hello prompt: the default, or the "reason" text of a map
// argument, an empty one included. A "reason" of another type is ignored.
std::u16string PromptOf(const tav::ChannelValue& arguments)
{
    if (const auto* map = arguments.as<tav::ChannelValue::Map>()) {
        const auto it = map->find("reason");
        if (it != map->end())
            if (const auto* reason = it->second.as<std::string>())
                return Utf8ToWide(*reason);
    }
    return kDefaultHelloPrompt;
}

struct ZeroOnExit {
    KekBytes& bytes;
    ~ZeroOnExit() { SecureZero(bytes.data(), bytes.capacity()); }
};

} // namespace

TestaviaKeystorePlugin::TestaviaKeystorePlugin(std::unique_ptr<KeyCustodyBackend> backend,
                                               std::pmr::memory_resource* secrets)
    : m_backend(std::move(backend)), m_secrets(secrets)
{
}

void TestaviaKeystorePlugin::AttachTo(tav::HostChannels& channels, std::unique_ptr<KeyCustodyBackend> backend)
{
    channels.add(kKeystoreChannelName, std::make_shared<TestaviaKeystorePlugin>(std::move(backend)));
}

void TestaviaKeystorePlugin::call(const tav::MethodCall& call, std::unique_ptr<tav::MethodResult> result)
{
    OnMethodCall(call, *result);
}

void TestaviaKeystorePlugin::OnMethodCall(const tav::MethodCall& call, tav::MethodResult& result)
{
    if (call.method == "detectTier")
        result.success(DetectCustodyTier());
    else if (call.method == "getOrCreateKek")
        GetOrCreateKek(call.arguments, result);
    else
        result.notImplemented();
}

std::string TestaviaKeystorePlugin::DetectCustodyTier()
{
    if (!m_backend->HasTpmProvider())
        return CustodyTier::passphraseFallback;
    return IsHelloAvailable() ? CustodyTier::tpm : CustodyTier::passphraseFallback;
}

bool TestaviaKeystorePlugin::IsHelloAvailable()
{
    return m_backend->CheckHelloAvailability() == HelloAvailability::Available;
}

HelloConsent TestaviaKeystorePlugin::RequestHelloConsent(const std::u16string& prompt)
{
    switch (m_backend->RequestHelloVerification(prompt)) {
    case HelloVerification::Verified:
        return HelloConsent::Verified;
    case HelloVerification::Canceled:
    case HelloVerification::DeviceBusy:
        return HelloConsent::Canceled;
    default:
        return HelloConsent::Failed;
    }
}

void TestaviaKeystorePlugin::GetOrCreateKek(const tav::ChannelValue& arguments, tav::MethodResult& result)
{
    if (DetectCustodyTier() != CustodyTier::tpm) {
        result.error(KeystoreError::unsupported, KeystoreError::unsupportedMessage);
        return;
    }

    switch (RequestHelloConsent(PromptOf(arguments))) {
    case HelloConsent::Verified:
        break;
    case HelloConsent::Canceled:
        result.error(KeystoreError::authCanceled, KeystoreError::authCanceledMessage);
        return;
    case HelloConsent::Failed:
        result.error(KeystoreError::authFailed, KeystoreError::authFailedMessage);
        return;
    }

    KekBytes kek(m_secrets);
    // Room for the whole key up front, so that filling it never moves a
    // partial copy to memory this code no longer sees; all of it is zeroed on
    // the way out, whatever the backend left in it.
    kek.reserve(kKekSize);
    const ZeroOnExit wipe{kek};
    const bool derived = m_backend->DeriveDeviceKek(kek);
    if (derived && kek.size() == kKekSize)
        result.success(tav::ChannelValue::Bytes(kek.begin(), kek.end()));
    else
        result.error(KeystoreError::keystoreError, KeystoreError::keystoreErrorMessage);
}

} // namespace testavia
