#pragma once

#include "features/account/account_profile.h"
#include "features/onboarding/signup_profile_store.h"
#include "vaultdata/models.h"

#include <QString>

#include <optional>

namespace tav {

// The owner's display profile, as the shell's user card and the profile pages
// show it.
struct ProfileInfo {
    QString fullName;
    // The name to greet the owner with; none when no source has one.
    std::optional<QString> displayName;
    QString email;
    QString phone;
    QString languageCode;
    QString timeZone;

    // The letters of the owner's avatar: the first characters of the first
    // and last words of the full name, or of its one word; without a name,
    // the first character of the e-mail address; else "-". Each character is
    // a whole code point, upper-cased.
    QString initials() const;

    friend bool operator==(const ProfileInfo&, const ProfileInfo&) = default;
};

// What the display profile is drawn from, field by field.
struct ProfileSources {
    AccountProfile account;
    // The identity entry's data; empty when there is none.
    EntryData identity;
    // The personal-profile entry's data, when there is such an entry.
    std::optional<EntryData> personalEntry;
    SignupProfile signup;
    // The interface language.
    QString interfaceLocale;
};

// The display profile of its sources, each field from the first source that
// gives it:
// - full name: the account's full name; the identity's legal name; the
//   personal entry's legal name; the sign-up name (trimmed each);
// - display name: the account's first name, the identity's preferred name, the
//   personal entry's preferred name (trimmed each, blank skipped), else the
//   first word of the full name, else none;
// - e-mail: the identity's, else the sign-up one; phone: the account's, else
//   the identity's mobile; language: the account's (a code that is not
//   supported reads "en"), else the interface language; time zone: the account's.
ProfileInfo mergeProfileInfo(const ProfileSources& sources);

// The display profile that the sign-up profile alone gives.
ProfileInfo profileInfoFromSignup(const SignupProfile& signup);

} // namespace tav
