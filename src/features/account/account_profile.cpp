#include "features/account/account_profile.h"

#include "platform/preference_store.h"

#include <nlohmann/json.hpp>

#include <array>

namespace tav {

namespace {

using Field = QString AccountProfile::*;

struct Member {
    const char* name;
    Field field;
};

constexpr std::array<Member, 6> members{{
    {"firstName", &AccountProfile::firstName},
    {"lastName", &AccountProfile::lastName},
    {"phone", &AccountProfile::phone},
    {"locale", &AccountProfile::locale},
    {"timezone", &AccountProfile::timezone},
    {"avatarUrl", &AccountProfile::avatarUrl},
}};

} // namespace

QString AccountProfile::fullName() const
{
    QStringList parts;
    for (const QString* part : {&firstName, &lastName})
        if (!part->trimmed().isEmpty())
            parts.append(*part);
    return parts.join(u' ').trimmed();
}

bool AccountProfile::isEmpty() const
{
    for (const Member& member : members)
        if (!(this->*member.field).isEmpty())
            return false;
    return true;
}

QString encodeAccountProfile(const AccountProfile& profile)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const Member& member : members)
        object[member.name] = (profile.*member.field).toStdString();
    return QString::fromStdString(object.dump());
}

AccountProfile decodeAccountProfile(const QString& stored)
{
    const nlohmann::json object = nlohmann::json::parse(stored.toStdString(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return {};
    AccountProfile profile;
    for (const Member& member : members) {
        const auto found = object.find(member.name);
        if (found == object.end() || found->is_null())
            continue;
        if (!found->is_string())
            return {};
        profile.*member.field = QString::fromStdString(found->get<std::string>());
    }
    return profile;
}

AccountProfileController::AccountProfileController(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store)
{
    if (const std::optional<QString> stored = m_store.getString(accountProfileKey))
        m_state = decodeAccountProfile(*stored);
}

QCoro::Task<void> AccountProfileController::save(AccountProfile profile)
{
    m_state = profile;
    Q_EMIT changed();
    co_await m_store.setString(accountProfileKey, encodeAccountProfile(profile));
}

} // namespace tav
