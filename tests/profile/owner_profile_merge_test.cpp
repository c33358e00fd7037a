// The merged owner profile as a value: each field from the first source that
// gives it, and the avatar's initials, whole characters beyond the Basic
// Multilingual Plane included.
#include "app/shell/shell_nav.h"
#include "features/onboarding/profile_info.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tav {

// GoogleTest finds this through the namespace of its argument, so it has to stay in the namespace
// of ProfileInfo. A failed comparison then prints the fields as text. A missing display name
// prints as none without quotes, which keeps it apart from a name that is the text "none".
void PrintTo(const ProfileInfo& p, std::ostream* os)
{
    *os << "{fullName \"" << p.fullName.toStdString() << "\", displayName "
        << (p.displayName ? "\"" + p.displayName->toStdString() + "\"" : std::string("none")) << ", email \""
        << p.email.toStdString() << "\", phone \"" << p.phone.toStdString() << "\", language \""
        << p.languageCode.toStdString() << "\", time zone \"" << p.timeZone.toStdString() << "\"}";
}

} // namespace tav

using namespace tav;

namespace {

// Values go in untrimmed, so the blanks written in a case reach the merge.
EntryData dataOf(std::initializer_list<std::pair<const char*, const char*>> values)
{
    EntryData data;
    for (const auto& [key, value] : values)
        data.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return data;
}

// Reads literals as UTF-8; taken as Latin-1, the "é" of "Léa" would become two characters.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Keeps a display name that is absent apart from one that is empty: only the former becomes
// std::nullopt.
ProfileInfo info(const char* fullName, std::optional<const char*> displayName, const char* email, const char* phone,
                 const char* language, const char* timeZone)
{
    return {u8(fullName), displayName ? std::optional<QString>(u8(*displayName)) : std::nullopt, u8(email), u8(phone),
            u8(language), u8(timeZone)};
}

} // namespace

TEST(OwnerProfileMerge, EachFieldComesFromTheFirstSourceThatGivesIt)
{
    const struct {
        const char* name;
        // Filled by position in the rows: first name, last name, phone, language, time zone, and a
        // sixth value left empty throughout. The two names are joined with a blank before
        // trimming, so " Léa " and "Moreau" give "Léa  Moreau" with two blanks inside, and a first
        // name of blanks before "Ortega" gives "Ortega".
        AccountProfile account;
        EntryData identity;
        std::optional<EntryData> entry;
        SignupProfile signup;
        // Decides the language only when the account has none. An account language that is present
        // but not accepted gives "en" instead: "de" with the interface in "fr" reads "en", and so
        // does " fr" with its leading blank.
        const char* interface;
        ProfileInfo expected;
    } cases[] = {
        {"only a personal entry of three words, with a key the merge does not know",
         {},
         {},
         dataOf({{"legalFullName", " Noor Bakr  Salem "}, {"favouriteColour", "teal"}}),
         {},
         "en",
         info("Noor Bakr  Salem", "Noor", "", "", "en", "")},
        {"the account's first name before the identity's preferred name",
         {u8(" Léa "), u8("Moreau"), {}, {}, {}, {}},
         dataOf({{"preferredName", "Ira"}, {"legalFullName", "Iris Vale"}}),
         std::nullopt,
         {},
         "en",
         info("Léa  Moreau", "Léa", "", "", "en", "")},
        {"an unsupported account language reads English",
         {{}, {}, {}, u8("de"), {}, {}},
         {},
         std::nullopt,
         {},
         "fr",
         info("", std::nullopt, "", "", "en", "")},
        {"an account language with a leading blank is not a code",
         {{}, {}, {}, u8(" fr"), {}, {}},
         {},
         std::nullopt,
         {},
         "es",
         info("", std::nullopt, "", "", "en", "")},
        {"no account language: the interface's",
         {u8("Ana"), {}, {}, {}, {}, {}},
         {},
         std::nullopt,
         {},
         "fr",
         info("Ana", "Ana", "", "", "fr", "")},
        {"an account phone of blanks gives way to the identity's mobile",
         {{}, {}, u8("   "), {}, {}, {}},
         dataOf({{"mobile", " +33 6 12 "}}),
         std::nullopt,
         {},
         "en",
         info("", std::nullopt, "", "+33 6 12", "en", "")},
        {"an identity e-mail of blanks gives way to the sign-up one",
         {},
         dataOf({{"primaryEmail", "   "}}),
         std::nullopt,
         {std::nullopt, u8(" ana@example.org ")},
         "en",
         info("", std::nullopt, "ana@example.org", "", "en", "")},
        {"the time zone is trimmed",
         {{}, {}, {}, {}, u8(" Europe/Paris "), {}},
         {},
         std::nullopt,
         {},
         "en",
         info("", std::nullopt, "", "", "en", "Europe/Paris")},
        {"a first name of blanks and a one-word last name",
         {u8("   "), u8("Ortega"), {}, {}, {}, {}},
         {},
         dataOf({{"legalFullName", "Ana Ruiz"}}),
         {},
         "en",
         info("Ortega", "Ortega", "", "", "en", "")},
        {"the identity's legal name before the entry's, the entry's preferred name before the first word",
         {},
         dataOf({{"legalFullName", "Ana M. Ruiz Ortega"}}),
         dataOf({{"legalFullName", "Ana Ruiz"}, {"preferredName", " Anita "}}),
         {u8("Ana María Ruiz"), u8("ana@example.org")},
         "en",
         info("Ana M. Ruiz Ortega", "Anita", "ana@example.org", "", "en", "")},
        {"the sign-up profile alone",
         {},
         {},
         std::nullopt,
         {u8(" Amira Haddad "), u8("amira@example.org")},
         "ar",
         info("Amira Haddad", "Amira", "amira@example.org", "", "ar", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole profiles are compared, so a case also pins the fields its name does not mention:
        // the one about the phone of blanks expects no display name and the interface's "en" as
        // well.
        EXPECT_EQ(mergeProfileInfo({c.account, c.identity, c.entry, c.signup, u8(c.interface)}), c.expected);
    }
}

// Initials come from the first and the last word, so "Ana María Ruiz" gives "AR" and a single word
// gives one character. Without a name the e-mail's first character serves, and without either a
// dash.
TEST(OwnerProfileMerge, InitialsAreWholeUpperCaseCharacters)
{
    const struct {
        const char* fullName;
        const char* email;
        const char* initials;
    } cases[] = {
        {"Ana María Ruiz", "", "AR"},
        {" ana\tmaría \n ruiz ", "", "AR"},
        {"  élodie ", "", "É"},
        {"", " élodie@example.org", "É"},
        {"", "", "-"},
        {"", "   ", "-"},
        // U+1D4D0, a letter outside the Basic Multilingual Plane.
        {"\U0001D4D0lice Smith", "", "\U0001D4D0S"},
        {"\U0001D4D0lice", "", "\U0001D4D0"},
        {"\U0001F600 smile", "", "\U0001F600S"},
        {"", "\U0001F600@example.org", "\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullName);
        ProfileInfo profile;
        // Trimmed here, as the merge trims the names it gives. The tab and the line break inside
        // "ana\tmaría \n ruiz" remain, so splitting at them is left to initials().
        profile.fullName = u8(c.fullName).trimmed();
        profile.email = u8(c.email);
        // Characters such as U+1D4D0 take two UTF-16 units in a QString, so taking a single QChar
        // would yield half a character and fail here. U+1F600 has no upper case and comes back
        // unchanged.
        EXPECT_EQ(profile.initials(), u8(c.initials));
    }
}

TEST(OwnerProfileMerge, TheShellCardTakesTheSameFirstCharacter)
{
    // The names are single words on purpose: userInitial is compared with the full initials, which
    // for two words would hold a second character.
    for (const char* name : {"élodie", "\U0001D4D0lice", "\U0001F600", "ana"}) {
        SCOPED_TRACE(name);
        ProfileInfo profile;
        profile.fullName = u8(name);
        EXPECT_EQ(userInitial(u8(name)), profile.initials());
    }
}
