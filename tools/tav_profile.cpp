// The merged owner profile of given sources, printed for review.
//
//   tav_profile < INPUT
//
// INPUT is one JSON object:
//   "account":  the account profile's stored text (one JSON object of texts,
//               as the settings keep it), or null for none stored;
//   "identity": the identity entry's data, an object of texts ({} for none);
//   "entry":    the personal-profile entry's data, an object of texts, or null
//               when there is no such entry;
//   "signup":   {"name", "email"} (each a text or null) captured at sign-up,
//               or null while it is not read;
//   "locale":   the interface language;
//   "locked":   true while the vault is locked.
// Every member may be left out (null, {}, null, null, "en", false).
//
// Prints the merged profile as one line of compact JSON: fullName,
// displayName (null when there is none), email, phone, languageCode, timeZone
// and initials; or "none" while the vault is locked. Malformed input gets one
// line naming what is wrong and exit code 2.

#include "features/account/account_profile.h"
#include "features/onboarding/profile_info.h"
#include "l10n/locales.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <iostream>
#include <iterator>
#include <string>

using namespace tav;
using Json = nlohmann::ordered_json;

namespace {

struct BadInput {
    std::string message;
};

QString text(const std::string& s) { return QString::fromStdString(s); }

const Json* member(const Json& input, const char* name)
{
    const auto it = input.find(name);
    return it == input.end() || it->is_null() ? nullptr : &*it;
}

EntryData textObject(const char* what, const Json& json)
{
    if (!json.is_object())
        throw BadInput{std::string("\"") + what + "\" must be an object of texts"};
    EntryData out;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string())
            throw BadInput{std::string("\"") + what + "\": the value of \"" + key + "\" is not a text"};
        out.insert(text(key), text(value.get<std::string>()));
    }
    return out;
}

std::optional<QString> optionalText(const Json& signup, const char* name)
{
    const Json* value = member(signup, name);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw BadInput{std::string("\"signup\": \"") + name + "\" must be a text or null"};
    return text(value->get<std::string>());
}

// The merged profile of the input, or none while locked.
std::optional<ProfileInfo> profileOf(const Json& input)
{
    if (!input.is_object())
        throw BadInput{"the input is not a JSON object"};
    bool locked = false;
    if (const Json* value = member(input, "locked")) {
        if (!value->is_boolean())
            throw BadInput{"\"locked\" must be true or false"};
        locked = value->get<bool>();
    }
    ProfileSources sources;
    sources.interfaceLocale = QStringLiteral("en");
    if (const Json* value = member(input, "locale")) {
        if (!value->is_string())
            throw BadInput{"\"locale\" must be a text"};
        sources.interfaceLocale = resolveLocale(text(value->get<std::string>()));
    }
    if (const Json* value = member(input, "account")) {
        if (!value->is_string())
            throw BadInput{"\"account\" must be the stored text or null"};
        sources.account = decodeAccountProfile(text(value->get<std::string>()));
    }
    if (const Json* value = member(input, "identity"))
        sources.identity = textObject("identity", *value);
    if (const Json* value = member(input, "entry"))
        sources.personalEntry = textObject("entry", *value);
    if (const Json* value = member(input, "signup")) {
        if (!value->is_object())
            throw BadInput{"\"signup\" must be an object or null"};
        sources.signup = {optionalText(*value, "name"), optionalText(*value, "email")};
    }
    if (locked)
        return std::nullopt;
    return mergeProfileInfo(sources);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    try {
        const Json parsed = Json::parse(input, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded())
            throw BadInput{"the input is not valid JSON"};
        const std::optional<ProfileInfo> info = profileOf(parsed);
        if (!info) {
            std::cout << "none\n";
            return 0;
        }
        Json out = Json::object();
        out["fullName"] = info->fullName.toStdString();
        out["displayName"] = info->displayName ? Json(info->displayName->toStdString()) : Json(nullptr);
        out["email"] = info->email.toStdString();
        out["phone"] = info->phone.toStdString();
        out["languageCode"] = info->languageCode.toStdString();
        out["timeZone"] = info->timeZone.toStdString();
        out["initials"] = info->initials().toStdString();
        std::cout << out.dump() << '\n';
        return 0;
    } catch (const BadInput& e) {
        std::cerr << "tav_profile: " << e.message << '\n';
        return 2;
    }
}
