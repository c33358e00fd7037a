#pragma once

// The few Windows Runtime declarations the Windows Hello check needs, written
// from the documented binary interface of
// Windows.Security.Credentials.UI.UserConsentVerifier and of
// Windows.Foundation's asynchronous operation (MinGW-w64 ships no header for
// them). Every interface lists its methods in vtable order after IInspectable
// (or IUnknown for the completion handler).

#ifdef _WIN32

#include <windows.h>

#include <hstring.h>
#include <inspectable.h>

namespace testavia::winrt {

// Windows.Foundation.AsyncStatus.
enum class AsyncState : INT32 { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

// Windows.Security.Credentials.UI.UserConsentVerifierAvailability.
enum class ConsentAvailability : INT32 {
    Available = 0,
    DeviceNotPresent = 1,
    NotConfiguredForUser = 2,
    DisabledByPolicy = 3,
    DeviceBusy = 4,
};

// Windows.Security.Credentials.UI.UserConsentVerificationResult.
enum class ConsentVerification : INT32 {
    Verified = 0,
    DeviceNotPresent = 1,
    NotConfiguredForUser = 2,
    DisabledByPolicy = 3,
    DeviceBusy = 4,
    RetriesExhausted = 5,
    Canceled = 6,
};

template <typename T>
struct AsyncOperation;

// Windows.Foundation.AsyncOperationCompletedHandler<T>.
template <typename T>
struct CompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(AsyncOperation<T>* operation, AsyncState status) = 0;
};

// Windows.Foundation.IAsyncOperation<T>.
template <typename T>
struct AsyncOperation : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(CompletedHandler<T>* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(CompletedHandler<T>** handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(T* results) = 0;
};

// Windows.Security.Credentials.UI.IUserConsentVerifierStatics, the activation
// factory of the UserConsentVerifier class.
struct UserConsentVerifierStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CheckAvailabilityAsync(AsyncOperation<ConsentAvailability>** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE RequestVerificationAsync(HSTRING message,
                                                               AsyncOperation<ConsentVerification>** result) = 0;
};

inline constexpr wchar_t kUserConsentVerifierClass[] = L"Windows.Security.Credentials.UI.UserConsentVerifier";

inline constexpr IID kUserConsentVerifierStaticsIid = {
    0xAF4F3F91, 0x564C, 0x4DDC, {0xB8, 0xB5, 0x97, 0x34, 0x47, 0x62, 0x7C, 0x65}};

// The interface identifiers of the two completion handlers. A parameterised
// interface's identifier is derived from its type signature, here
// "pinterface({fcdcf02c-e5d8-4478-915a-4d90b74b83a5};enum(<enumeration>;i4))".
template <typename T>
struct CompletedHandlerIid;

template <>
struct CompletedHandlerIid<ConsentAvailability> {
    static constexpr IID value = {0x28988174, 0xACE2, 0x5C15, {0xA0, 0xDF, 0x58, 0x0A, 0x26, 0xD9, 0x42, 0x94}};
};

template <>
struct CompletedHandlerIid<ConsentVerification> {
    static constexpr IID value = {0x0CFFC6C9, 0x4C2B, 0x5CD4, {0xB3, 0x8C, 0x7B, 0x8D, 0xF3, 0xFF, 0x5A, 0xFB}};
};

} // namespace testavia::winrt

#endif // _WIN32
