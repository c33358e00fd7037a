#pragma once

#include "features/onboarding/signup_profile_store.h"

#include <QString>

#include <optional>

namespace tav {

// The owner's display profile, as the shell's user card and the profile pages
// show it.
struct ProfileInfo {
    QString fullName;
    std::optional<QString> firstName;
    QString email;
    QString phone;
    QString languageCode;
    QString timeZone;

    friend bool operator==(const ProfileInfo&, const ProfileInfo&) = default;
};

// The display profile that the sign-up profile alone gives: the name trimmed
// as the full name, its first word as the first name (none for a blank name),
// the e-mail trimmed; the other fields empty.
ProfileInfo profileInfoFromSignup(const SignupProfile& signup);

} // namespace tav
