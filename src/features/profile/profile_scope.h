#pragma once

#include "features/profile/profile_code.h"

#include <memory>

namespace tav {

class ScopeRegistry;

// What tests may give the profile scope in the registry before it is built:
// another code sender than the authentication service's, another random
// source than the system's. Either may be left empty. The application gives
// none.
struct ProfileCodeSeam {
    std::shared_ptr<PhoneCodeSender> sender;
    ProfileRandomBytes random;
};

// The profile feature's objects: the confirmation-code service of the profile
// editor, made on first use and kept for the scope's life. Its codes are drawn
// from the system's secure random source and delivered through the
// authentication service (its address from the scope's ServiceConfig, a client
// of the scope's HttpClientFactory, the session's bearer token asked at every
// delivery).
class ProfileScope {
public:
    explicit ProfileScope(ScopeRegistry& scope);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

    ProfileOtpService& otpService();

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<ProfileOtpService> m_otp;
};

} // namespace tav
