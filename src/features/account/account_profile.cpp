/*
 * Keeps one profile in memory and its sealed JSON text in the preference store. load() resets the
 * state and starts open(), which unseals, checks the owner and parses before anything is shown;
 * save() goes the other way, through write(). load() and write() both raise m_generation, so that
 * work begun earlier can tell it is out of date. m_kept blocks save() while the stored text is
 * unread, and m_earlier marks a shown profile that names no owner yet.
 */
#include "features/account/account_profile.h"

#include "core/background.h"
#include "platform/preference_store.h"
#include "session/device_owner.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <array>

namespace tav {

namespace {

using Field = QString AccountProfile::*;

struct Member {
    const char* name;
    Field field;
};

// The one list that isEmpty(), encoding and reading walk: a field left out here would be neither
// stored nor counted.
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
    // Only the ends are trimmed: "A " and "B" give "A  B", with two spaces inside.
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
    // ordered_json keeps the order of insertion; the plain json type would sort the members by
    // name.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const Member& member : members)
        object[member.name] = (profile.*member.field).toStdString();
    return QString::fromStdString(object.dump());
}

std::optional<AccountProfile> readAccountProfile(const QString& stored)
{
    // The last argument turns a syntax error into a discarded value instead of an exception.
    const nlohmann::json object = nlohmann::json::parse(stored.toStdString(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return std::nullopt;
    AccountProfile profile;
    for (const Member& member : members) {
        const auto found = object.find(member.name);
        if (found == object.end() || found->is_null())
            continue;
        // One member of a wrong type rejects the whole text, so a half-read profile can't be saved
        // over it later.
        if (!found->is_string())
            return std::nullopt;
        profile.*member.field = QString::fromStdString(found->get<std::string>());
    }
    return profile;
}

AccountProfile decodeAccountProfile(const QString& stored) { return readAccountProfile(stored).value_or(AccountProfile{}); }

AccountProfileController::AccountProfileController(PreferenceStore& store, std::shared_ptr<ValueSealer> sealer,
                                                   QObject* parent)
    : QObject(parent), m_store(store), m_sealer(std::move(sealer))
{
    load();
    // Another owner's vault became the device's vault: the key holds that
    // owner's profile now, or none.
    connect(&m_store, &PreferenceStore::changed, this, [this](const QString& key) {
        if (key == deviceVaultSigningKeyPref && deviceOwnerTag(m_store) != m_deviceOwner) {
            load();
            Q_EMIT changed();
        }
    });
}

void AccountProfileController::load()
{
    // Raised first, so that an open() or write() still under way for the previous owner finds
    // itself out of date.
    ++m_generation;
    m_deviceOwner = deviceOwnerTag(m_store);
    m_state = {};
    m_kept = false;
    m_earlier = false;
    const std::optional<QString> stored = m_store.getString(accountProfileKey);
    if (!stored || stored->isEmpty())
        return;
    // Until it is read, nothing is written over it.
    m_kept = true;
    // With a sealer that answers at once, open() can finish within this call, so the flags are set
    // before it.
    runInBackground(open(*stored, m_generation), this, {QStringLiteral("account"), {}});
}

QCoro::Task<void> AccountProfileController::open(QString stored, unsigned generation)
{
    QPointer<AccountProfileController> self(this);
    const SealedValueRead read = co_await openSealedValue(m_sealer, accountProfileKey, stored);
    // self is tested first because m_generation is a member. Leaving early does not touch m_kept,
    // so an unreadable value stays protected from save().
    if (!self || generation != m_generation || !read.isReadable())
        co_return;
    const OwnedText owned = splitOwner(read.text);
    const Ownership ownership = ownershipOf(owned.owner, m_deviceOwner);
    // Another owner's profile stays as it is, not shown.
    if (ownership == Ownership::foreign)
        co_return;
    const std::optional<AccountProfile> profile = readAccountProfile(owned.text);
    if (!profile)
        co_return;
    m_kept = false;
    // Set before write() reads it: a clear profile without an owner is sealed again still without
    // one.
    m_earlier = ownership == Ownership::earlier;
    m_state = *profile;
    Q_EMIT changed();
    if (read.form == SealedValueRead::Form::clear)
        // An earlier build's profile in the clear: stored again, sealed.
        runInBackground(write(owned.text), this, {QStringLiteral("account"), {}});
    else
        adoptEarlier();
}

void AccountProfileController::ownerUnlocked(const QString& ownerTag)
{
    // Remembered because the unlock can come before open() has finished; open() then calls
    // adoptEarlier() itself.
    m_unlockedOwner = ownerTag;
    adoptEarlier();
}

void AccountProfileController::adoptEarlier()
{
    if (!m_earlier || m_kept || !m_deviceOwner || m_unlockedOwner != m_deviceOwner)
        return;
    // Cleared before write(), which adds the owner only when this is false; it also makes a second
    // call do nothing.
    m_earlier = false;
    runInBackground(write(encodeAccountProfile(m_state)), this, {QStringLiteral("account"), {}});
}

QCoro::Task<void> AccountProfileController::save(AccountProfile profile)
{
    if (m_kept)
        throw PreferenceWriteException(
            QStringLiteral("the stored account profile is not one this version reads; it is left as it is"));
    m_state = profile;
    m_earlier = false;
    Q_EMIT changed();
    co_await write(encodeAccountProfile(profile));
}

QCoro::Task<void> AccountProfileController::write(QString text)
{
    QPointer<AccountProfileController> self(this);
    // The store, generation and owner are held as locals, so a write whose controller is gone
    // after sealing can still finish. The store has to outlive it.
    PreferenceStore& store = m_store;
    // With m_generation at 4, two quick saves take 5 and 6; the first finds 6 after sealing and
    // returns without writing or throwing.
    const unsigned generation = ++m_generation;
    // The profile names the owner it is written for, unless it is an earlier
    // build's not taken yet.
    const std::optional<QString> owner = m_deviceOwner;
    if (owner && !m_earlier)
        text = withOwner(text, *owner);
    const QString sealed = co_await sealValue(m_sealer, accountProfileKey, std::move(text));
    // A later save, sealed meanwhile, writes in place of this one.
    if (self && generation != m_generation)
        co_return;
    // Never over the profile of the next owner whose vault is the device's.
    if (deviceOwnerTag(store) != owner)
        throw PreferenceWriteException(QStringLiteral("the device's vault changed; the profile is not written"));
    co_await store.setString(accountProfileKey, sealed);
}

} // namespace tav
