// Key custody on Windows: a persisted, non-exportable ECDH P-256 key in the
// TPM ("Microsoft Platform Crypto Provider") for the current user, and
// Windows Hello through the Windows Runtime's UserConsentVerifier.
//
// The key is created with a UI protection policy, so the provider itself asks
// the user before every use of it: a process that opens the key by its name
// cannot derive the KEK without the user's consent, whatever this host's
// Windows Hello check answered. A key found without such protection is not
// used.

#ifdef _WIN32

#include "host/keystore/custody_backend.h"
#include "host/keystore/secure_zero.h"
#include "host/keystore/win/user_consent_verifier.h"

#include <windows.h>

#include <ncrypt.h>
#include <objbase.h>
#include <roapi.h>
#include <winstring.h>

#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace testavia {

namespace {

constexpr wchar_t kKeyName[] = L"ae.corvanel.testavia.atrest.kek.v1";
// Prepended to the agreed secret before hashing; no terminator.
constexpr char kKdfLabel[] = "testavia/at-rest-kek/v1";
constexpr DWORD kKdfLabelSize = sizeof(kKdfLabel) - 1;
static_assert(kKdfLabelSize == 23);
constexpr DWORD kDerivedSize = 32;

// What the provider shows when it asks the user for the key's PIN.
constexpr wchar_t kKeyCreationTitle[] = L"Testavia";
constexpr wchar_t kKeyFriendlyName[] = L"Testavia vault key";
constexpr wchar_t kKeyDescription[] = L"Testavia uses this key to unlock your vault on this device.";

// One CNG object (provider, key or secret), freed when it goes.
class NcryptObject {
public:
    NcryptObject() = default;
    NcryptObject(const NcryptObject&) = delete;
    NcryptObject& operator=(const NcryptObject&) = delete;
    ~NcryptObject() { reset(); }

    NCRYPT_HANDLE get() const { return m_handle; }
    NCRYPT_HANDLE* put()
    {
        reset();
        return &m_handle;
    }
    void reset()
    {
        if (m_handle != 0)
            ::NCryptFreeObject(m_handle);
        m_handle = 0;
    }

private:
    NCRYPT_HANDLE m_handle = 0;
};

// A COM interface pointer that holds one reference.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* adopted) : m_ptr(adopted) {}
    ComRef(ComRef&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef& operator=(ComRef&&) = delete;
    ~ComRef()
    {
        if (m_ptr != nullptr)
            m_ptr->Release();
    }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    T** put() { return &m_ptr; }

private:
    T* m_ptr = nullptr;
};

// Enters the multi-threaded apartment on the calling thread when it can. On
// the UI thread, a single-threaded apartment already, this fails, and the
// calls below run in that apartment instead.
void JoinMultithreadedApartment()
{
    (void)::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
}

// Signals an event when an asynchronous operation completes. Agile, so that
// the operation may call it from any thread.
template <typename T>
class CompletionSignal final : public winrt::CompletedHandler<T> {
public:
    CompletionSignal() : m_done(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~CompletionSignal()
    {
        if (m_done != nullptr)
            ::CloseHandle(m_done);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAgileObject)
            || IsEqualIID(iid, winrt::CompletedHandlerIid<T>::value)) {
            *out = static_cast<winrt::CompletedHandler<T>*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(winrt::AsyncOperation<T>*, winrt::AsyncState status) override
    {
        m_status.store(status);
        ::SetEvent(m_done);
        return S_OK;
    }

    HANDLE done() const { return m_done; }
    winrt::AsyncState status() const { return m_status.load(); }

private:
    std::atomic<ULONG> m_references{1};
    std::atomic<winrt::AsyncState> m_status{winrt::AsyncState::Started};
    HANDLE m_done;
};

// Waits for an operation's result; nothing when it failed, was cancelled or
// could not be waited for. In a single-threaded apartment the wait keeps
// serving incoming COM calls.
template <typename T>
std::optional<T> AwaitResult(winrt::AsyncOperation<T>& operation)
{
    ComRef<CompletionSignal<T>> signal(new (std::nothrow) CompletionSignal<T>());
    if (!signal || signal->done() == nullptr)
        return std::nullopt;
    if (FAILED(operation.put_Completed(signal.get())))
        return std::nullopt;
    HANDLE handles[] = {signal->done()};
    DWORD index = 0;
    if (FAILED(::CoWaitForMultipleHandles(0, INFINITE, 1, handles, &index)))
        return std::nullopt;
    if (signal->status() != winrt::AsyncState::Completed)
        return std::nullopt;
    T value{};
    if (FAILED(operation.GetResults(&value)))
        return std::nullopt;
    return value;
}

ComRef<winrt::UserConsentVerifierStatics> ConsentVerifier()
{
    ComRef<winrt::UserConsentVerifierStatics> verifier;
    HSTRING_HEADER header{};
    HSTRING className = nullptr;
    constexpr UINT32 length = sizeof(winrt::kUserConsentVerifierClass) / sizeof(wchar_t) - 1;
    if (FAILED(::WindowsCreateStringReference(winrt::kUserConsentVerifierClass, length, &header, &className)))
        return verifier;
    if (FAILED(::RoGetActivationFactory(className, winrt::kUserConsentVerifierStaticsIid,
                                        reinterpret_cast<void**>(verifier.put()))))
        return ComRef<winrt::UserConsentVerifierStatics>();
    return verifier;
}

// Starts one operation of the UserConsentVerifier through `start` and waits
// for its answer; nothing when the verifier cannot be reached or the operation
// fails.
template <typename T, typename Start>
std::optional<T> AskConsentVerifier(Start start)
{
    JoinMultithreadedApartment();
    ComRef<winrt::UserConsentVerifierStatics> verifier = ConsentVerifier();
    if (!verifier)
        return std::nullopt;
    ComRef<winrt::AsyncOperation<T>> operation;
    if (FAILED(start(*verifier.get(), operation.put())) || !operation)
        return std::nullopt;
    return AwaitResult(*operation.get());
}

// Whether the provider asks the user before the key is used: its UI policy
// protects it, or the TPM requires the key's PIN.
bool KeyRequiresConsent(NCRYPT_KEY_HANDLE key)
{
    DWORD size = 0;
    if (::NCryptGetProperty(key, NCRYPT_UI_POLICY_PROPERTY, nullptr, 0, &size, NCRYPT_SILENT_FLAG) == ERROR_SUCCESS
        && size >= sizeof(NCRYPT_UI_POLICY)) {
        std::vector<BYTE> buffer(size);
        if (::NCryptGetProperty(key, NCRYPT_UI_POLICY_PROPERTY, buffer.data(), size, &size, NCRYPT_SILENT_FLAG)
            == ERROR_SUCCESS) {
            NCRYPT_UI_POLICY policy{};
            std::memcpy(&policy, buffer.data(), sizeof policy);
            if ((policy.dwFlags & NCRYPT_UI_PROTECT_KEY_FLAG) != 0)
                return true;
        }
    }
    DWORD passwordRequired = 0;
    if (::NCryptGetProperty(key, NCRYPT_PCP_PASSWORD_REQUIRED_PROPERTY, reinterpret_cast<PBYTE>(&passwordRequired),
                            sizeof passwordRequired, &size, NCRYPT_SILENT_FLAG)
        == ERROR_SUCCESS)
        return passwordRequired != 0;
    return false;
}

// Creates the persisted key for the current user: ECDH P-256, never
// exportable, and protected by the provider's own prompt. Finalising it asks
// the user to choose the key's PIN.
bool CreateGuardedKey(NCRYPT_PROV_HANDLE provider, NcryptObject& key)
{
    if (::NCryptCreatePersistedKey(provider, key.put(), NCRYPT_ECDH_P256_ALGORITHM, kKeyName, 0, 0) != ERROR_SUCCESS)
        return false;
    DWORD exportPolicy = 0;
    if (::NCryptSetProperty(key.get(), NCRYPT_EXPORT_POLICY_PROPERTY, reinterpret_cast<PBYTE>(&exportPolicy),
                            sizeof exportPolicy, 0)
        != ERROR_SUCCESS)
        return false;
    NCRYPT_UI_POLICY policy{};
    policy.dwVersion = 1;
    policy.dwFlags = NCRYPT_UI_PROTECT_KEY_FLAG;
    policy.pszCreationTitle = kKeyCreationTitle;
    policy.pszFriendlyName = kKeyFriendlyName;
    policy.pszDescription = kKeyDescription;
    if (::NCryptSetProperty(key.get(), NCRYPT_UI_POLICY_PROPERTY, reinterpret_cast<PBYTE>(&policy), sizeof policy, 0)
        != ERROR_SUCCESS)
        return false;
    return ::NCryptFinalizeKey(key.get(), 0) == ERROR_SUCCESS;
}

// Lets the provider's prompts open in front of the host's window.
void SetPromptOwner(NCRYPT_HANDLE object, HWND owner)
{
    if (owner != nullptr)
        (void)::NCryptSetProperty(object, NCRYPT_WINDOW_HANDLE_PROPERTY, reinterpret_cast<PBYTE>(&owner),
                                  sizeof owner, 0);
}

class TpmHelloBackend final : public KeyCustodyBackend {
public:
    explicit TpmHelloBackend(HWND promptOwner) : m_promptOwner(promptOwner) {}

    bool HasTpmProvider() override
    {
        NcryptObject provider;
        return ::NCryptOpenStorageProvider(provider.put(), MS_PLATFORM_CRYPTO_PROVIDER, 0) == ERROR_SUCCESS;
    }

    HelloAvailability CheckHelloAvailability() override
    {
        try {
            const std::optional<winrt::ConsentAvailability> answer = AskConsentVerifier<winrt::ConsentAvailability>(
                [](winrt::UserConsentVerifierStatics& verifier, auto** operation) {
                    return verifier.CheckAvailabilityAsync(operation);
                });
            if (!answer)
                return HelloAvailability::Error;
            switch (*answer) {
            case winrt::ConsentAvailability::Available:
                return HelloAvailability::Available;
            case winrt::ConsentAvailability::DeviceNotPresent:
                return HelloAvailability::DeviceNotPresent;
            case winrt::ConsentAvailability::NotConfiguredForUser:
                return HelloAvailability::NotConfiguredForUser;
            case winrt::ConsentAvailability::DisabledByPolicy:
                return HelloAvailability::DisabledByPolicy;
            case winrt::ConsentAvailability::DeviceBusy:
                return HelloAvailability::DeviceBusy;
            }
            return HelloAvailability::Error;
        } catch (...) {
            return HelloAvailability::Error;
        }
    }

    HelloVerification RequestHelloVerification(const std::u16string& prompt) override
    {
        try {
            const std::wstring text(prompt.begin(), prompt.end());
            HSTRING message = nullptr;
            if (FAILED(::WindowsCreateString(text.c_str(), static_cast<UINT32>(text.size()), &message)))
                return HelloVerification::Error;
            const std::optional<winrt::ConsentVerification> answer = AskConsentVerifier<winrt::ConsentVerification>(
                [message](winrt::UserConsentVerifierStatics& verifier, auto** operation) {
                    return verifier.RequestVerificationAsync(message, operation);
                });
            ::WindowsDeleteString(message);
            if (!answer)
                return HelloVerification::Error;
            switch (*answer) {
            case winrt::ConsentVerification::Verified:
                return HelloVerification::Verified;
            case winrt::ConsentVerification::DeviceNotPresent:
                return HelloVerification::DeviceNotPresent;
            case winrt::ConsentVerification::NotConfiguredForUser:
                return HelloVerification::NotConfiguredForUser;
            case winrt::ConsentVerification::DisabledByPolicy:
                return HelloVerification::DisabledByPolicy;
            case winrt::ConsentVerification::DeviceBusy:
                return HelloVerification::DeviceBusy;
            case winrt::ConsentVerification::RetriesExhausted:
                return HelloVerification::RetriesExhausted;
            case winrt::ConsentVerification::Canceled:
                return HelloVerification::Canceled;
            }
            return HelloVerification::Error;
        } catch (...) {
            return HelloVerification::Error;
        }
    }

    bool DeriveDeviceKek(KekBytes& out) override
    {
        out.clear();
        bool derived = false;
        try {
            derived = Derive(out);
        } catch (...) {
            derived = false;
        }
        if (!derived)
            out.clear();
        return derived;
    }

private:
    bool Derive(KekBytes& out)
    {
        NcryptObject provider;
        if (::NCryptOpenStorageProvider(provider.put(), MS_PLATFORM_CRYPTO_PROVIDER, 0) != ERROR_SUCCESS)
            return false;
        SetPromptOwner(provider.get(), m_promptOwner);

        // Opening asks nothing; the provider asks when the key is used below.
        NcryptObject key;
        const SECURITY_STATUS opened = ::NCryptOpenKey(provider.get(), key.put(), kKeyName, 0, NCRYPT_SILENT_FLAG);
        if (opened == NTE_NO_KEY || opened == NTE_BAD_KEYSET) {
            if (!CreateGuardedKey(provider.get(), key))
                return false;
        } else if (opened != ERROR_SUCCESS || !KeyRequiresConsent(key.get())) {
            return false;
        }
        SetPromptOwner(key.get(), m_promptOwner);

        DWORD blobSize = 0;
        if (::NCryptExportKey(key.get(), 0, BCRYPT_ECCPUBLIC_BLOB, nullptr, nullptr, 0, &blobSize, 0)
                != ERROR_SUCCESS
            || blobSize == 0)
            return false;
        std::vector<BYTE> blob(blobSize);
        struct ZeroBlob {
            std::vector<BYTE>& bytes;
            ~ZeroBlob() { SecureZero(bytes.data(), bytes.size()); }
        } zeroBlob{blob};
        if (::NCryptExportKey(key.get(), 0, BCRYPT_ECCPUBLIC_BLOB, nullptr, blob.data(), blobSize, &blobSize, 0)
            != ERROR_SUCCESS)
            return false;

        NcryptObject publicKey;
        if (::NCryptImportKey(provider.get(), 0, BCRYPT_ECCPUBLIC_BLOB, nullptr, publicKey.put(), blob.data(), blobSize,
                              0)
            != ERROR_SUCCESS)
            return false;

        // The key with itself. Not silent: this is where the provider asks the
        // user for the key's PIN.
        NcryptObject secret;
        if (::NCryptSecretAgreement(key.get(), publicKey.get(), secret.put(), 0) != ERROR_SUCCESS)
            return false;

        BCryptBuffer parameters[2] = {};
        parameters[0].BufferType = KDF_HASH_ALGORITHM;
        parameters[0].cbBuffer = sizeof(BCRYPT_SHA256_ALGORITHM);
        parameters[0].pvBuffer = const_cast<wchar_t*>(BCRYPT_SHA256_ALGORITHM);
        parameters[1].BufferType = KDF_SECRET_PREPEND;
        parameters[1].cbBuffer = kKdfLabelSize;
        parameters[1].pvBuffer = const_cast<char*>(kKdfLabel);
        NCryptBufferDesc parameterList{};
        parameterList.ulVersion = NCRYPTBUFFER_VERSION;
        parameterList.cBuffers = 2;
        parameterList.pBuffers = parameters;

        BYTE derived[kDerivedSize] = {};
        DWORD written = 0;
        const bool ok = ::NCryptDeriveKey(secret.get(), BCRYPT_KDF_HASH, &parameterList, derived, sizeof derived,
                                          &written, 0)
                            == ERROR_SUCCESS
                        && written == kDerivedSize;
        if (ok)
            out.assign(derived, derived + kDerivedSize);
        SecureZero(derived, sizeof derived);
        // Released in this order on the way out: the secret, the imported
        // public key, the key, the provider.
        return ok;
    }

    HWND m_promptOwner;
};

} // namespace

std::unique_ptr<KeyCustodyBackend> MakePlatformCustodyBackend(void* promptOwner)
{
    return std::make_unique<TpmHelloBackend>(static_cast<HWND>(promptOwner));
}

} // namespace testavia

#endif // _WIN32
