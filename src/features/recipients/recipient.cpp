/*
 * Converts a recipient's profile to and from the JSON that is sealed, frames the sealed bytes, and
 * derives the associated data and the address hash. Writing goes from toEnvelopeJson through
 * sealing to encodeRecipientProfile. Reading starts with decodeRecipientProfile, whose version
 * selects the associated data in recipientProfileAadOf, and ends in fromEnvelopeJson with the
 * opened bytes. Sealing and opening must use identical associated data, so a change to a label or
 * to the order of its parts makes existing profiles unreadable.
 */
#include "features/recipients/recipient.h"

#include "session/pii_envelope.h"

#include <QCryptographicHash>

#include <nlohmann/json.hpp>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// The JSON library expects UTF-8 in its strings, which is what toStdString gives.
std::string utf8(const QString& text) { return text.toStdString(); }

// The text of a key; empty when absent or null; throws for any other kind.
QString optionalText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw FormatException(QStringLiteral("recipient profile \"%1\" is not a text").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

// The type is tested before get, which would throw on a non-boolean. A 1 or the text "true" thus
// reads as false, whereas optionalText rejects a wrong type.
bool isTrue(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

// Zero padding keeps the width fixed: month 3, day 7 ends in "03-07".
QString recipientDateIso(QDate day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QByteArray RecipientProfile::toEnvelopeJson(const QString& trimmedEmail, QDate today) const
{
    // The ordered JSON type keeps insertion order, so the order of the assignments below is the
    // key order in the sealed text.
    Json json = Json::object();
    json["v"] = 2;
    json["name"] = utf8(name.trimmed());
    json["relationship"] = utf8(relationship.trimmed());
    json["email"] = utf8(trimmedEmail);
    if (const QString p = phone.trimmed(); !p.isEmpty())
        json["phone"] = utf8(p);
    json["preferredLanguage"] = utf8(preferredLanguage.isEmpty() ? QStringLiteral("English") : preferredLanguage);
    if (!role.isEmpty())
        json["role"] = utf8(role);
    if (const QString n = notes.trimmed(); !n.isEmpty())
        json["notes"] = utf8(n);
    json["consentReceived"] = consentReceived;
    QString date = consentDate.trimmed();
    // Only a received consent is given today's date; a date entered without consent is still
    // written as it stands.
    if (consentReceived && date.isEmpty())
        date = recipientDateIso(today);
    if (!date.isEmpty())
        json["consentDate"] = utf8(date);
    if (const QString j = jurisdictionNotes.trimmed(); !j.isEmpty())
        json["jurisdictionNotes"] = utf8(j);
    json["localCounselConfirmationRequired"] = localCounselConfirmationRequired;
    return QByteArray::fromStdString(json.dump());
}

Recipient Recipient::fromEnvelopeJson(QByteArrayView bytes, std::int64_t id, RecipientStatus status)
{
    // With exceptions off, malformed input gives a discarded value, so it ends in the same
    // FormatException as valid JSON that is not an object.
    const Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object())
        throw FormatException(QStringLiteral("recipient profile is not a JSON object"));
    Recipient r;
    r.id = id;
    r.status = status;
    r.name = optionalText(json, "name");
    r.email = optionalText(json, "email");
    r.relationship = optionalText(json, "relationship");
    r.phone = optionalText(json, "phone");
    const QString language = optionalText(json, "preferredLanguage");
    r.preferredLanguage = language.isEmpty() ? QStringLiteral("English") : language;
    r.role = optionalText(json, "role");
    r.notes = optionalText(json, "notes");
    r.consentReceived = isTrue(json, "consentReceived");
    r.consentDate = optionalText(json, "consentDate");
    r.jurisdictionNotes = optionalText(json, "jurisdictionNotes");
    r.localCounselConfirmationRequired = isTrue(json, "localCounselConfirmationRequired");
    // Reached only when every key could be read; a bad one throws earlier, and no half-filled
    // recipient gets out.
    r.decrypted = true;
    return r;
}

Recipient Recipient::placeholder(std::int64_t id, RecipientStatus status)
{
    Recipient r;
    r.id = id;
    r.status = status;
    return r;
}

RecipientStatus recipientStatusOf(bool hasInheritorId)
{
    return hasInheritorId ? RecipientStatus::accepted : RecipientStatus::pending;
}

QByteArray recipientPiiAad(QByteArrayView ownerKey) { return aad(RecipientLabels::pii, ownerKey); }
QByteArray recipientEmailAad(QByteArrayView ownerKey) { return aad(RecipientLabels::email, ownerKey); }

QByteArray encodeRecipientProfile(const SealedPii& sealed)
{
    return encodePiiEnvelope(sealed, char(recipientProfileVersion));
}

SealedRecipientProfile decodeRecipientProfile(QByteArrayView bytes)
{
    // Empty input becomes version 0, which the next test refuses; front() must not be called on an
    // empty view.
    const int version = bytes.isEmpty() ? 0 : int(bytes.front());
    if (version != 1 && version != 2)
        throw FormatException(QStringLiteral("bad recipient profile envelope"));
    return SealedRecipientProfile{version, decodePiiEnvelope(bytes, char(version))};
}

QByteArray recipientProfileAad(QByteArrayView ownerKey, QByteArrayView sealedEmail)
{
    QByteArray out = aad(RecipientLabels::profile, ownerKey);
    // The hash covers the sealed bytes, not the plain address, so they must be passed exactly as
    // the designation carries them: one changed byte gives other associated data.
    out.append(QCryptographicHash::hash(sealedEmail, QCryptographicHash::Sha256));
    return out;
}

QByteArray recipientProfileAadOf(int version, QByteArrayView ownerKey, QByteArrayView sealedEmail)
{
    // Any version but 1 gets the version 2 form; decodeRecipientProfile has already refused
    // everything except 1 and 2.
    return version == 1 ? recipientPiiAad(ownerKey) : recipientProfileAad(ownerKey, sealedEmail);
}

QString recipientEmailHash(const QString& email)
{
    // " ANN " and "ann" become the same text here and so share a hash. Changing this step would
    // stop new hashes from matching those already stored.
    const QString normal = email.trimmed().toLower();
    // Hashing an empty text would give all blank addresses one common digest and make them look
    // like duplicates of each other.
    if (normal.isEmpty())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(normal.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace tav
