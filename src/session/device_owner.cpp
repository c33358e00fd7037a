/*
 * Decides which owner a stored preference document belongs to, and works out the preference
 * changes that pass the device from one owner's vault to another's. A vault's public key is hashed
 * into a tag, the tag is written into or split out of a JSON document, and the result is compared
 * with the device's own tag. The handover goes by key names and copies stored texts unparsed, so
 * it also covers documents that name no owner inside. Nothing here writes to the store: the
 * handover is returned as a change for the caller to apply.
 */
#include "session/device_owner.h"

#include "session/stored_base64.h"

#include <QCryptographicHash>
#include <QSet>

#include <nlohmann/json.hpp>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

const QString setAsidePrefix = QStringLiteral("testavia.owner.");
const QString wizardDraftPrefix = QStringLiteral("testavia.wizard.");

// Parsing reports bad input as a discarded value instead of throwing, and arrays, numbers and
// plain strings are refused too, so callers read "none" as "leave this text alone".
std::optional<Json> jsonObject(const QString& text)
{
    const std::string bytes = text.toStdString();
    Json json = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

// Compact output with members in insertion order, because Json is the ordered kind; the whitespace
// of a text that was parsed is not kept.
QString dump(const Json& json) { return QString::fromStdString(json.dump()); }

} // namespace

QString ownerTag(QByteArrayView ed25519Pub)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The fixed text is hashed ahead of the key, so changing it changes every tag and documents
    // stored under the old tags no longer match.
    hash.addData(QByteArrayView("testavia.owner-tag.v1"));
    hash.addData(ed25519Pub);
    return QLatin1Char('o') + QString::fromLatin1(hash.result().left(16).toHex());
}

std::optional<QString> ownerTagOfUserId(const QString& userId)
{
    if (userId.size() != 64)
        return std::nullopt;
    // QByteArray::fromHex skips characters that are not hexadecimal, so without this check a
    // malformed id would still yield a tag, of some shorter key.
    for (const QChar c : userId) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return std::nullopt;
    }
    return ownerTag(QByteArray::fromHex(userId.toLatin1()));
}

std::optional<QString> deviceOwnerTag(const PreferenceStore& store)
{
    const std::optional<QString> stored = store.getString(deviceVaultSigningKeyPref);
    if (!stored)
        return std::nullopt;
    try {
        const QByteArray key = decodeStoredBase64(*stored);
        // An empty key would hash to a well-formed tag that names nobody.
        if (key.isEmpty())
            return std::nullopt;
        return ownerTag(key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

OwnedText splitOwner(const QString& text)
{
    std::optional<Json> json = jsonObject(text);
    if (!json)
        return {std::nullopt, text};
    const auto it = json->find(ownerMember);
    if (it == json->end())
        return {std::nullopt, text};
    OwnedText out;
    // An "owner" that is not text becomes "", which equals no tag since tags start with "o"; the
    // document then counts as foreign, not as one without an owner.
    out.owner = it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    json->erase(ownerMember);
    out.text = dump(*json);
    return out;
}

QString withOwner(const QString& text, const QString& tag)
{
    const std::optional<Json> json = jsonObject(text);
    if (!json)
        return text;
    // New members go to the end of an ordered object, so the owner is set on a fresh one before
    // the others are copied.
    Json out = Json::object();
    out[ownerMember] = tag.toStdString();
    for (const auto& [key, value] : json->items())
        if (key != ownerMember)
            out[key] = value;
    return dump(out);
}

Ownership ownershipOf(const std::optional<QString>& documentOwner, const std::optional<QString>& deviceOwner)
{
    if (!documentOwner)
        return Ownership::earlier;
    return deviceOwner && *documentOwner == *deviceOwner ? Ownership::ours : Ownership::foreign;
}

bool isPerOwnerKey(const QString& key)
{
    if (key == QStringLiteral("testavia.customer-surface") || key == QStringLiteral("testavia.profile.v1"))
        return true;
    // Sealed to their owner's own keys: another owner could not open them,
    // and would find them in the way of their own.
    if (key == QStringLiteral("testavia.delivery-settings") || key == QStringLiteral("testavia.beneficiary-assignments"))
        return true;
    // The bare prefix is no draft: "testavia.wizard.a" passes, while "testavia.wizard." and
    // "testavia.wizard.a.unreadable.1" do not.
    return key.startsWith(wizardDraftPrefix) && key.size() > wizardDraftPrefix.size() &&
           !key.contains(QStringLiteral(".unreadable."));
}

QString setAsideKey(const QString& tag, const QString& key) { return setAsidePrefix + tag + QLatin1Char('/') + key; }

bool isSetAsideKey(const QString& key) { return key.startsWith(setAsidePrefix); }

PreferenceChange deviceHandover(const PreferenceStore& store, const std::optional<QString>& previous,
                                const QString& next)
{
    PreferenceChange change;
    if (previous == next)
        return change;
    const QStringList keys = store.keys();
    // The keys, without next's prefix, for which next has a document waiting; gathered first
    // because the loop below must know which keys will be filled again.
    QSet<QString> returning;
    const QString nextPrefix = setAsideKey(next, QString());
    for (const QString& key : keys)
        if (key.startsWith(nextPrefix) && isPerOwnerKey(key.mid(nextPrefix.size())))
            returning.insert(key.mid(nextPrefix.size()));
    for (const QString& key : keys) {
        if (!isPerOwnerKey(key))
            continue;
        if (previous) {
            const std::optional<QString> stored = store.getString(key);
            if (!stored)
                continue; // not a document this version writes: it stays
            const QString base = setAsideKey(*previous, key);
            QString aside = base;
            for (int n = 2; store.contains(aside); ++n)
                aside = base + QLatin1Char('-') + QString::number(n);
            change.values.append({aside, *stored});
            // A key that next's document is about to fill is only overwritten; listed in both
            // values and removed, its outcome would hang on the order in which the two are
            // applied.
            if (!returning.contains(key))
                change.removed.append(key);
        } else if (returning.contains(key)) {
            // What was done here before any vault stays beside the returning
            // owner's own documents: under a key of no owner.
            const QString base = setAsideKey(QStringLiteral("none"), key);
            // Tags start with "o", so no owner's prefix matches "none" and a later handover does
            // not bring this copy back.
            QString aside = base;
            for (int n = 2; store.contains(aside); ++n)
                aside = base + QLatin1Char('-') + QString::number(n);
            change.values.append({aside, store.getString(key).value_or(QString())});
        }
    }
    for (const QString& key : returning) {
        const QString from = setAsideKey(next, key);
        if (const std::optional<QString> stored = store.getString(from)) {
            change.values.append({key, *stored});
            change.removed.append(from);
        }
    }
    return change;
}

} // namespace tav
